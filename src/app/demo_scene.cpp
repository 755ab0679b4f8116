// The engine's demo scene: proof that the window, the renderer, clicks, animation and
// screenshots work before the game's own screens exist.

#include <string>

#include "app/content.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"

namespace app {

namespace {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

const Color kSea = Color::Hex("#0b2545");
const Color kCell = Color::Hex("#13315c");
const Color kAccent = Color::Hex("#f4a259");
const Color kText = Color::Hex("#eef4ed");

Node* Text(Node& parent, const std::string& name, const std::string& text, Vec2 center, Vec2 size, float fontSize,
           bool bold = false) {
  Node* n = parent.CreateChild(name);
  n->rect = RectTransform::At({0, 0}, center, size);
  auto& label = n->GetLabel();
  label.text = text;
  label.fontSize = fontSize;
  label.bold = bold;
  label.color = kText;
  return n;
}

class Demo final : public Content {
 public:
  explicit Demo(engine::Engine& engine) : engine_(engine) {
    Node& root = engine.scene.Root();
    Node* sea = root.CreateChild("Demo");
    sea->rect = RectTransform::Stretch();
    sea->GetImage().color = kSea;
    if (engine.resources->SpritePath("background_sea")) sea->GetImage().sprite = "background_sea";

    Text(*sea, "Title", "Marivo", {360, 110}, {600, 90}, 72, true);
    Text(*sea, "Subtitle", "Морской бой · Sea battle · Batalla naval", {360, 180}, {680, 50}, 28);
    status_ = Text(*sea, "Status", "Click a square", {360, 1010}, {640, 50}, 30)->label();
    back_ = Text(*sea, "Back", "Escape is the back key", {360, 1200}, {640, 40}, 24)->label();

    BuildShip(*sea);
    BuildGrid(*sea);
    engine.updates.Add(this, 0, [this](float) {
      if (engine_.input.BackKeyDown()) {
        ++backPresses_;
        back_->text = "Back key pressed " + std::to_string(backPresses_) + (backPresses_ == 1 ? " time" : " times");
        Marivo::Log("BACK KEY");
      }
    });
  }
  ~Demo() override { engine_.updates.RemoveAll(this); }

 private:
  void BuildShip(Node& parent) {
    Node* holder = parent.CreateChild("Ship");
    holder->rect = RectTransform::At({0, 0}, {360, 300}, {150, 150});
    Node* ship = holder->CreateChild("Picture");
    ship->rect = RectTransform::Stretch();
    auto& image = ship->GetImage();
    image.sprite = engine_.resources->SpritePath("ship_skin_0") ? "ship_skin_0" : "";
    image.color = image.sprite.empty() ? kAccent : Color{};
    image.preserveAspect = true;
    waves_ = Text(parent, "Waves", "Waves: 0", {600, 300}, {200, 40}, 24)->label();

    engine::Clip bob;
    bob.length = 2.0f;
    bob.loop = true;
    bob.tracks.push_back({"Picture", engine::Property::Rotation, {{0, -8}, {1, 8, engine::Ease::InOut}, {2, -8, engine::Ease::InOut}}, {}});
    bob.tracks.push_back({"Picture", engine::Property::PositionY, {{0, 0}, {1, 12, engine::Ease::InOut}, {2, 0, engine::Ease::InOut}}, {}});
    bob.events.push_back({1.0f, "Wave"});
    auto& animator = holder->GetAnimator();
    animator.AddState("Bob", bob);
    animator.On("Wave", [this] { waves_->text = "Waves: " + std::to_string(++waveCount_); });
  }

  void BuildGrid(Node& parent) {
    Node* board = parent.CreateChild("Board");
    board->rect = RectTransform::At({0, 0}, {360, 660}, {580, 580});
    board->GetImage().color = Color::Hex("#0a1f3d");
    const float cell = 56, gap = 2;
    for (int row = 0; row < 10; ++row) {
      for (int col = 0; col < 10; ++col) {
        Node* n = board->CreateChild("Cell_" + std::to_string(row) + "_" + std::to_string(col));
        n->rect = RectTransform::At({0, 0}, {gap + cell / 2 + col * (cell + gap), gap + cell / 2 + row * (cell + gap)}, {cell, cell});
        n->GetImage().color = kCell;
        n->GetButton().onClick = [this, n, row, col] {
          n->GetImage().color = kAccent;
          status_->text = "Clicked row " + std::to_string(row) + ", column " + std::to_string(col);
          Marivo::Log("CLICK " + std::to_string(row) + "," + std::to_string(col));
          Node* sparks = n->CreateChild("Sparks");
          sparks->rect = RectTransform::Stretch();
          auto& emitter = sparks->GetParticles();
          emitter.colors = {kAccent, kText, Color::Hex("#f6d55c")};
          emitter.speedMin = {-160, -260};
          emitter.speedMax = {160, -60};
          emitter.lifeMin = 0.5f;
          emitter.lifeMax = 0.9f;
          emitter.sizeMin = 6;
          emitter.sizeMax = 12;
          emitter.Burst(*engine_.random, 14);
          engine_.scheduler.Invoke(sparks, 1.0, [sparks] { sparks->Destroy(); });
        };
      }
    }
  }

  engine::Engine& engine_;
  engine::Label* status_ = nullptr;
  engine::Label* back_ = nullptr;
  engine::Label* waves_ = nullptr;
  int waveCount_ = 0;
  int backPresses_ = 0;
};

}  // namespace

std::unique_ptr<Content> MakeDemo(engine::Engine& engine, const Options&) { return std::make_unique<Demo>(engine); }

}  // namespace app
