#pragma once
// The command line of `marivo`.

#include <cstdint>
#include <optional>
#include <string>

#ifndef MARIVO_INTERNAL_TEST_DEFAULT
#define MARIVO_INTERNAL_TEST_DEFAULT 0
#endif

namespace app {

struct Options {
  bool headless = false;
  std::optional<uint64_t> seed;  // fixes the random source; entropy when absent
  std::string screenshot;        // write this PNG after `at` seconds, then exit
  double at = 0;                 // seconds of (simulated, when headless) time
  bool atGiven = false;
  bool log = false;         // debug lines to stderr
  std::string autoplay;     // "practice" or "online": the local player is played automatically
  // The game-services server (ws:// or wss://); empty: the MARIVO_SERVER setting, else the
  // local one a window uses by default (a headless run signs in only when one is given).
  std::string server;
  uint32_t variant = 0;  // the quick-match variant of online play (0-511)
  // Headless runs that talk to a server keep simulated time at most this many times ahead
  // of real time, so that both sides of a match see time pass alike.
  double speed = 1;
  std::string name;  // the display name to sign in with; empty: the system's user name
  std::string preferences;  // preferences file; default: the user's data directory
  std::string matches;      // folder of match records; default: see MatchRecordsDir
  std::string assets;       // assets folder; default: found beside the program
  // Headless frame times: "steady" (1/60 s) or "irregular" (long and short steps and
  // stalls, from the seed), to shake out timing faults in automatic matches.
  std::string frameTimes = "steady";
  bool checkBoards = false;  // check the boards' invariants after every frame
  bool fastAnimations = false;  // "Fast animations" on for this run, whatever the settings hold
  // Headless online play: at the start of this turn of the player's (0: never) the
  // connection is dropped without a close frame, and no new one is made for `cutForMs`.
  int cutAtTurn = 0;
  int cutForMs = 0;
  bool demo = false;         // the engine demo scene instead of the game
  // The simulated ad network: the share of ad requests that fill (0 to 1).
  double adFillRate = 0.85;
  // Development builds only: the internal test switches (see docs/ads.md).
  bool internalTest = MARIVO_INTERNAL_TEST_DEFAULT != 0;
  bool testShoot = false;
};

// Parses argv. On bad input returns nullopt and puts one clear message into `error`; for
// --help/--version puts the text into `output` and returns nullopt with `error` empty.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error, std::string& output);

}  // namespace app
