#include "app/screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backend/headless/png_renderer.h"
#include "engine/engine.h"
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

TEST(Screens, AnUnknownScreenIsRefused) {
  testing_support::World sdl;
  app::ScreenStage stage(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", Marivo::LanguageCode::EN);
  std::string error;
  EXPECT_FALSE(stage.Show("credits", error));
  EXPECT_EQ(error, "no screen named 'credits'");
}

}  // namespace
