#include "game/text/set_text.h"

#include "game/text/texts.h"

namespace Marivo {

void SetText::OnEnable() {
  if (created_) return;
  created_ = true;
  ApplyText("");
  if (!textCode.empty()) {
    CheckAndChangeText();
  } else {
    ApplyText("Missing");
    textChanged = true;
  }
}

void SetText::Update(float) {
  const bool languageChanged = source_ != nullptr && source_->Language() != language_;
  if (!textChanged || languageChanged) CheckAndChangeText();
}

void SetText::CheckAndChangeText() {
  if (source_ == nullptr) return;
  const LanguageCode language = source_->Language();
  std::optional<std::string> text = source_->TextOf(language, textCode);
  if (!text) return;
  language_ = language;
  text_ = std::move(*text);
  ApplyText(text_);
  textChanged = true;
}

void SetText::ApplyText(const std::string& text) {
  // The four characters backslash, r, backslash, n become a real line break.
  std::string shown = ReplaceAll(text, "\\r\\n", "\r\n");
  // A node without a label part has nowhere to show the text.
  if (node() != nullptr && node()->label() != nullptr) node()->label()->text = std::move(shown);
}

}  // namespace Marivo
