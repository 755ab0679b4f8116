#pragma once
// Starting SDL's video the way the game's window needs it.

namespace sdl {

// Starts SDL's video (and events); false with SDL's error set when it cannot. Safe to call
// again: later calls only count up, as SDL_InitSubSystem does. Each successful call is
// matched by SDL_QuitSubSystem(SDL_INIT_VIDEO).
//
// On X11, SDL opens an input method at start, and Xlib's built-in one first parses the
// locale's whole Compose table, a fifth of a second's worth of start-up on a slow machine
// and tens of milliseconds on a fast one. The game reads keys, never typed text, so it
// opens the input method with an empty table; the player's own setting is back in place
// before this returns, for anything the game starts later (a browser for a link).
bool StartVideo();

}  // namespace sdl
