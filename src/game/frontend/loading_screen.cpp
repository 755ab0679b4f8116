/*
 * Shows a logo, a spinner and a bar while the game's files are read in the background, then calls
 * openScene_ once. Start and LoadLevel set the loading word and begin the load; Tick then moves
 * the bar on each update. A real load ends in the loader's completion callback, while a simulated
 * one runs on the clock and ends in the event of its fade. Both paths meet in AllowSceneToLoad,
 * where opened_ keeps the scene from opening twice.
 */
#include "game/frontend/loading_screen.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/animator.h"
#include "engine/background_loader.h"
#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/saved_state.h"
#include "game/frontend/splash_screen.h"
#include "game/text/texts.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

namespace {

// Turns its node about the axis out of the screen.
class LoadingRotate final : public engine::Behaviour {
 public:
  void Update(float dt) override { node()->rect.rotation -= rotationSpeed * dt; }
  float rotationSpeed = 200;
};

// Every shipped file, read once off the main thread: the data files, the pictures and the
// sounds come off storage before the game first asks for them.
std::vector<std::filesystem::path> AssetFiles(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const char* folder : {"data", "art", "sound"}) {
    // A folder that cannot be opened sets `error` and adds nothing; the next folder's iterator
    // clears it. Subfolders are not entered.
    for (auto it = std::filesystem::directory_iterator(root / folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
      if (it->is_regular_file()) files.push_back(it->path());
  }
  // Directory order is unspecified, so sorting keeps the read order the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

LoadingScene::LoadingScene(engine::Engine& engine, engine::Node& parent, std::function<void()> openScene)
    : engine_(engine), openScene_(std::move(openScene)) {
  root_ = ui::Group(parent, "Loading");
  root_->overrideSorting = true;
  root_->sortingOrder = 290;
  engine::Node* background = ui::Group(*root_, "Background");
  background->GetImage().sprite = "background_menu";
  // The logo stays where the splash left it; what is new on this screen fades in under it.
  ui::Image(*root_, "Logo", "logo", kLaunchLogoCentre, kLaunchLogoSize);
  engine::Node* progress = ui::Group(*root_, "Progress");
  ui::Image(*progress, "Spinner", "radar", {360, 760}, {150, 150})->Add<LoadingRotate>();
  loadingText_ = ui::BoundText(*progress, "LoadingText", "", {360, 905}, {640, 60}, 38, true, ui::kFoam);
  ui::Image(*progress, "BarBack", "timer_bar_back", {360, 980}, {520, 30});
  fillerImage_ = ui::Image(*progress, "Bar", "timer_bar", {360, 980}, {520, 30});
  progress->groupAlpha = 0;
  engine::Clip fadeIn;
  fadeIn.length = 0.25f;
  fadeIn.tracks.push_back({"", engine::Property::GroupAlpha, {{0, 0}, {0.25f, 1, engine::Ease::Out}}, nullptr});
  progress->GetAnimator().AddState("FadeIn", fadeIn);
  progress->GetAnimator().Play("FadeIn");
  fillerImage_->GetImage().fillMethod = engine::FillMethod::Horizontal;
  fillerImage_->GetImage().fillAmount = 0;
  // The simulated load leaves through this fade.
  exitfadeObject_ = ui::Group(*root_, "ExitFade");
  exitfadeObject_->GetImage().color = {0.02f, 0.05f, 0.1f, 0};
  engine::Clip fade;
  fade.length = 0.25f;
  fade.tracks.push_back({"", engine::Property::Alpha, {{0, 0}, {0.25f, 1}}, nullptr});
  fade.events.push_back({0.25f, "FadeEnded"});
  exitfadeObject_->GetAnimator().AddState("Fade", fade);
  // The event sits at the end of the clip, so the game opens only once the fade has covered the
  // screen.
  exitfadeObject_->GetAnimator().On("FadeEnded", [this] { AllowSceneToLoad(); });
  exitfadeObject_->SetActive(false);
  engine_.updates.Add(this, 1, [this](float) { Tick(); });
  manualClock_ = dynamic_cast<const engine::ManualClock*>(engine_.clock.get()) != nullptr;
}

LoadingScene::~LoadingScene() {
  // Tick reads operation_ and the nodes, so it is unhooked before either goes.
  engine_.updates.RemoveAll(this);
  operation_.reset();  // waits for a running read
  root_->Destroy();
}

std::string LoadingScene::LoadingWord(LanguageCode language) {
  switch (language) {
    case LanguageCode::EN: return "LOADING";
    case LanguageCode::ES: return "CARGANDO";
    case LanguageCode::FR: return "CHARGEMENT";
    case LanguageCode::PT: return "CARREGANDO";
    case LanguageCode::DE: return "LADEN";
    case LanguageCode::IT: return "CARICAMENTO IN CORSO";
    case LanguageCode::RU:
    case LanguageCode::ID: return "";
  }
  return "";
}

void LoadingScene::SetLoadingText() {
  const std::string deviceLanguage = LanguageCodeName(Texts::GetSystemLanguage(*engine_.system));
  const std::string stored = ReadSaved(*engine_.preferences, SavedKeys::PP_language, deviceLanguage);
  auto code = ParseLanguageCode(stored);
  // A stored value that names no language falls back to the device's, and that in turn to English.
  if (!code) {
    Log("LOADING: the stored language '" + stored + "' is no language code; the device's is used");
    code = ParseLanguageCode(deviceLanguage);
  }
  loadingText_->GetLabel().text = LoadingWord(code.value_or(LanguageCode::EN));
}

void LoadingScene::Start() {
  SetLoadingText();
  LoadAsynchronously(gameScene);
}

void LoadingScene::LoadLevel(const std::string& sceneToLoad) {
  SetLoadingText();
  LoadAsynchronously(sceneToLoad);
}

void LoadingScene::LoadAsynchronously(const std::string& sceneToLoad) {
  loading_ = true;
  startTime = engine_.Now();
  // A simulated load makes no loader; Tick then works from startTime and loadingTime alone.
  if (simulateLoading) return;
  Log("LOADING " + sceneToLoad);
  std::vector<std::function<void()>> jobs;
  for (const auto& file : AssetFiles(engine_.resources->Root())) {
    // Each job holds its own copy of the path, as it can run after the loop has moved on. The
    // bytes are dropped: the read itself is the purpose.
    jobs.push_back([file] {
      std::ifstream in(file, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      (void)bytes;
    });
  }
  operation_ = std::make_unique<engine::BackgroundLoader>(engine_.mainThread);
  // alive_ dies with the screen, so a completion that comes late finds the weak pointer empty and
  // leaves `this` alone.
  std::weak_ptr<bool> alive = alive_;
  operation_->Start(std::move(jobs), [this, alive] {
    if (alive.lock()) AllowSceneToLoad();
  });
}

// A progress of 0.45 gives 0.45 / 0.9 = 0.5, half a bar.
float LoadingScene::FillFor(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

void LoadingScene::Tick() {
  if (!loading_ || opened_) return;
  float fill = 0;
  if (simulateLoading) {
    // After 2.5 s of a loadingTime of 10 the bar stands at 0.25.
    fill = std::clamp(static_cast<float>((engine_.Now() - startTime) / loadingTime), 0.0f, 1.0f);
    // An active fade node means the fade has begun; without this check each later tick would start
    // it again.
    if (fill >= 1 && !exitfadeObject_->ActiveSelf()) {
      exitfadeObject_->SetActive(true);
      exitfadeObject_->GetAnimator().Play("Fade");
    }
  } else if (operation_) {
    // On a manual clock (headless runs) time moves only when told: the frame waits a
    // little for the real work instead of letting simulated time run away from it.
    if (manualClock_) {
      // At most 50 sleeps of 1 ms a frame, so a long load still lets frames through.
      for (int i = 0; i < 50 && !operation_->Finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fill = FillFor(operation_->Progress());
  }
  auto& image = fillerImage_->GetImage();
  if (image.fillAmount != fill) image.fillAmount = fill;
}

void LoadingScene::AllowSceneToLoad() {
  if (opened_) return;
  // Set before the call, so a second call from within openScene_ returns at once. No member is
  // used after openScene_ returns.
  opened_ = true;
  fillerImage_->GetImage().fillAmount = 1;
  if (openScene_) openScene_();
}

}  // namespace Marivo
