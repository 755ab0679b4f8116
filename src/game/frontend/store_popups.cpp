#include "game/frontend/store_popups.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/ads/ad_manager.h"
#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/frontend/screen_flow.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Node;
using engine::Vec2;

namespace {

bool IsRewardedLoaded(const StoreLinks& links) {
  AdManager* ads = links.ads ? links.ads() : nullptr;
  return ads != nullptr && ads->IsRewardedAdLoaded();
}

void Play(const StoreLinks& links, const char* clip) {
  if (links.sounds) links.sounds->PlaySound(clip, 1);
}

const engine::Color kOwnedBG = engine::Color::Hex("#1F477E");
const engine::Color kNotOwnedBG = engine::Color::Hex("#0F2648");

// The picture effect of a store entry at a strength from 0 (owned) to 1 (locked). A locked
// avatar greys out fully: its face still tells it apart. A locked skin keeps part of its
// colours, dimmed, because its hull colour and trim are what tells it from the next one.
void SetPictureEffect(engine::Image& picture, bool ships, float strength) {
  constexpr float kSkinGrey = 0.4f, kSkinDim = 0.2f;
  picture.greyOut = ships ? kSkinGrey * strength : strength;
  const float light = ships ? 1 - kSkinDim * strength : 1;
  picture.color = {light, light, light, 1};
}

// The popup's frame: its curtain, the panel with its title and the entrance.
Node* Frame(Node& parent, const std::string& name, Vec2 size, const std::string& titleKey, Node*& root,
            Node*& curtain, float titleSize = 38) {
  root = ui::Group(parent, name);
  curtain = ui::Curtain(*root, "Curtain");
  Node* panel = ui::Image(*root, "Panel", "popup_panel", {360, 640}, size);
  panel->GetImage().raycastTarget = true;  // taps on the panel stay on it
  const float header = 112 * size.y / 800;
  ui::BoundText(*panel, "Title", titleKey, {size.x / 2, header / 2 + 4}, {size.x - 60, header - 16}, titleSize, true);
  ui::AddEnterAnimation(*panel);
  return panel;
}

// How wide an amount draws, in canvas units, from the advances (in ems) of the bold face,
// DejaVu Sans Bold: its figures all share one width, so the coin can sit right beside the
// amount without measuring the text.
float AmountWidth(const std::string& amount, float fontSize) {
  float em = 0;
  for (char c : amount) em += c == ' ' ? 0.348f : c == '+' ? 0.838f : c == '-' ? 0.415f : 0.696f;
  return em * fontSize;
}

// Coin and amount as one group, centred in the tag whatever the amount's length.
Node* PriceTag(Node& parent, Vec2 centre, float width, float fontSize) {
  Node* tag = parent.CreateChild("Price");
  tag->rect = engine::RectTransform::At({0, 0}, centre, {width, fontSize + 12});
  ui::Image(*tag, "Coin", "coin", {0, (fontSize + 12) / 2}, {fontSize * 1.1f, fontSize * 1.1f});
  ui::BoundText(*tag, "Amount", "", {0, (fontSize + 12) / 2}, {0, fontSize + 12}, fontSize, true, ui::kGold,
                engine::HAlign::Left)
      ->GetLabel()
      .wrap = false;
  return tag;
}

// Shows `amount` on a price tag and places the coin and the amount side by side.
void SetPrice(Node& tag, const std::string& amount) {
  Node* coin = tag.Find("Coin");
  Node* text = tag.Find("Amount");
  engine::Label& label = text->GetLabel();
  label.text = amount;
  const float width = tag.rect.size.x, coinSize = coin->rect.size.x, gap = label.fontSize * 0.3f;
  // A tag too narrow for the group starts it at its left edge; the overflow check then sees
  // the amount run past the right one.
  const float left = std::max(0.0f, (width - (coinSize + gap + AmountWidth(amount, label.fontSize))) / 2);
  coin->rect.position.x = left + coinSize / 2;
  const float textLeft = left + coinSize + gap;
  text->rect.size.x = width - textLeft;
  text->rect.position.x = textLeft + text->rect.size.x / 2;
}

// A vertical list that the pointer drags, clipped to its rectangle.
Node* ScrollList(Node& parent, Vec2 centre, Vec2 size, Node*& content, float& contentHeight) {
  Node* list = ui::Image(parent, "List", "", centre, size, {0, 0, 0, 0});
  list->GetMask();
  content = list->CreateChild("Content");
  content->rect = engine::RectTransform::At({0.5f, 0}, {0, 0}, {size.x, size.y});
  content->rect.pivot = {0.5f, 0};
  Node* c = content;
  float* height = &contentHeight;
  const float visible = size.y;
  list->pointer.onDrag = [c, height, visible](const engine::PointerEvent& e) {
    const float lowest = std::min(0.0f, visible - *height);
    c->rect.position.y = std::clamp(c->rect.position.y + e.delta.y, lowest, 0.0f);
  };
  return list;
}

}  // namespace

