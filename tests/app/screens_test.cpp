#include "app/screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backend/headless/png_renderer.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "game/economy/economy.h"
#include "game/economy/saved_state.h"
#include "game/text/language_code.h"
#include "support/world.h"

namespace {

// What a player would see go wrong on a label: a text the table lacks, or one too small.
void CheckLabels(const engine::Node& node, const std::string& where, std::vector<std::string>& faults) {
  if (!node.ActiveSelf()) return;
  if (const engine::Label* label = node.label(); label != nullptr && !label->text.empty()) {
    const std::string& text = label->text;
    if (text.find("Key Not Found") != std::string::npos || text == "NoTextFound" || text == "Missing")
      faults.push_back(where + ": " + node.Path() + " shows '" + text + "'");
    const float drawn = label->fontSize * node.WorldTransform().ScaleFactors().y;
    // The small board's HUD draws at the board's scale, like the rest of it.
    if (drawn < 28 - 0.01f && node.Path().find("/Boards/") == std::string::npos)
      faults.push_back(where + ": " + node.Path() + " is " + std::to_string(drawn) + " px: '" + text + "'");
  }
  for (const auto& child : node.Children()) CheckLabels(*child, where, faults);
}

// Every screen in every language: nothing overflows its box, every text is found, none is
// below 28 px on the 720 x 1280 canvas.
TEST(Screens, EveryScreenFitsInEveryLanguage) {
  testing_support::World sdl;  // starts SDL and its fonts for the renderer
  std::vector<std::string> faults;
  for (const std::string& screen : app::ScreenNames()) {
    for (Marivo::LanguageCode language : Marivo::kAllLanguages) {
      const std::string where = screen + " " + Marivo::LanguageCodeName(language);
      app::ScreenStage stage(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", language);
      std::string error;
      if (!stage.Show(screen, error)) {
        faults.push_back(where + ": " + error);
        continue;
      }
      auto& png = stage.Runner().Renderer();
      ASSERT_TRUE(png.Draw(stage.Engine().scene)) << png.Error();
      for (const auto& overflow : png.LabelOverflows()) faults.push_back(where + ": overflows: " + overflow);
      CheckLabels(stage.Engine().scene.Root(), where, faults);
    }
  }
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The game screen laid out side by side on a wide window (and what opens over it), in
// every language: nothing overflows, every text is found and 28 px or more, and every
// label lies on the canvas.
TEST(Screens, TheWideGameScreenFitsInEveryLanguage) {
  testing_support::World sdl;
  std::vector<std::string> faults;
  for (const char* screen : {"game", "win", "lose", "exit-match-dialog", "review"}) {
    for (Marivo::LanguageCode language : Marivo::kAllLanguages) {
      const std::string where = std::string(screen) + " wide " + Marivo::LanguageCodeName(language);
      app::ScreenStage stage(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", language);
      stage.Runner().SetWindowSize(1920, 1080);
      std::string error;
      ASSERT_TRUE(stage.Show(screen, error)) << error;
      ASSERT_TRUE(stage.Engine().scene.Wide());
      auto& png = stage.Runner().Renderer();
      ASSERT_TRUE(png.Draw(stage.Engine().scene)) << png.Error();
      for (const auto& overflow : png.LabelOverflows()) faults.push_back(where + ": overflows: " + overflow);
      CheckLabels(stage.Engine().scene.Root(), where, faults);
      const engine::Rect canvas = stage.Engine().scene.Extent();
      std::function<void(const engine::Node&)> visit = [&](const engine::Node& node) {
        if (!node.ActiveSelf()) return;
        if (const engine::Label* label = node.label(); label != nullptr && !label->text.empty()) {
          const engine::Vec2 c = node.WorldCenter();
          const float half = node.ComputedSize().x * node.WorldTransform().ScaleFactors().x / 2;
          if (c.x - half < canvas.x - 0.5f || c.x + half > canvas.x + canvas.w + 0.5f || c.y < 0 || c.y > canvas.h)
            faults.push_back(where + ": " + node.Path() + " lies off the canvas");
          // The result windows stay in the middle, as every popup does: in the portrait column.
          const bool inWindow = node.Path().find("Window/") != std::string::npos;
          if (inWindow && (c.x - half < -0.5f || c.x + half > engine::Scene::kWidth + 0.5f))
            faults.push_back(where + ": " + node.Path() + " lies outside the middle column");
        }
        for (const auto& child : node.Children()) visit(*child);
      };
      visit(stage.Engine().scene.Root());
    }
  }
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The result windows' buttons are glossy plates whose top band is light: a white label
// drawn there does not read. In every language, portrait and wide, no label of theirs
// (two lines where the word is long) puts a pixel on that band; the plate of a label that
// shows is drawn the same with and without its text.
TEST(Screens, TheResultWindowsLabelsStayOffTheirButtonsShine) {
  testing_support::World sdl;
  std::vector<std::string> faults;
  for (const char* screen : {"win", "lose"}) {
    for (const bool wide : {false, true}) {
      for (Marivo::LanguageCode language : Marivo::kAllLanguages) {
        const std::string where = std::string(screen) + (wide ? " wide " : " ") + Marivo::LanguageCodeName(language);
        app::ScreenStage stage(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", language);
        if (wide) stage.Runner().SetWindowSize(1920, 1080);
        std::string error;
        ASSERT_TRUE(stage.Show(screen, error)) << error;
        auto& png = stage.Runner().Renderer();
        ASSERT_TRUE(png.Draw(stage.Engine().scene)) << png.Error();
        const std::string panel =
            std::string("GameScreen/") + (screen[0] == 'w' ? "WinWindow" : "LoseWindow") + "/Panel/";
        struct Band {
          std::string button;
          int left, top, right, bottom;  // pixels
          std::vector<unsigned> pixels;
        };
        std::vector<Band> bands;
        std::vector<engine::Label*> labels;
        for (const char* name : {"Rewarded", "Review", "PlayAgain", "MainMenu"}) {
          engine::Node* button = stage.Engine().scene.Root().Find(panel + name);
          ASSERT_NE(button, nullptr) << where << " " << name;
          engine::Node* label = button->Find("Label");
          ASSERT_TRUE(label && label->label() && !label->label()->text.empty()) << where << " " << name;
          labels.push_back(label->label());
          // Where the picture's canvas lands on the rendered pixels (letterboxed to fit).
          const engine::Rect canvas = stage.Engine().scene.Extent();
          const float scale = wide ? 1080.0f / 1280.0f : 1.0f;
          const float offsetX = wide ? (1920 - canvas.w * scale) / 2 - canvas.x * scale : 0;
          const engine::Vec2 c = button->WorldCenter();
          const engine::Vec2 half = button->ComputedSize() * 0.5f * button->WorldTransform().ScaleFactors().y;
          // The band: the plate's top 44 %, inside its rounded ends.
          Band band{name,
                    static_cast<int>(offsetX + (c.x - half.x * 0.8f) * scale),
                    static_cast<int>((c.y - half.y) * scale),
                    static_cast<int>(offsetX + (c.x + half.x * 0.8f) * scale),
                    static_cast<int>((c.y - half.y + 2 * half.y * 0.44f) * scale),
                    {}};
          for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) band.pixels.push_back(png.PixelAt(x, y));
          bands.push_back(std::move(band));
        }
        for (engine::Label* label : labels) label->text.clear();
        ASSERT_TRUE(png.Draw(stage.Engine().scene)) << png.Error();
        for (const Band& band : bands) {
          int written = 0;
          size_t i = 0;
          for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) written += png.PixelAt(x, y) != band.pixels[i++] ? 1 : 0;
          if (written > 0)
            faults.push_back(where + ": " + band.button + "'s label covers " + std::to_string(written) +
                             " pixels of the shine");
        }
      }
    }
  }
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// Balances of every length fit their boxes, which stay inside the canvas's margins: past six
// digits the pills grow to the left and the power-up window's coin moves before the amount.
TEST(Screens, EveryBalanceFitsItsBox) {
  testing_support::World sdl;
  std::vector<std::string> faults;
  using L = Marivo::LanguageCode;
  struct Case {
    int32_t coins;
    std::vector<L> languages;
  };
  // Every language up to a hundred million; the largest balance there is in two.
  const std::vector<L> every(Marivo::kAllLanguages.begin(), Marivo::kAllLanguages.end());
  const Case cases[] = {{999999, every}, {1234567, every}, {99999999, every}, {2147483647, {L::EN, L::RU}}};
  for (const Case& c : cases) {
    const int32_t coins = c.coins;
    const std::string amount = Marivo::Economy::CoinsToString(coins);
    for (const char* screen : {"main-menu", "coin-shop", "avatar-store", "pre-match", "power-up-window"}) {
      for (Marivo::LanguageCode language : c.languages) {
        const std::string where = std::string(screen) + " " + Marivo::LanguageCodeName(language) + " " + amount;
        app::ScreenStage stage(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", language);
        stage.Engine().preferences->SetInt(Marivo::SavedKeys::PP_Coins.name, coins);
        std::string error;
        ASSERT_TRUE(stage.Show(screen, error)) << error;
        auto& png = stage.Runner().Renderer();
        ASSERT_TRUE(png.Draw(stage.Engine().scene)) << png.Error();
        for (const auto& overflow : png.LabelOverflows()) faults.push_back(where + ": overflows: " + overflow);
        int balances = 0;
        std::function<void(const engine::Node&)> visit = [&](const engine::Node& node) {
          if (!node.ActiveSelf()) return;
          if (const engine::Label* label = node.label(); label != nullptr && label->text == amount) {
            ++balances;
            const float half = node.ComputedSize().x * node.WorldTransform().ScaleFactors().x / 2;
            const float left = node.WorldCenter().x - half, right = node.WorldCenter().x + half;
            if (left < 24 - 0.5f || right > engine::Scene::kWidth - 24 + 0.5f)
              faults.push_back(where + ": " + node.Path() + " spans " + std::to_string(left) + " to " +
                               std::to_string(right));
          }
          for (const auto& child : node.Children()) visit(*child);
        };
        visit(stage.Engine().scene.Root());
        if (balances == 0) faults.push_back(where + ": no balance shown");
        if (coins == 2147483647) {
          std::filesystem::create_directories(std::filesystem::path(MARIVO_BINARY_DIR) / "test-screens");
          png.Write((std::filesystem::path(MARIVO_BINARY_DIR) / "test-screens" /
                     ("balance_" + std::string(screen) + "_" + Marivo::LanguageCodeName(language) + ".png"))
                        .string());
        }
      }
    }
  }
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

TEST(Screens, AnUnknownScreenIsRefused) {
  testing_support::World sdl;
  app::ScreenStage stage(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", Marivo::LanguageCode::EN);
  std::string error;
  EXPECT_FALSE(stage.Show("credits", error));
  EXPECT_EQ(error, "no screen named 'credits'");
}

}  // namespace
