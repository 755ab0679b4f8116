#pragma once
// The one warning-dialog frame of the game: filled each time it opens with a body text
// and one or two buttons built on the spot (leave the app, leave a match, the online
// dialogs). While it shows, `popupOpened` is set.

#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace Marivo {

class Sounds;

class WarningDialog {
 public:
  struct ButtonSpec {
    std::string labelKey;
    std::function<void()> action;  // runs after the button sound
    bool primary = false;          // the accent colour; the other buttons are navy
  };
  // Text lookup in the language in force.
  using TextOf = std::function<std::string(const std::string& key)>;

  // Builds the hidden frame ("Popups") under `parent`.
  // The buttons' and the alert's sounds play on `sounds` (none: silent).
  WarningDialog(engine::Node& parent, TextOf textOf, Sounds* sounds);

  // Replaces whatever the dialog showed: `bodyText` as it stands (already formatted),
  // buttons in order; the alert sound when `alert`.
  void Open(const std::string& bodyText, const std::vector<ButtonSpec>& buttons, bool alert);
  // The body of `bodyKey`, with "<br>" as line breaks.
  void OpenWithKey(const std::string& bodyKey, const std::vector<ButtonSpec>& buttons, bool alert);
  // A yes-or-no question: "no" closes the dialog, "yes" runs `yes`; the primary colour goes
  // to the answer the player is steered towards.
  void OpenQuestion(const std::string& bodyKey, std::function<void()> yes, bool yesIsPrimary, bool alert);
  void Close();
  // Hidden by a change of screen.
  void Hide() { Close(); }

  bool popupOpened = false;
  engine::Node* Popups() const { return popups_; }
  engine::Node* popupText() const { return popupText_; }
  engine::Node* popupButtonContainer() const { return popupButtonContainer_; }
  // The dialog's buttons as built by the last Open.
  std::vector<engine::Node*> Buttons() const;

 private:
  void PlayClip(const char* clip);
  TextOf textOf_;
  Sounds* sounds_;
  engine::Node* popups_ = nullptr;
  engine::Node* panel_ = nullptr;
  engine::Node* popupText_ = nullptr;
  engine::Node* popupButtonContainer_ = nullptr;
};

}  // namespace Marivo