// ---- Avatar and ship stores ------------------------------------------------------------

ItemStore::ItemStore(engine::Engine& engine, const StoreLinks& links, Node& parent, bool ships)
    : PopUpBase(ships ? PopUpType::SHIPS : PopUpType::AVATARS, nullptr, nullptr),
      engine_(engine),
      links_(links),
      economy_(links.economy),
      ships_(ships) {
  // The ship store is taller: its hint takes two lines in some languages and must stay
  // clear of the first row.
  const float extra = ships ? 40 : 0;
  panel_ = Frame(parent, ships ? "ShipStore" : "AvatarStore", {640, 1040 + extra},
                 ships ? "ships_title" : "avatars_title", root_, blackCurtain);
  if (ships) ui::BoundText(*panel_, "Hint", "ships_store_hint", {320, 196}, {600, 72}, 28, false, ui::kSky);
  list_ = ScrollList(*panel_, {320, ships ? 596.0f : 548.0f}, {600, ships ? 660.0f : 700.0f}, content_, contentHeight_);
  ui::Button(*panel_, "Close", "button_primary", {320, 962 + extra}, {360, 104}, "close", [this] { ClosePopUp(true); },
             36);
}

void ItemStore::OnOpened() {
  LoadData();
  ui::PlayEnter(*panel_);
}

int ItemStore::Selected() const { return ships_ ? economy_.PlayerShipIndex() : economy_.PlayerAvatarIndex(); }

