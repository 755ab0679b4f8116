#pragma once
// The dialog for a link the device could not open (no browser, no link handler): it
// shows the address to copy, and its Copy button puts it on the clipboard. It watches
// the system for such links itself, so every link of the game (rating, more games, the
// privacy policy) ends here instead of in silence.
//
// Node paths: FrontEnd/LinkDialog/Panel/{Text,Address/Text,Close,Copy}

#include <functional>
#include <string>

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class Sounds;

// The address cut into lines of at most `width` characters, each line ending after a
// '/', '?', '&', '=' or '.' where one falls in reach, so it wraps where a reader expects.
std::string BreakAddress(const std::string& url, size_t width);

class LinkDialog {
 public:
  using TextOf = std::function<std::string(const std::string& key)>;
  LinkDialog(engine::Engine& engine, engine::Node& parent, TextOf textOf, Sounds* sounds);
  ~LinkDialog();
  LinkDialog(const LinkDialog&) = delete;
  LinkDialog& operator=(const LinkDialog&) = delete;

  void Show(const std::string& url);
  void Close();
  void PressCopy();
  bool IsShowing() const;
  const std::string& Address() const { return url_; }

 private:
  void Poll();
  void PlayClip(const char* clip);

  engine::Engine& engine_;
  TextOf textOf_;
  Sounds* sounds_;
  engine::Node* root_ = nullptr;
  engine::Node* panel_ = nullptr;
  engine::Node* address_ = nullptr;
  std::string url_;
};

}  // namespace Marivo
