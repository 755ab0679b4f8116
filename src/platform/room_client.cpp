#include "platform/room_client.h"

namespace platform {

RoomClient::~RoomClient() { *alive_ = false; }

void RoomClient::PostToMain(std::function<void()> work) {
  mainThread_.Post([alive = alive_, work = std::move(work)] {
    if (*alive) work();
  });
}

void RoomClient::PostRoomEvent(std::function<void()> work) {
  PostToMain([this, request = room_.Request(), work = std::move(work)] {
    if (room_.Request() == request) work();
  });
}

void RoomClient::FailRequestSoon() {
  PostRoomEvent([this] { room_.Connected(false, "", {}); });
}

void RoomClient::AcceptInvitation(const Invitation&, bool, Listener listener) {
  room_.Begin(std::move(listener));
  FailRequestSoon();
}

}  // namespace platform