void ItemStore::LoadData() {
  if (isDataLoaded) {
    content_->rect.position.y = 0;
    return;
  }
  buttons.clear();
  content_->DestroyChildren();
  const int count = ships_ ? static_cast<int>(economy_.ShipsCatalogue().size()) : static_cast<int>(economy_.AvatarsCatalogue().size());
  const int columns = ships_ ? 3 : 4;
  const Vec2 cell = ships_ ? Vec2{196, 216} : Vec2{150, 172};
  const float gap = ships_ ? 6 : 0;
  for (int i = 0; i < count; ++i) {
    StoreButton button;
    button.index = i;
    const float x = (static_cast<float>(i % columns) - (columns - 1) / 2.0f) * (cell.x + gap) + 300;
    const float y = static_cast<float>(i / columns) * (cell.y + gap) + cell.y / 2;
    Node* root = ui::Image(*content_, (ships_ ? "Ship_" : "Avatar_") + std::to_string(i), "", {x, y},
                             {cell.x - 8, cell.y - 8}, {0, 0, 0, 0});
    root->GetImage().raycastTarget = true;
    root->GetButton().onClick = [this, i] { Press(i); };
    button.root = root;
    const float w = cell.x - 8;
    if (ships_) {
      button.background = ui::Image(*root, "Background", "", {w / 2, (cell.y - 8) / 2}, {w, cell.y - 8}, kNotOwnedBG);
      button.picture = ui::Image(*root, "Ship", "", {w / 2, 84}, {150, 150});
      button.picture->GetImage().preserveAspect = true;
      button.tierFlag = ui::Image(*root, "Tier", "", {30, 38}, {42, 56});
    } else {
      button.picture = ui::Image(*root, "Avatar", "", {w / 2, 62}, {116, 116});
      ui::Image(*root, "Frame", "avatar_frame", {w / 2, 62}, {128, 128});
    }
    const float badgeY = ships_ ? 184 : 144;
    button.selected = root->CreateChild("Selected");
    button.selected->rect = engine::RectTransform::Stretch();
    if (ships_) {
      // An accent frame round the whole entry.
      const float h = cell.y - 8, t = 5;
      ui::Image(*button.selected, "RingTop", "", {w / 2, t / 2}, {w, t}, ui::kAccent);
      ui::Image(*button.selected, "RingBottom", "", {w / 2, h - t / 2}, {w, t}, ui::kAccent);
      ui::Image(*button.selected, "RingLeft", "", {t / 2, h / 2}, {t, h}, ui::kAccent);
      ui::Image(*button.selected, "RingRight", "", {w - t / 2, h / 2}, {t, h}, ui::kAccent);
    } else {
      ui::Image(*button.selected, "Ring", "avatar_frame", {w / 2, 62}, {134, 134}, ui::kAccent);
    }
    ui::BoundText(*button.selected, "Badge", "store_selected", {w / 2, badgeY}, {cell.x, 36}, 28, false, ui::kAccent);
    button.notAcquired = root->CreateChild("NotAcquired");
    button.notAcquired->rect = engine::RectTransform::Stretch();
    ui::Image(*button.notAcquired, "Lock", "icon_lock", {w - 30, ships_ ? 132.0f : 100.0f}, {44, 44});
    button.price = PriceTag(*button.notAcquired, {w / 2, badgeY}, w - 8, 28);
    root->CreateChild("Owned")->rect = engine::RectTransform::Stretch();
    ui::BoundText(*root->Find("Owned"), "Badge", "store_owned", {w / 2, badgeY}, {cell.x, 36}, 28, false, ui::kSky);
    buttons.push_back(button);
    InitializeButton(buttons.back());
  }
  const int rows = (count + columns - 1) / columns;
  contentHeight_ = static_cast<float>(rows) * (cell.y + gap);
  content_->rect.size.y = contentHeight_;
  content_->rect.position.y = 0;
  isDataLoaded = true;
}

void ItemStore::InitializeButton(StoreButton& button) {
  const int i = button.index;
  const bool owned = ships_ ? economy_.IsShipOwned(i) : economy_.IsAvatarOwned(i);
  button.picture->GetImage().sprite = ships_ ? economy_.ShipSkinSprite(i) : economy_.AvatarSprite(i);
  SetPictureEffect(button.picture->GetImage(), ships_, owned ? 0 : 1);
  const int price = ships_ ? economy_.ShipPrice(i) : economy_.AvatarPrice(i);
  SetPrice(*button.price, Economy::CoinsToString(price));
  if (button.tierFlag) {
    const int tier = economy_.SkinTier(i);
    button.tierFlag->GetImage().sprite =
        tier >= 1 && tier <= 3 ? economy_.shipTierFlags[static_cast<size_t>(tier - 1)] : std::string();
  }
  if (button.background) button.background->GetImage().color = owned ? kOwnedBG : kNotOwnedBG;
  button.notAcquired->SetActive(!owned);
  SetSelected(i, i == Selected());
}

void ItemStore::SetSelected(int index, bool selected) {
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return;
  StoreButton& button = buttons[static_cast<size_t>(index)];
  const bool owned = ships_ ? economy_.IsShipOwned(index) : economy_.IsAvatarOwned(index);
  button.selected->SetActive(selected);
  if (Node* ownedBadge = button.root->Find("Owned")) ownedBadge->SetActive(owned && !selected);
}

