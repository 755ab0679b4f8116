/*
 * Opening a popup pushes it on a stack and closing pops the last one, and both hand the black
 * curtain over so that the popup in front carries it. A popup's own close request goes through the
 * manager_ link that the constructor sets, and ends in the manager's ClosePopUp. The popups are
 * plain pointers that are not deleted here.
 */
#include "game/frontend/popup_manager.h"

#include <algorithm>

#include "engine/node.h"
#include "game/audio/sounds.h"

namespace Marivo {

void PopUpBase::ClosePopUp(bool cancelled) {
  if (manager_ == nullptr) return;
  if (cancelled && manager_->PopUpSounds()) manager_->PopUpSounds()->PlaySound("popup_close", 1);
  manager_->ClosePopUp();
}

void PopUpBase::EnableBlackCurtain(bool enable) {
  if (blackCurtain != nullptr) blackCurtain->SetActive(enable);
}

void PopUpBase::SetActive(bool active) {
  if (root_ != nullptr) root_->SetActive(active);
}

bool PopUpBase::IsActive() const { return root_ != nullptr && root_->ActiveSelf(); }
bool PopUpBase::CurtainOn() const { return blackCurtain != nullptr && blackCurtain->ActiveSelf(); }

PopUpManager::PopUpManager(std::array<PopUpBase*, 5> popUpsByType, Sounds* sounds)
    : byType_(popUpsByType), sounds_(sounds) {
  // A second manager stops before linking, so the popups keep pointing at the first one and
  // OpenPopUp refuses through IsInstance.
  if (Instance != nullptr) return;
  Instance = this;
  for (PopUpType type : {PopUpType::COIN_SHOP, PopUpType::AVATARS, PopUpType::SHIPS, PopUpType::CONFIRM_AVATAR,
                         PopUpType::CONFIRM_SHIP}) {
    if (PopUpBase* popup = GetPopUpFromType(type)) {
      popup->manager_ = this;
      popup->SetActive(false);
    }
  }
}

PopUpManager::~PopUpManager() {
  if (Instance != this) return;
  // Reads each popup, so they must outlive the manager. With the link cleared, a later ClosePopUp
  // on a popup returns at once.
  for (PopUpBase* popup : byType_)
    if (popup != nullptr && popup->manager_ == this) popup->manager_ = nullptr;
  Instance = nullptr;
}

PopUpBase* PopUpManager::GetPopUpFromType(PopUpType type) const {
  // The enum value is the array index, so the array must follow the enum: avatars at 0, coin shop
  // at 4.
  const auto i = static_cast<size_t>(type);
  return i < byType_.size() ? byType_[i] : nullptr;
}

bool PopUpManager::IsPopUpActive(PopUpType type) const {
  return std::any_of(currentPopUps.begin(), currentPopUps.end(), [type](PopUpBase* p) { return p->type == type; });
}

void PopUpManager::OpenPopUp(PopUpType type, int index) {
  PopUpBase* popup = GetPopUpFromType(type);
  if (!IsInstance() || popup == nullptr || IsPopUpActive(type)) return;
  if (sounds_) sounds_->PlaySound("popup_open", 1);
  currentPopUps.push_back(popup);
  popup->SetActive(true);
  popup->EnableBlackCurtain(true);
  // Drawn over whatever popup was in front.
  if (popup->Root() != nullptr) popup->Root()->SetAsLastSibling();
  // Set before OnOpened, so a confirmation already knows its entry when its opening code runs.
  if (type == PopUpType::CONFIRM_AVATAR || type == PopUpType::CONFIRM_SHIP) popup->Initialize(index);
  popup->OnOpened();
  if (currentPopUps.size() > 1) currentPopUps[currentPopUps.size() - 2]->EnableBlackCurtain(false);
}

void PopUpManager::ClosePopUp() {
  if (currentPopUps.empty()) return;
  PopUpBase* top = currentPopUps.back();
  currentPopUps.pop_back();
  top->SetActive(false);
  if (!currentPopUps.empty()) currentPopUps.back()->EnableBlackCurtain(true);
}

void PopUpManager::Update() {
  // A copy: a tick may open or close popups.
  const std::vector<PopUpBase*> open = currentPopUps;
  for (PopUpBase* popup : open) popup->Tick();
}

}  // namespace Marivo
