#pragma once
// The store popups (avatar and ship stores, their confirmations, the coin shop) stack:
// a confirmation opens over its store. The manager keeps them on a stack, shows the front
// one and leaves only its curtain dimming the screen.

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Node;
}

namespace Marivo {

class PopUpManager;
class Sounds;

enum class PopUpType : int32_t { AVATARS = 0, CONFIRM_AVATAR = 1, SHIPS = 2, CONFIRM_SHIP = 3, COIN_SHOP = 4 };

class PopUpBase {
 public:
  PopUpBase(PopUpType type, engine::Node* root, engine::Node* blackCurtain)
      : type(type), root_(root), blackCurtain(blackCurtain) {}
  virtual ~PopUpBase() = default;
  PopUpBase(const PopUpBase&) = delete;
  PopUpBase& operator=(const PopUpBase&) = delete;

  // Runs every time the popup comes to the front of a new stack entry (plays
  // "EnterPopUp"); empty in the base.
  virtual void OnOpened() {}
  // The popup's close button; `cancelled` when the player closes it without acting
  // (the close sound plays). Closes the front popup of the manager that holds this one.
  virtual void ClosePopUp(bool cancelled);
  // The entry a confirmation asks about; empty in the base.
  virtual void Initialize(int /*index*/) {}
  // Once per frame while it is on the stack.
  virtual void Tick() {}

  void EnableBlackCurtain(bool enable);
  void SetActive(bool active);
  bool IsActive() const;
  bool CurtainOn() const;
  engine::Node* Root() const { return root_; }
  // The live manager that holds this popup; null while none does.
  PopUpManager* Manager() const { return manager_; }

  const PopUpType type;

 protected:
  engine::Node* root_;
  engine::Node* blackCurtain;

 private:
  friend class PopUpManager;
  PopUpManager* manager_ = nullptr;
};

class PopUpManager {
 public:
  static inline PopUpManager* Instance = nullptr;

  // Becomes the instance unless one exists (then it stays inert). Switches every given
  // popup off: coin shop, avatar store, ship store, avatar and ship confirmations; the
  // opening and closing sounds play on `sounds` (none: silent).
  PopUpManager(std::array<PopUpBase*, 5> popUpsByType, Sounds* sounds);
  ~PopUpManager();
  PopUpManager(const PopUpManager&) = delete;
  PopUpManager& operator=(const PopUpManager&) = delete;
  bool IsInstance() const { return Instance == this; }

  // Brings the popup of `type` to the front; `index` is the entry a confirmation shows.
  // A popup already on the stack is left where it is (no sound, no second entry).
  void OpenPopUp(PopUpType type, int index);
  // Closes the front popup; nothing with an empty stack.
  void ClosePopUp();
  bool IsPopUpActive(PopUpType type) const;
  bool AreActivePopUps() const { return !currentPopUps.empty(); }
  PopUpBase* GetPopUpFromType(PopUpType type) const;
  PopUpBase* Front() const { return currentPopUps.empty() ? nullptr : currentPopUps.back(); }
  // Ticks the popups on the stack.
  void Update();
  Sounds* PopUpSounds() const { return sounds_; }

  std::vector<PopUpBase*> currentPopUps;  // the back is the front popup

 private:
  std::array<PopUpBase*, 5> byType_;
  Sounds* sounds_;
};

}  // namespace Marivo
