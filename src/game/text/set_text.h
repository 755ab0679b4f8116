#pragma once
// The binding of a label to a text key: the label shows the key's text in the language
// in force and follows every change of language within a frame.

#include <optional>
#include <string>

#include "engine/node.h"
#include "game/text/language_code.h"

namespace Marivo {

// Where bound labels take their texts from: the language in force and a key's text in a
// language. The controller hands the run's source (the economy) to SetText when it
// becomes the live controller and takes it back when it goes.
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual LanguageCode Language() const = 0;
  // Nothing while there is no text table yet.
  virtual std::optional<std::string> TextOf(LanguageCode language, const std::string& key) const = 0;
};

class SetText : public engine::Behaviour {
 public:
  explicit SetText(std::string key = "") : textCode(std::move(key)) {}

  // The first enable is the label's creation: it shows the empty text, then its key's
  // text, or "Missing" when it has no key.
  void OnEnable() override;
  // Fetches the text again while none was applied yet (there was no source or no text
  // table) and whenever the language in force changed.
  void Update(float dt) override;

  // Shows `text`, with each four-character sequence backslash r backslash n turned
  // into a line break. "<br>" is left as it is.
  void ApplyText(const std::string& text);
  // Takes the text of `textCode` in the language in force; does nothing until there is a
  // source with a text table.
  void CheckAndChangeText();
  const std::string& GetRawText() const { return text_; }

  std::string textCode;
  bool textChanged = false;
  std::string text_;
  LanguageCode language_ = LanguageCode::EN;

  // The source every bound label reads; null while there is no controller.
  static void SetSource(const TextSource* source) { source_ = source; }

 private:
  static inline const TextSource* source_ = nullptr;
  bool created_ = false;
};

}  // namespace Marivo
