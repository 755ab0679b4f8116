// marivo-tool events FILE: summarises a local analytics file (one JSON event per line, as
// the game's local analytics sink writes them): how many events of each category and
// name, their most frequent values, and the time they span.
// Exit code 0 when every line was read, 1 when the file is missing or has broken lines
// (they are listed; the rest is still summarised), 2 on a usage error.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tool/commands.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool events FILE\n"
    "  Summarises an analytics events file (events.jsonl in the game's data folder):\n"
    "  counts by category and event name, the most frequent values and the time span.\n";

constexpr size_t kValuesShown = 3;
constexpr size_t kBrokenLinesListed = 10;

struct Tally {
  int count = 0;
  std::map<std::string, int> values;
};

// "500 ×12, 1000 ×3, +4 more"
std::string TopValues(const std::map<std::string, int>& values) {
  std::vector<std::pair<std::string, int>> sorted(values.begin(), values.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (size_t i = 0; i < sorted.size() && i < kValuesShown; ++i) {
    if (!out.empty()) out += ", ";
    out += (sorted[i].first.empty() ? "\"\"" : sorted[i].first) + " \xC3\x97" + std::to_string(sorted[i].second);
  }
  if (sorted.size() > kValuesShown) out += ", +" + std::to_string(sorted.size() - kValuesShown) + " more";
  return out;
}

}  // namespace

int RunEventsCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marivo-tool: cannot read '%s'\n", args[0].c_str());
    return 1;
  }
  std::map<std::pair<std::string, std::string>, Tally> tallies;
  std::vector<std::string> broken;
  std::string first, last, line;
  int total = 0, lineNumber = 0, brokenCount = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    auto event = nlohmann::json::parse(line, nullptr, false);
    const bool usable = event.is_object() && event.contains("name") && event["name"].is_string() &&
                        event.contains("parameter") && event["parameter"].is_string() && event.contains("value") &&
                        event["value"].is_string();
    if (!usable) {
      if (++brokenCount <= static_cast<int>(kBrokenLinesListed))
        broken.push_back("line " + std::to_string(lineNumber) + ": not an event: " + line.substr(0, 60));
      continue;
    }
    Tally& t = tallies[{event["name"].get<std::string>(), event["parameter"].get<std::string>()}];
    ++t.count;
    ++t.values[event["value"].get<std::string>()];
    ++total;
    if (event.contains("time") && event["time"].is_string()) {
      const std::string time = event["time"];
      if (first.empty() || time < first) first = time;
      if (last.empty() || time > last) last = time;
    }
  }

  std::printf("%s: %d event%s", args[0].c_str(), total, total == 1 ? "" : "s");
  if (!first.empty()) std::printf(", %s to %s", first.c_str(), last.c_str());
  std::printf("\n");
  if (total > 0) {
    size_t categoryWidth = 8, nameWidth = 5;
    for (const auto& [key, tally] : tallies) {
      categoryWidth = std::max(categoryWidth, key.first.size());
      nameWidth = std::max(nameWidth, key.second.size());
    }
    const int cw = static_cast<int>(categoryWidth), nw = static_cast<int>(nameWidth);
    std::printf("\n%-*s  %-*s  %6s  %s\n", cw, "Category", nw, "Event", "Count", "Most frequent values");
    std::string category;
    for (const auto& [key, tally] : tallies) {
      // The category is written once, at the top of its group.
      const bool newGroup = key.first != category;
      category = key.first;
      std::printf("%-*s  %-*s  %6d  %s\n", cw, newGroup ? key.first.c_str() : "", nw, key.second.c_str(), tally.count,
                  TopValues(tally.values).c_str());
    }
  }
  if (brokenCount > 0) {
    std::fprintf(stderr, "marivo-tool: %d line%s of '%s' could not be read:\n", brokenCount,
                 brokenCount == 1 ? "" : "s", args[0].c_str());
    for (const auto& b : broken) std::fprintf(stderr, "  %s\n", b.c_str());
    if (brokenCount > static_cast<int>(kBrokenLinesListed))
      std::fprintf(stderr, "  ... and %d more\n", brokenCount - static_cast<int>(kBrokenLinesListed));
    return 1;
  }
  return 0;
}

}  // namespace tool
