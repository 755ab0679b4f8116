// marivo-tool ai-bench --level L --games N [--plain-shots] [--seed S] [--fmw 0|1]
//   [--jobs J]: the computer of one level plays alone against N random legal fleets and
// the command prints how many attacks it needed to sink all ten: mean, median and spread.
// Game i draws its fleet and its play from one random source seeded with S * 1000003 + i,
// so a run is repeatable whatever the number of jobs.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tool/commands.h"
#include "engine/resources.h"
#include "game/ai/levels.h"
#include "game/ai/solo_match.h"
#include "game/board/grid.h"
#include "game/board/random_fleet.h"
#include "game/economy/data_files.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool ai-bench --level easy|normal|hard --games N [--plain-shots]\n"
    "                            [--seed S] [--fmw 0|1] [--jobs J]\n"
    "  Plays the computer alone against N random legal fleets and prints the mean,\n"
    "  median and spread of the attacks it needs to sink all ten. With power-ups (the\n"
    "  default) it carries all three, with the catalogue's cooldowns; --plain-shots\n"
    "  fires plain shots only. --fmw is the \"first match won\" flag the computer reads\n"
    "  (default 1); --seed (default 1) makes a run repeatable; --jobs (default 4) plays\n"
    "  games on that many threads.\n";

// games stays 0 until --games is read. ParseOptions takes that 0 as "not given", which works
// because --games accepts nothing below 1.
struct Options {
  Marivo::ComputerLevel level = Marivo::kDefaultComputerLevel;
  long games = 0;
  bool plainShots = false;
  uint64_t seed = 1;
  bool firstMatchWon = true;
  int jobs = 4;
};

// The whole text has to be one number from low to high, both included. std::stol stops at the
// first character it cannot use, so `used` tells "12" (2 of 2 characters) from "12x" (2 of 3).
// `out` is written only on success.
bool ReadNumber(const std::string& text, long low, long high, long& out) {
  try {
    size_t used = 0;
    const long value = std::stol(text, &used);
    if (used != text.size() || value < low || value > high) return false;
    out = value;
    return true;
  } catch (...) {
    // std::stol throws both for text that holds no number and for one too big for a long; either
    // is simply a bad number to the caller.
    return false;
  }
}

// Walks the words in option and value pairs, with --plain-shots as the one word that stands alone.
// A repeated option overwrites the earlier one. On false, `error` holds the reason and `options`
// may be partly filled.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  bool levelGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--plain-shots") {
      options.plainShots = true;
      continue;
    }
    // From here on the word needs a value after it, so a last word is an error: "--seed" at the
    // end gives "--seed needs a value", while a stray "fast" gives "unexpected 'fast'".
    if (i + 1 >= args.size()) {
      error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected '" + a + "'";
      return false;
    }
    const std::string& value = args[++i];
    long number = 0;
    if (a == "--level") {
      const auto level = Marivo::ParseComputerLevel(value);
      if (!level) {
        error = "unknown level '" + value + "' (easy, normal or hard)";
        return false;
      }
      options.level = *level;
      levelGiven = true;
    } else if (a == "--games" && ReadNumber(value, 1, 10'000'000, number)) {
      options.games = number;
    } else if (a == "--seed" && ReadNumber(value, 0, 1'000'000'000, number)) {
      options.seed = static_cast<uint64_t>(number);
    } else if (a == "--fmw" && ReadNumber(value, 0, 1, number)) {
      options.firstMatchWon = number == 1;
    } else if (a == "--jobs" && ReadNumber(value, 1, 64, number)) {
      options.jobs = static_cast<int>(number);
    } else {
      // ReadNumber is part of each branch's condition, so a known option with a bad number ends
      // here beside the unknown ones: "--games 0" is reported as "bad option '--games 0'".
      error = "bad option '" + a + " " + value + "'";
      return false;
    }
  }
  if (!levelGiven || options.games == 0) {
    error = "--level and --games are needed";
    return false;
  }
  return true;
}

// The catalogue's cooldowns, from the game's own data; the shipped values if it cannot
// be read.
std::array<int, 4> CatalogueCooldowns() {
  std::array<int, 4> cooldowns = Marivo::SoloMatchOptions{}.cooldownByType;
  const auto assets = engine::Resources::Locate();
  if (assets.root.empty()) return cooldowns;
  std::ifstream in(assets.root / "data" / "PowerUpsInfo.txt", std::ios::binary);
  if (!in) return cooldowns;
  std::stringstream text;
  text << in.rdbuf();
  const auto catalogue =
      Marivo::ReadPowerUps(text.str(), std::vector<std::string>(3), std::string(Marivo::kPowerUpsFile));
  // A single fault in the file drops all of its cooldowns, so a run uses either the file's entries
  // or the defaults from SoloMatchOptions.
  if (!catalogue.faults.empty()) return cooldowns;
  for (const Marivo::Marivo_PowerUpInfo& entry : catalogue.entries) {
    // The type is the index into the array. Slot 0 keeps its default, and a type outside 1 to 3 is
    // skipped so that the write stays in bounds.
    const auto type = static_cast<size_t>(entry.type_);
    if (type >= 1 && type < cooldowns.size()) cooldowns[type] = entry.cooldown_;
  }
  return cooldowns;
}

