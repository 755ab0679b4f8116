#pragma once
// Test support for the economy: a data folder in a temporary directory with small, valid
// catalogues, pictures and a text table (each test breaks or changes what it needs), and
// a game controller on an engine built over any assets folder.

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/text/language_code.h"
#include "game/text/text_keys.h"
#include "support/temp_dir.h"

namespace economy_testing {

// Four avatars (two free), three skins of tiers 1-3 (one free), two planes, three
// power-ups, three names, and a text table with every key the game asks for.
class DataFixture {
 public:
  DataFixture() : dir_("marivo-data") {
    std::filesystem::create_directories(Root() / "data");
    std::filesystem::create_directories(Root() / "art");
    Write("AvatarsInfo.txt", "Avatar,Price\na,0\nb,0\nc,300\nd,500\n");
    Write("ShipsInfo.txt", "Skin,Tier,Price,Plane\nbasic,1,0,0\nmid,2,1500,1\ntop,3,4000,1\n");
    Write("PowerUpsInfo.txt",
          "Type,TextKey,Price,Cooldown\n1,powerup_triple,150,3\n2,powerup_atomic,300,5\n"
          "3,powerup_burst,200,4\n");
    Write("NamesIA.txt", "Marina\nKenji\nLéa Martin\n");
    Write("Texts.csv", TextTable());
    for (int i = 0; i < 4; ++i) AddArt("avatar_" + std::to_string(i));
    for (int i = 0; i < 3; ++i) AddArt("ship_skin_" + std::to_string(i));
    for (int i = 0; i < 2; ++i) AddArt("plane_" + std::to_string(i)), AddArt("plane_shadow_" + std::to_string(i));
    for (int i = 0; i < 3; ++i) AddArt("powerup_" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) AddArt("tier_flag_" + std::to_string(i));
  }

  const std::filesystem::path& Root() const { return dir_.Path(); }
  std::filesystem::path DataDir() const { return Root() / "data"; }

  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(DataDir() / file, std::ios::binary) << text;
  }
  void Remove(const std::string& file) const { std::filesystem::remove(DataDir() / file); }
  void AddArt(const std::string& sprite) const {
    std::ofstream(Root() / "art" / (sprite + ".svg")) << "<svg xmlns='http://www.w3.org/2000/svg'/>";
  }
  void RemoveArt(const std::string& sprite) const { std::filesystem::remove(Root() / "art" / (sprite + ".svg")); }

  // Header Code,EN,...,ID and one row per key the game asks for, each text "<key> <LANG>".
  static std::string TextTable() {
    std::string csv = "Code";
    for (auto code : Marivo::kAllLanguages) csv += "," + Marivo::LanguageCodeName(code);
    csv += "\n";
    auto row = [&](std::string_view key) {
      csv += std::string(key);
      for (auto code : Marivo::kAllLanguages) csv += "," + std::string(key) + " " + Marivo::LanguageCodeName(code);
      csv += "\n";
    };
    for (auto key : Marivo::kProgramTextKeys) row(key);
    for (auto key : Marivo::kScreenTextKeys) row(key);
    for (auto key : {"powerup_triple", "powerup_atomic", "powerup_burst"}) row(key);
    return csv;
  }

 private:
  testing_support::TempDir dir_;
};

// An engine over an assets folder with a manual clock, a seeded random source and the
// given preferences (in memory by default), and a game controller on it.
class EconomyWorld {
 public:
  explicit EconomyWorld(const std::filesystem::path& assets, uint64_t seed = 1,
                        std::unique_ptr<engine::PreferencesStore> preferences = nullptr,
                        const std::string& deviceLanguage = "English") {
    auto system = std::make_unique<engine::FixedSystemInfo>();
    system->languageName = deviceLanguage;
    engine_ = std::make_unique<engine::Engine>(
        std::make_unique<engine::ManualClock>(), std::make_unique<engine::Random>(seed),
        preferences ? std::move(preferences) : std::make_unique<engine::MemoryPreferences>(),
        std::make_unique<engine::Resources>(assets), std::move(system));
    Marivo::DebugSystem::Settings settings;
    settings.activate = true;
    settings.maxDebugLines = 10000;
    log_ = std::make_unique<Marivo::DebugSystem>(settings, nullptr);
    game_ = std::make_unique<Marivo::GameManager>(*engine_);
  }
  ~EconomyWorld() {
    game_.reset();
    log_.reset();
    engine_.reset();
  }

  // The economy's part of the controller's start-up; returns the fatal message, if any.
  std::string StartUp() {
    Marivo::Economy& economy = game_->Economy();
    if (std::string fatal = economy.LoadCatalogues(); !fatal.empty()) return fatal;
    if (std::string fatal = economy.CreateTextsContainer(); !fatal.empty()) return fatal;
    if (economy.IsFirstLaunch()) economy.ResetPreferences();
    economy.LoadDataFromPreferences();
    return {};
  }

  Marivo::GameManager& Game() { return *game_; }
  Marivo::Economy& Economy() { return game_->Economy(); }
  engine::Engine& Engine() { return *engine_; }
  engine::PreferencesStore& Prefs() { return *engine_->preferences; }
  const std::string& LogText() const { return log_->Text(); }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Marivo::DebugSystem> log_;
  std::unique_ptr<Marivo::GameManager> game_;
};

// The preferences file at `path`, which must open.
inline std::unique_ptr<engine::PreferencesStore> OpenFilePreferences(const std::filesystem::path& path) {
  engine::FilePreferences::OpenError error;
  auto prefs = engine::FilePreferences::Open(path, error);
  if (!prefs) throw std::runtime_error(error.message);
  return prefs;
}

inline std::filesystem::path ShippedAssets() { return std::filesystem::path(MARIVO_SOURCE_DIR) / "assets"; }

}  // namespace economy_testing
