#pragma once
// The browser keeps the game's saved files in its persistent storage (IndexedDB): the page
// mounts the folder and reads it back before the game starts; the game asks for a copy
// after each save, and the page makes one when it is hidden or closed.

namespace web {

// The folder whose files the browser keeps.
inline constexpr const char* kSavedFolder = "/saved";

// Copies the folder's files into the browser's storage (asynchronously; a save made
// while a copy runs is copied right after it).
void KeepSavedFiles();

}  // namespace web
