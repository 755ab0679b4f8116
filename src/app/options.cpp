#include "app/options.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace app {

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error, std::string& output) {
  Options o;
  CLI::App cli{"Marivo: sea battle on two 10 x 10 boards.", "marivo"};
  cli.set_version_flag("--version", std::string("Marivo ") + MARIVO_VERSION);
  cli.add_flag("--headless", o.headless, "run without a window or sound device, on simulated time");
  std::string seedText;
  auto* seedOption = cli.add_option("--seed", seedText, "fix the random source for this run (a whole number)");
  cli.add_option("--screenshot", o.screenshot, "render the frame to this PNG file after --at seconds, then exit");
  auto* atOption = cli.add_option("--at", o.at, "seconds of time before the screenshot (simulated when headless)")
                       ->check(CLI::Range(0.0, 36000.0));
  cli.add_flag("--log", o.log, "write the debug log to stderr");
  cli.add_option("--autoplay", o.autoplay, "play the local side automatically: practice")
      ->check(CLI::IsMember({"practice"}));
  cli.add_option("--preferences", o.preferences, "preferences file (default: the user's data directory)");
  cli.add_flag("--demo", o.demo, "show the engine's demo scene");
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
  o.atGiven = atOption->count() > 0;
  return o;
}

}  // namespace app