void ItemStore::Press(int i) {
  if (!IsActive() || (Manager() && Manager()->Front() != this)) return;
  const bool owned = ships_ ? economy_.IsShipOwned(i) : economy_.IsAvatarOwned(i);
  if (!owned) {
    if (Manager()) Manager()->OpenPopUp(ships_ ? PopUpType::CONFIRM_SHIP : PopUpType::CONFIRM_AVATAR, i);
    return;
  }
  const int old = Selected();
  if (i == old) return;
  Play(links_, "select");
  SetSelected(old, false);
  if (ships_) {
    economy_.SelectShip(i);
  } else {
    economy_.SelectAvatar(i);
  }
  SetSelected(i, true);
  if (onSelectionChanged) onSelectionChanged();
}

void ItemStore::UnlockAndSelect(int i) {
  Play(links_, "coins");
  const int old = Selected();
  if (ships_) {
    economy_.UnlockShip(i);  // saves
  } else {
    economy_.UnlockAvatar(i);  // the confirmation saves
  }
  if (static_cast<size_t>(i) < buttons.size()) {
    StoreButton& button = buttons[static_cast<size_t>(i)];
    SetPictureEffect(button.picture->GetImage(), ships_, 0);
    button.notAcquired->SetActive(false);
    if (button.background) button.background->GetImage().color = kOwnedBG;
  }
  SetSelected(old, false);
  SetSelected(i, true);
  if (onSelectionChanged) onSelectionChanged();
}

// ---- Confirmations ---------------------------------------------------------------------

ConfirmPurchase::ConfirmPurchase(const StoreLinks& links, Node& parent, bool ships, ItemStore& store)
    : PopUpBase(ships ? PopUpType::CONFIRM_SHIP : PopUpType::CONFIRM_AVATAR, nullptr, nullptr),
      links_(links),
      economy_(links.economy),
      ships_(ships),
      store_(store) {
  // A question that takes two lines in some languages ("Diesen Avatar freischalten?"):
  // a smaller title keeps them inside the header band.
  panel_ = Frame(parent, ships ? "ConfirmShip" : "ConfirmAvatar", {600, 760},
                 ships ? "confirm_ship_title" : "confirm_avatar_title", root_, blackCurtain, 34);
  picture_ = ui::Image(*panel_, "Picture", "", {300, 300}, {230, 230});
  picture_->GetImage().preserveAspect = true;
  if (!ships) ui::Image(*panel_, "Frame", "avatar_frame", {300, 300}, {250, 250});
  if (ships) tierFlag_ = ui::Image(*panel_, "Tier", "", {128, 206}, {60, 80});
  price_ = PriceTag(*panel_, {300, 478}, 400, 44);
  ui::CoinBalance(*panel_, "Balance", {300, 560});
  ui::Button(*panel_, "Cancel", "button_secondary", {160, 670}, {256, 100}, "cancel", [this] { ClosePopUp(true); },
             32);
  ui::Button(*panel_, "Buy", "button_primary", {440, 670}, {256, 100}, "confirm_buy", [this] { Confirm(); }, 34);
}

void ConfirmPurchase::OnOpened() { ui::PlayEnter(*panel_); }

void ConfirmPurchase::Initialize(int entry) {
  index = entry;
  const int price = ships_ ? economy_.ShipPrice(entry) : economy_.AvatarPrice(entry);
  SetPrice(*price_, Economy::CoinsToString(price));
  picture_->GetImage().sprite = ships_ ? economy_.ShipSkinSprite(entry) : economy_.AvatarSprite(entry);
  if (tierFlag_) {
    const int tier = economy_.SkinTier(entry);
    tierFlag_->GetImage().sprite =
        tier >= 1 && tier <= 3 ? economy_.shipTierFlags[static_cast<size_t>(tier - 1)] : std::string();
  }
}

void ConfirmPurchase::Confirm() {
  if (!IsActive() || (Manager() && Manager()->Front() != this)) return;
  const bool paid = ships_ ? economy_.PayForShip(index) : economy_.PayForAvatar(index);
  if (!paid) {
    // Short of coins: the coin shop opens over this confirmation, which stays.
    links_.host.OpenShop();
    return;
  }
  store_.UnlockAndSelect(index);
  if (!ships_) economy_.SavePreferences();
  if (Manager()) Manager()->ClosePopUp();
}

