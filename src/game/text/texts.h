#pragma once
// The text table: for every language, the text of every key. Built once from the text
// file and read-only afterwards.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/text/data_fault.h"
#include "game/text/language_code.h"

namespace engine {
class SystemInfo;
}

namespace Marivo {

// The text with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to);

class Texts {
 public:
  using Table = std::map<LanguageCode, std::map<std::string, std::string>>;

  // The table of a text file; nullopt when the file breaks one of its rules (no data
  // rows, a first column not headed "Code", a column that is not a language, a short
  // row, a repeated key, a key or text that reads as a number). Every fault found goes
  // to `faults`, tagged with `fileName`.
  static std::optional<Texts> Create(std::string_view csvFile, const std::string& fileName = "Texts",
                                     DataFaults* faults = nullptr);

  // The text of `textCode` in `language`: the key followed by " Key Not Found" when the
  // table lacks it (also when the language has no column), and "NoTextFound" when its
  // text is empty. Never empty.
  std::string GetText(LanguageCode language, const std::string& textCode) const;

  bool HasLanguage(LanguageCode language) const { return texts_.count(language) != 0; }
  const Table& All() const { return texts_; }

  // Every "<br>" becomes CR LF.
  static std::string FormatText(const std::string& text);

  // The language of a device whose system language has this English name: Spanish,
  // French, Portuguese, German and Italian are recognised (first match wins), anything
  // else gives EN.
  static LanguageCode GetSystemLanguage(std::string_view systemLanguageName);
  static LanguageCode GetSystemLanguage(const engine::SystemInfo& system);

 private:
  Table texts_;
};

}  // namespace Marivo
