#pragma once
// Every key the nodes share, in one place, so docs/operations.md and the code agree.

#include <cstdint>
#include <string>

namespace marivo_server::redis::keys {

inline std::string Account(const std::string& id) { return "marivo:account:" + id; }
inline std::string Board(const std::string& board) { return "marivo:board:" + board; }
inline std::string BoardEntries(const std::string& board) { return "marivo:board:" + board + ":entries"; }
inline std::string BoardSequence(const std::string& board) { return "marivo:board:" + board + ":seq"; }
inline std::string Queue(uint32_t variant) { return "marivo:queue:" + std::to_string(variant); }
inline const std::string kNodePrefix = "marivo:node:";
inline std::string Node(const std::string& node) { return kNodePrefix + node; }
inline std::string Inbox(const std::string& node) { return kNodePrefix + node + ":inbox"; }
inline std::string Room(const std::string& room) { return "marivo:room:" + room; }
inline std::string Credits(const std::string& account) { return "marivo:credits:" + account; }
inline std::string SignedIn(const std::string& account) { return "marivo:signed-in:" + account; }

}  // namespace marivo_server::redis::keys
