// JavaScript the program links: what SDL's browser code calls from its own JavaScript,
// which the linker cannot see from the compiled code (emscripten's own SDL port asks for
// the same).
mergeInto(LibraryManager.library, {
  marivo_sdl_needs__deps: ["$autoResumeAudioContext", "$dynCall"],
  marivo_sdl_needs: function () {},
});
