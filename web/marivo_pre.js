// The page's side of the browser build, run before the game's own code starts.
//
// - The address's query is the command line: ?autoplay=practice&seed=3 runs
//   `marivo --autoplay practice --seed 3`; a key with no value is a switch (?log).
// - /saved is kept in the browser's storage (IndexedDB): read back before main() runs,
//   copied after each save the game makes and when the page is hidden or closed.
// - Sound starts with the first tap, key or click, as browsers allow.
// - The browser's back gesture reaches the game as its back key.
(function () {
  var allowed = { autoplay: 1, seed: 1, log: 1, demo: 1, "ad-fill": 1, name: 1, variant: 1 };
  var args = [];
  var query = new URLSearchParams(window.location.search);
  query.forEach(function (value, key) {
    if (!allowed[key]) return;
    args.push("--" + key);
    if (value !== "") args.push(value);
  });
  Module["arguments"] = args;

  var status = document.getElementById("status");
  Module["canvas"] = document.getElementById("canvas");
  Module["print"] = function (text) { console.log(text); };
  Module["printErr"] = function (text) { console.warn(text); };
  Module["marivoFailed"] = function (text) {
    if (status) { status.textContent = text; status.style.display = "block"; }
  };
  Module["marivoEnded"] = function (code) { window.marivoExitCode = code; };
  // The sounds' package comes after the first screen; the game is told once it is in.
  Module["marivoFirstScreen"] = function () {
    window.marivoFirstScreenAt = performance.now();
    Module["monitorRunDependencies"] = function (left) {
      if (left !== 0 || window.marivoSoundsAt) return;
      window.marivoSoundsAt = performance.now();
      Module["ccall"]("marivo_sounds_arrived", null, [], []);
    };
    var sounds = document.createElement("script");
    sounds.src = "sound.js";
    document.body.appendChild(sounds);
  };

  // Copies of /saved into IndexedDB, one at a time; a save during a copy is copied next.
  var copying = false, again = false;
  function keep() {
    if (copying) { again = true; return; }
    copying = window.marivoCopying = true;
    FS.syncfs(false, function (err) {
      copying = window.marivoCopying = false;
      if (err) console.warn("marivo: the saved game could not be kept: " + err);
      window.marivoSavedCopies = (window.marivoSavedCopies || 0) + 1;
      if (again) { again = false; keep(); }
    });
  }
  Module["marivoKeepSavedFiles"] = keep;

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function () {
    FS.mkdir("/saved");
    FS.mount(IDBFS, {}, "/saved");
    addRunDependency("saved-files");
    FS.syncfs(true, function (err) {
      if (err) console.warn("marivo: the saved game could not be read: " + err);
      removeRunDependency("saved-files");
    });
  });
  Module["onRuntimeInitialized"] = function () { if (status) status.style.display = "none"; };

  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") keep();
  });
  window.addEventListener("pagehide", keep);

  // Until the browser lets sound out, the mix still moves on in time (fed to nowhere), so
  // that a sound the game waits on (the splash's jingle) ends as it would, unheard.
  var quietFrom = 0, quietDone = 0;
  setInterval(function () {
    var sdl = Module["SDL2"];
    var node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!node || !sdl.audioContext || sdl.audioContext.state === "running") { quietFrom = 0; return; }
    var size = node.bufferSize, rate = sdl.audioContext.sampleRate;
    if (!quietFrom) { quietFrom = performance.now(); quietDone = 0; }
    var due = Math.min(Math.floor((performance.now() - quietFrom) / 1000 * rate / size), quietDone + 20);
    var channels = [new Float32Array(size), new Float32Array(size)];
    var nowhere = { numberOfChannels: 2, getChannelData: function (c) { return channels[c]; } };
    for (; quietDone < due; ++quietDone) node.onaudioprocess({ outputBuffer: nowhere });
  }, 100);

  function startSound() {
    var sdl = Module["SDL2"];
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (type) {
    window.addEventListener(type, startSound, { capture: true, passive: true });
  });

  // The back gesture: the page keeps one entry of its own in the history, and going back
  // over it is the game's back key (Escape), after which the entry is put back.
  if (window.history && window.history.pushState) {
    window.history.pushState({ marivo: 1 }, "");
    window.addEventListener("popstate", function () {
      window.history.pushState({ marivo: 1 }, "");
      var init = { key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true };
      window.dispatchEvent(new KeyboardEvent("keydown", init));
      window.dispatchEvent(new KeyboardEvent("keyup", init));
    });
  }
})();
