#include "game/text/set_text.h"

#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/text/game_texts_container.h"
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
  const bool languageChanged =
      GameManager::Instance != nullptr && GameManager::Instance->Economy().Language() != language_;
  if (!textChanged || languageChanged) CheckAndChangeText();
}

void SetText::CheckAndChangeText() {
  if (GameManager::Instance == nullptr || GameTextsContainer::Instance == nullptr) return;
  language_ = GameManager::Instance->Economy().Language();
  text_ = GameTextsContainer::Instance->texts_.GetText(language_, textCode);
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
