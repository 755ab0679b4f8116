#pragma once
// The store popups: the avatar store and the ship-skin store (one button per catalogue
// entry; an owned entry is selected at a tap, a locked one opens its confirmation), the
// two confirmations (price, then buy, or the coin shop when the balance is short) and the
// coin shop with its rewarded-video offer. The rules they apply live with the economy
// (economy/stores.cpp); these show them.
//
// Node paths below the front end: AvatarStore/Panel/List/Content/Avatar_<i>,
// ShipStore/Panel/List/Content/Ship_<i>, ConfirmAvatar/Panel/{Buy,Cancel},
// ConfirmShip/Panel/{Buy,Cancel}, CoinShop/Panel/{RewardedButton,Close}, each store's
// Panel/Close.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "game/frontend/popup_manager.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class AdManager;
class Economy;
class Sounds;

// What the stores ask of the controller.
class StoreHost {
 public:
  virtual ~StoreHost() = default;
  // The coin shop over whatever is in front (a confirmation short of coins).
  virtual void OpenShop() = 0;
  // The coin shop's rewarded video.
  virtual void PressRewardedVideoButtonInShop() = 0;
};

// What every store popup is handed: the economy it shows and changes, the controller's
// entry points, the sounds, and the live ad manager (null while there is none).
struct StoreLinks {
  Economy& economy;
  StoreHost& host;
  Sounds* sounds = nullptr;
  std::function<AdManager*()> ads;
};

// One entry's button in a store.
struct StoreButton {
  int index = 0;
  engine::Node* root = nullptr;
  engine::Node* picture = nullptr;
  engine::Node* background = nullptr;
  engine::Node* notAcquired = nullptr;  // the price tag and the lock
  engine::Node* selected = nullptr;     // the selection ring and badge
  engine::Node* price = nullptr;  // the coin and the amount
  engine::Node* tierFlag = nullptr;
};

// The avatar store and the ship store share their list; `ships` picks the catalogue.
class ItemStore final : public PopUpBase {
 public:
  ItemStore(engine::Engine& engine, const StoreLinks& links, engine::Node& parent, bool ships);
  void OnOpened() override;
  // Builds the buttons the first time; later opens only scroll back to the top.
  void LoadData();
  // A tap on an entry: selects an owned one, opens the confirmation of a locked one.
  void Press(int index);
  // After a purchase: the entry is owned and selected.
  void UnlockAndSelect(int index);
  void SetSelected(int index, bool selected);
  bool isDataLoaded = false;
  std::vector<StoreButton> buttons;
  engine::Node* container() const { return content_; }
  // The pre-match screen's picture follows the selection.
  std::function<void()> onSelectionChanged;

 private:
  void InitializeButton(StoreButton& button);
  int Selected() const;
  engine::Engine& engine_;
  const StoreLinks& links_;
  Economy& economy_;
  const bool ships_;
  engine::Node* panel_ = nullptr;
  engine::Node* list_ = nullptr;
  engine::Node* content_ = nullptr;
  float contentHeight_ = 0;
};

// The confirmation of a purchase.
class ConfirmPurchase final : public PopUpBase {
 public:
  ConfirmPurchase(const StoreLinks& links, engine::Node& parent, bool ships, ItemStore& store);
  void OnOpened() override;
  void Initialize(int index) override;
  void Confirm();
  int index = 0;

 private:
  const StoreLinks& links_;
  Economy& economy_;
  const bool ships_;
  ItemStore& store_;
  engine::Node* panel_ = nullptr;
  engine::Node* picture_ = nullptr;
  engine::Node* tierFlag_ = nullptr;
  engine::Node* price_ = nullptr;
};

// The coin shop: the balance and the rewarded-video offer.
class Shop final : public PopUpBase {
 public:
  Shop(const StoreLinks& links, engine::Node& parent);
  void OnOpened() override;
  void Tick() override;
  // The offer's amount, and the button enabled exactly while a video is loaded.
  void SetRewardedButton();
  // The rewarded button's look and state (the shop button's SetActive).
  void SetButtonActive(bool opt);
  void PressRewardedVideoButton();
  bool isEnabled_ = false;
  engine::Node* RewardedButton() const { return rewardedButton_; }

 private:
  const StoreLinks& links_;
  engine::Node* panel_ = nullptr;
  engine::Node* rewardedButton_ = nullptr;
  engine::Node* noVideo_ = nullptr;
  bool painted_ = false;
};

class StorePopups {
 public:
  StorePopups(engine::Engine& engine, StoreLinks links, engine::Node& parent);

 private:
  StoreLinks links_;  // before the popups, which keep a reference to it

 public:
  ItemStore PopUp_Avatars;
  ItemStore PopUp_Ships;
  ConfirmPurchase PopUp_ConfirmAvatar;
  ConfirmPurchase PopUp_ConfirmShips;
  Shop PopUp_CoinShop;
  // By PopUpType.
  std::array<PopUpBase*, 5> ByType() {
    return {&PopUp_Avatars, &PopUp_ConfirmAvatar, &PopUp_Ships, &PopUp_ConfirmShips, &PopUp_CoinShop};
  }
};

}  // namespace Marivo
