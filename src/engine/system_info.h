#pragma once
// What the game asks of the device it runs on.

#include <string>
#include <utility>
#include <vector>

namespace engine {

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // The system language's English name, e.g. "English", "Spanish", "Russian".
  virtual std::string LanguageName() const = 0;
  // The default locale's country as an ISO 3166 alpha-2 code ("DE"); "" when unknown.
  virtual std::string CountryCode() const = 0;
  // Screen density in dots per inch, and the screen's size in pixels.
  virtual float Dpi() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The app's version string.
  virtual std::string AppVersion() const = 0;
  // Hands a link to the system's link handler; false when none took it. Either way a link
  // that could not be opened (no handler, or one that took it and then gave up) is
  // reported once by TakeFailedLinks.
  virtual bool OpenLink(const std::string& url) = 0;
  // The links that could not be opened since the last call, oldest first.
  virtual std::vector<std::string> TakeFailedLinks() = 0;
  // Puts a text on the system clipboard; false when there is none.
  virtual bool SetClipboardText(const std::string& text) = 0;
  // A native alert with one OK button; returns when it is closed (or at once headless).
  virtual void ShowAlert(const std::string& title, const std::string& message) = 0;
};

// A fixed device for tests and headless runs; alerts and links are recorded.
class FixedSystemInfo final : public SystemInfo {
 public:
  std::string languageName = "English";
  std::string countryCode = "US";
  float dpi = 320.0f;
  int screenWidth = 720;
  int screenHeight = 1280;
  std::string appVersion = MARIVO_VERSION;
  std::string lastAlert;
  std::string lastLink;
  bool linksOpen = true;  // false: like a device with no browser
  std::vector<std::string> failedLinks;
  std::string clipboard;

  std::string LanguageName() const override { return languageName; }
  std::string CountryCode() const override { return countryCode; }
  float Dpi() const override { return dpi; }
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  std::string AppVersion() const override { return appVersion; }
  bool OpenLink(const std::string& url) override {
    lastLink = url;
    if (!linksOpen) failedLinks.push_back(url);
    return linksOpen;
  }
  std::vector<std::string> TakeFailedLinks() override { return std::exchange(failedLinks, {}); }
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  void ShowAlert(const std::string& title, const std::string& message) override {
    lastAlert = title + ": " + message;
  }
};

}  // namespace engine
