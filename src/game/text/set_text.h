#pragma once
// The binding of a label to a text key: the label shows the key's text in the language
// in force and follows every change of language within a frame.

#include <string>

#include "engine/node.h"
#include "game/text/language_code.h"

namespace Marivo {

class SetText : public engine::Behaviour {
 public:
  explicit SetText(std::string key = "") : textCode(std::move(key)) {}

  // The first enable is the label's creation: it shows the empty text, then its key's
  // text, or "Missing" when it has no key.
  void OnEnable() override;
  // Fetches the text again while none was applied yet (the controller or the text
  // table did not exist) and whenever the language in force changed.
  void Update(float dt) override;

  // Shows `text`, with each four-character sequence backslash r backslash n turned
  // into a line break. "<br>" is left as it is.
  void ApplyText(const std::string& text);
  // Takes the text of `textCode` in the controller's language; does nothing until both
  // the controller and the text container exist.
  void CheckAndChangeText();
  const std::string& GetRawText() const { return text_; }

  std::string textCode;
  bool textChanged = false;
  std::string text_;
  LanguageCode language_ = LanguageCode::EN;

 private:
  bool created_ = false;
};

}  // namespace Marivo
