#pragma once
// The on-screen debug log: a panel over the game showing the last lines any part of the
// game printed. Off (`activate` false), printing costs nothing and shows nothing.

#include <cstdio>
#include <string>

namespace engine {
class Node;
}

namespace Marivo {

class DebugSystem {
 public:
  static inline DebugSystem* Instance = nullptr;

  struct Settings {
    bool activate = false;
    bool printVariant = false;
    bool showCompleteLog = false;  // kept for the scene; has no effect
    int maxDebugLines = 45;
    bool mirrorToStderr = false;   // also write every accepted line to stderr (--log)
    std::string version;           // the app's version for the banner
  };

  // Becomes the instance unless one exists; a second one stays inert (IsInstance false).
  // `panel` is the log's panel node (may be null in tests): its child "Background" is the
  // dark background and "Text" the label that shows the log.
  DebugSystem(const Settings& settings, engine::Node* panel);
  ~DebugSystem();
  DebugSystem(const DebugSystem&) = delete;
  DebugSystem& operator=(const DebugSystem&) = delete;
  bool IsInstance() const { return Instance == this; }

  void Print(const std::string& text, bool variant = false);
  void ClearDebug();

  const std::string& Text() const { return debugText_; }
  int DebugLines() const { return debugLines; }

  bool activate;
  bool printVariant;
  bool showCompleteLog;
  int debugLines = 0;
  int maxDebugLines;
  bool mirrorToStderr;

 private:
  void Show();
  engine::Node* debugObject_;
  std::string debugText_;
};

// Prints through the live debug log, if there is one.
void Log(const std::string& text);

}  // namespace Marivo