struct Summary {
  double mean = 0, median = 0, deviation = 0;
  int low = 0, p10 = 0, p90 = 0, high = 0;
};

// Takes its own copy because the median and percentiles need sorted values. An empty list gives
// all zeros, which also keeps front(), back() and the n - 1 below valid.
Summary Summarise(std::vector<int> values) {
  Summary s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  double sum = 0;
  for (int v : values) sum += v;
  s.mean = sum / static_cast<double>(n);
  // An even count averages the two middle values: for 30, 40, 45, 60 that is (40 + 45) / 2.0 =
  // 42.5. Dividing by 2.0 keeps the half.
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
  double squares = 0;
  for (int v : values) squares += (v - s.mean) * (v - s.mean);
  // The sample deviation, divided by n - 1; a single game would divide by zero, so it reports 0.
  s.deviation = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0;
  s.low = values.front();
  s.high = values.back();
  // Percentiles are picked by index, without interpolation: with 100 values p10 is values[9] and
  // p90 is values[89], as 99 * 9 / 10 rounds down to 89.
  s.p10 = values[(n - 1) / 10];
  s.p90 = values[(n - 1) * 9 / 10];
  return s;
}

void PrintSummary(const char* what, const std::vector<int>& values) {
  const Summary s = Summarise(values);
  std::printf("%-15s mean %6.2f  median %5.1f  sd %5.2f  min %3d  p10 %3d  p90 %3d  max %3d\n", what, s.mean,
              s.median, s.deviation, s.low, s.p10, s.p90, s.high);
}

}  // namespace

int RunAiBenchCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "marivo-tool ai-bench: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  Marivo::SoloMatchOptions solo;
  solo.level = options.level;
  solo.firstMatchWon = options.firstMatchWon;
  solo.cooldownByType = CatalogueCooldowns();
  if (!options.plainShots)
    solo.powerUps = {Marivo::Marivo_AttackType::TRIPLE, Marivo::Marivo_AttackType::ATOMIC, Marivo::Marivo_AttackType::BURST};

  const auto games = static_cast<size_t>(options.games);
  // One slot per game, sized before any thread starts. Each worker writes only the slots whose
  // index it drew, so the vector needs no lock and the tallies stay in game order.
  std::vector<Marivo::SoloMatchTally> tallies(games);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands every index to exactly one worker, and a worker that finishes a
    // short game simply draws the next one.
    for (size_t i = next++; i < games; i = next++) {
      // The source belongs to this game alone, and the fleet is drawn from it before the play;
      // sharing it between games would make results depend on thread timing.
      engine::Random random(options.seed * 1'000'003u + i);
      Marivo::Grid occupancy;
      std::vector<Marivo::Ship> fleet;
      Marivo::GetRandomShipsInfo(occupancy, fleet, random);
      tallies[i] = Marivo::PlaySoloMatch(fleet, solo, random);
    }
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread is a worker too: --jobs 4 starts three threads,
  // --jobs 1 none.
  for (int j = 1; j < options.jobs; ++j) threads.emplace_back(work);
  work();
  // The tallies may be read only after every worker has ended.
  for (std::thread& t : threads) t.join();

  std::vector<int> attacks, plain, special;
  int unfinished = 0, misaimed = 0;
  for (const auto& t : tallies) {
    unfinished += t.fleetSunk ? 0 : 1;
    misaimed += t.misaimed;
    attacks.push_back(t.attacks);
    plain.push_back(t.plainShots);
    special.push_back(t.specialAttacks);
  }
  std::printf("level %s, %zu games, %s, fmw %d, seed %llu\n", std::string(Marivo::ComputerLevelName(options.level)).c_str(),
              games, options.plainShots ? "plain shots only" : "with power-ups", options.firstMatchWon ? 1 : 0,
              static_cast<unsigned long long>(options.seed));
  if (options.plainShots) {
    PrintSummary("shots", attacks);
  } else {
    PrintSummary("attacks", attacks);
    PrintSummary("  plain shots", plain);
    PrintSummary("  power-ups", special);
  }
  // Either count above zero makes the command fail, after the summaries are printed, so a script
  // can notice it from the exit code.
  if (unfinished || misaimed) {
    std::printf("games not finished: %d, misaimed attacks: %d\n", unfinished, misaimed);
    return 1;
  }
  return 0;
}

}  // namespace tool
