#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "game/diagnostics/internal_test.h"

namespace app {

namespace {

constexpr double kMaxAt = 36000;

// An empty path names no file: refused rather than silently ignored.
const CLI::Validator NotEmpty(
    [](const std::string& value) { return value.empty() ? std::string("an empty path names no file") : std::string(); },
    "PATH");

}  // namespace

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error, std::string& output) {
  Options o;
  CLI::App cli{"Marivo: sea battle on two 10 x 10 boards.", "marivo"};
  cli.set_version_flag("--version", std::string("Marivo ") + MARIVO_VERSION);
  cli.add_flag("--headless", o.headless, "run without a window or sound device, on simulated time");
  std::string seedText;
  auto* seedOption = cli.add_option("--seed", seedText, "fix the random source for this run (a whole number)");
  cli.add_option("--screenshot", o.screenshot, "render the frame to this PNG file after --at seconds, then exit")
      ->check(NotEmpty);
  std::string atText;
  auto* atOption = cli.add_option("--at", atText, "seconds of time before the screenshot (simulated when headless)");
  cli.add_flag("--log", o.log, "write the debug log to stderr");
  cli.add_option("--autoplay", o.autoplay, "play the local side automatically: practice or online")
      ->check(CLI::IsMember({"practice", "online"}));
  cli.add_option("--server", o.server, "game-services server, ws://HOST:PORT/ or wss://HOST:PORT/ (default: MARIVO_SERVER)")
      ->check(NotEmpty);
  cli.add_option("--variant", o.variant, "quick-match variant of online play: only players of one variant meet")
      ->check(CLI::Range(0, 511));
  cli.add_option("--speed", o.speed, "headless online play: simulated seconds per real second (0.1 to 50)")
      ->check(CLI::Range(0.1, 50.0));
  cli.add_option("--name", o.name, "display name for online play (default: the system's user name)");
  cli.add_option("--preferences", o.preferences, "preferences file (default: the user's data directory)")
      ->check(NotEmpty);
  cli.add_option("--matches", o.matches,
                 "folder for the records of finished matches (default: beside the preferences; a headless run "
                 "without either keeps them in memory)")
      ->check(NotEmpty);
  cli.add_option("--assets", o.assets, "the game's assets folder (default: found beside the program)")->check(NotEmpty);
  cli.add_option("--frame-times", o.frameTimes,
                 "headless frame times: steady (1/60 s) or irregular (long and short steps, stalls)")
      ->check(CLI::IsMember({"steady", "irregular"}));
  cli.add_flag("--check-boards", o.checkBoards,
               "check after every frame that each board's marks match the attacks resolved on it");
  cli.add_flag("--fast-animations", o.fastAnimations,
               "play matches with the setting \"Fast animations\" on for this run (twice the speed; not stored)");
  std::string cutText;
  auto* cutOption = cli.add_option("--cut-connection", cutText,
                                   "headless online play, TURN:MS: at the player's turn TURN the connection drops (no "
                                   "close frame) and stays down for MS milliseconds");
  cli.add_flag("--demo", o.demo, "show the engine's demo scene");
  if (Marivo::kInternalTestAllowed) {
    cli.add_flag("--internal-test", o.internalTest, "development builds: turn the internal test switches on");
    cli.add_flag("--test-shoot", o.testShoot, "with --internal-test: the computer fires the test script");
  }
  cli.add_option("--ad-fill", o.adFillRate, "share of ad requests the simulated ad network fills (0 to 1)")
      ->check(CLI::Range(0.0, 1.0));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    output = cli.help();
    return std::nullopt;
  } catch (const CLI::CallForVersion&) {
    output = cli.version();
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    error = std::string("marivo: ") + e.what() + " (see marivo --help)";
    return std::nullopt;
  }
  if (*seedOption) {
    try {
      size_t used = 0;
      const unsigned long long value = std::stoull(seedText, &used);
      if (used != seedText.size() || seedText.front() == '-') throw std::invalid_argument("sign");
      o.seed = value;
    } catch (const std::exception&) {
      error = "marivo: --seed needs a whole number from 0 to 18446744073709551615, not '" + seedText + "'";
      return std::nullopt;
    }
  }
  if (*cutOption) {
    const size_t colon = cutText.find(':');
    bool good = colon != std::string::npos && colon > 0 && colon + 1 < cutText.size() &&
                cutText.find_first_not_of("0123456789:") == std::string::npos && cutText.find(':', colon + 1) == std::string::npos &&
                colon <= 4 && cutText.size() - colon - 1 <= 7;
    if (good) {
      o.cutAtTurn = std::stoi(cutText.substr(0, colon));
      o.cutForMs = std::stoi(cutText.substr(colon + 1));
      good = o.cutAtTurn >= 1;
    }
    if (!good) {
      error = "marivo: --cut-connection needs TURN:MS, a turn from 1 and milliseconds up to 9999999, not '" + cutText +
              "'";
      return std::nullopt;
    }
    if (!o.headless || o.autoplay != "online") {
      error = "marivo: --cut-connection works only with --headless --autoplay online";
      return std::nullopt;
    }
  }
  o.atGiven = atOption->count() > 0;
  if (o.atGiven) {
    // strtod also reads "nan" and "inf", which no stretch of time is.
    char* end = nullptr;
    o.at = std::strtod(atText.c_str(), &end);
    if (atText.empty() || *end != '\0' || !std::isfinite(o.at) || o.at < 0 || o.at > kMaxAt) {
      error = "marivo: --at needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxAt)) +
              ", not '" + atText + "'";
      return std::nullopt;
    }
  }
  if (o.server.empty()) {
    if (const char* setting = std::getenv("MARIVO_SERVER"); setting != nullptr) o.server = setting;
  }
  if (o.autoplay == "online" && o.headless && o.server.empty()) {
    error = "marivo: --autoplay online needs a server: --server ws://HOST:PORT/ or MARIVO_SERVER";
    return std::nullopt;
  }
  if (o.frameTimes != "steady" && !o.headless) {
    error = "marivo: --frame-times works only with --headless (a window runs on real time)";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
