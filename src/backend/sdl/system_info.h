#pragma once
// The device as SDL sees it: preferred locale, display, links and message boxes.

#include "engine/system_info.h"

namespace sdl {

class SystemInfo final : public engine::SystemInfo {
 public:
  std::string LanguageName() const override;
  std::string CountryCode() const override;
  float Dpi() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  std::string AppVersion() const override { return MARIVO_VERSION; }
  bool OpenLink(const std::string& url) override;
  void ShowAlert(const std::string& title, const std::string& message) override;
};

// English name of an ISO 639-1 language code ("es" -> "Spanish"); "English" when unknown.
std::string LanguageNameOf(const std::string& code);

}  // namespace sdl
