#pragma once
// Whether this build may start threads of its own. The browser build has none (a page
// gets threads only with cross-origin isolation, and the game needs none there: see
// docs/web.md); the few places that work beside the main thread then do the same work
// on it, in the same order, at the point where they would have waited for it.

#ifndef MARIVO_THREADS
#define MARIVO_THREADS 1
#endif

namespace engine {

inline constexpr bool kHasThreads = MARIVO_THREADS != 0;

}  // namespace engine