// ---- Coin shop -------------------------------------------------------------------------

Shop::Shop(const StoreLinks& links, Node& parent) : PopUpBase(PopUpType::COIN_SHOP, nullptr, nullptr), links_(links) {
  panel_ = Frame(parent, "CoinShop", {600, 880}, "shop_title", root_, blackCurtain);
  ui::CoinBalance(*panel_, "Balance", {300, 190});
  Node* card = ui::Image(*panel_, "Offer", "", {300, 392}, {520, 240}, {0.06f, 0.15f, 0.28f, 0.9f});
  ui::BoundText(*card, "Caption", "shop_free_coins", {260, 42}, {480, 48}, 34, true, ui::kFoam);
  ui::Image(*card, "Coins", "coin", {200, 140}, {120, 120});
  ui::Image(*card, "Coins2", "coin", {268, 160}, {96, 96});
  ui::Image(*card, "Video", "icon_video", {362, 142}, {96, 96}, ui::kSky);
  rewardedButton_ = ui::Button(*panel_, "RewardedButton", "button_primary", {300, 590}, {520, 108}, "",
                               [this] { PressRewardedVideoButton(); });
  // Wide enough for "watch a video" on one line in every language.
  ui::BoundText(*rewardedButton_, "Text", "shop_watch_video", {207, 51}, {334, 84}, 28, true);
  Node* coinText = ui::BoundText(*rewardedButton_, "CoinText", "", {446, 51}, {110, 56}, 34, true);
  coinText->GetLabel().wrap = false;
  // Room for two lines between the video button and Close.
  noVideo_ = ui::BoundText(*panel_, "NoVideo", "shop_no_video", {300, 694}, {540, 76}, 28, false, ui::kSky);
  ui::Button(*panel_, "Close", "button_secondary", {300, 808}, {300, 96}, "close", [this] { ClosePopUp(true); }, 32);
}

void Shop::OnOpened() {
  SetRewardedButton();
  ui::PlayEnter(*panel_);
}

void Shop::Tick() { SetRewardedButton(); }

void Shop::SetRewardedButton() {
  if (Node* coinText = rewardedButton_->Find("CoinText")) {
    const std::string text = "+" + Economy::CoinsToString(links_.economy.coinsForRewarded);
    if (coinText->GetLabel().text != text) coinText->GetLabel().text = text;
  }
  const bool loaded = IsRewardedLoaded(links_);
  if (loaded != isEnabled_ || !painted_) SetButtonActive(loaded);
}

void Shop::SetButtonActive(bool opt) {
  painted_ = true;
  rewardedButton_->GetButton().interactable = opt;
  isEnabled_ = opt;
  rewardedButton_->GetImage().greyOut = opt ? 0 : 1;
  rewardedButton_->GetImage().color = opt ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0.5f};
  for (const char* child : {"Text", "CoinText"})
    if (Node* label = rewardedButton_->Find(child)) label->GetLabel().color.a = opt ? 1.0f : 0.5f;
  noVideo_->SetActive(!opt);
}

void Shop::PressRewardedVideoButton() {
  if (isEnabled_) links_.host.PressRewardedVideoButtonInShop();
}

StorePopups::StorePopups(engine::Engine& engine, StoreLinks links, Node& parent)
    : links_(std::move(links)),
      PopUp_Avatars(engine, links_, parent, false),
      PopUp_Ships(engine, links_, parent, true),
      PopUp_ConfirmAvatar(links_, parent, false, PopUp_Avatars),
      PopUp_ConfirmShips(links_, parent, true, PopUp_Ships),
      PopUp_CoinShop(links_, parent) {
  for (PopUpBase* popup : ByType()) {
    popup->Root()->overrideSorting = true;
    popup->Root()->sortingOrder = 70;
  }
}

}  // namespace Marivo
