#pragma once
// The device as SDL sees it: preferred locale, display, links, the clipboard and message
// boxes.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/system_info.h"

namespace sdl {

class SystemInfo final : public engine::SystemInfo {
 public:
  // Links not opened, written by the threads that watch the link handler: they may outlive
  // this object, so they share the list rather than point at it.
  struct FailedLinks {
    std::mutex mutex;
    std::vector<std::string> urls;
    void Add(const std::string& url);
  };

  std::string LanguageName() const override;
  std::string CountryCode() const override;
  float Dpi() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  std::string AppVersion() const override { return MARIVO_VERSION; }
  bool OpenLink(const std::string& url) override;
  std::vector<std::string> TakeFailedLinks() override;
  bool SetClipboardText(const std::string& text) override;
  void ShowAlert(const std::string& title, const std::string& message) override;

 private:
  std::shared_ptr<FailedLinks> failed_ = std::make_shared<FailedLinks>();
};

// English name of an ISO 639-1 language code ("es" -> "Spanish"); "English" when unknown.
std::string LanguageNameOf(const std::string& code);

}  // namespace sdl
