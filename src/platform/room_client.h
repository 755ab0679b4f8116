#pragma once
// What both game-services clients share: the signed-in player, the room as this device
// sees it (RoomState) and the queries answered from it, answers handed to the main thread
// only while the client lives, and invitations, which our services never send.
//
// One quick-match request at a time: a new request withdraws the one before (a search
// started again after a pause). The earlier listener then hears nothing more, and no
// answer meant for the earlier request reaches the new one.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/main_thread_queue.h"
#include "platform/game_services.h"
#include "platform/room_state.h"

namespace platform {

class RoomClient : public GameServicesClient {
 public:
  ~RoomClient() override;

  bool IsInitialized() const override { return signedIn_; }
  std::string LocalUserName() const override { return signedIn_ ? name_ : ""; }
  std::vector<Participant> GetConnectedParticipants() const override { return room_.ConnectedParticipants(); }
  std::optional<Participant> GetSelf() const override { return room_.Self(); }
  std::optional<Participant> GetParticipant(const std::string& id) const override { return room_.Find(id); }
  // Our services do not invite: the room cannot be joined.
  void AcceptInvitation(const Invitation& invitation, bool showWaitingScreen, Listener listener) override;

 protected:
  explicit RoomClient(engine::MainThreadQueue& mainThread) : mainThread_(mainThread) {}

  // Runs `work` on the main thread, unless this client is gone by then. Safe from any thread.
  void PostToMain(std::function<void()> work);
  // The same for an event of the current request: dropped if a newer request has begun
  // by the time it runs. Main thread only.
  void PostRoomEvent(std::function<void()> work);
  // The request's one answer is a failure, as soon as the main thread runs.
  void FailRequestSoon();

  engine::MainThreadQueue& mainThread_;
  bool signedIn_ = false;
  std::string name_;
  RoomState room_;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
