#pragma once
// One thing wrong with a shipped data file (a catalogue, the text table), said so that
// whoever edits the file can fix it: "AvatarsInfo.txt:7: price 'abc' is not a whole number".

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace Marivo {

struct DataFault {
  std::string file;  // the file's name, e.g. "AvatarsInfo.txt"
  int line = 0;      // line in the file, from 1; 0 for the file as a whole
  std::string message;

  std::string ToString() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
  }
};

using DataFaults = std::vector<DataFault>;

// A UTF-8 byte-order mark at the start of a text, as spreadsheet programs write it.
// The data files tolerate one: it is not part of the first line's text.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// The file name behind a text resource ("AvatarsInfo.txt", or ".csv" when only that
// exists), for messages; "<name>.txt" when there is neither.
std::string DataFileName(const engine::Resources& resources, const std::string& resourceName);

}  // namespace Marivo
