#pragma once
// The one text table of the run, shared by every label and dialog.

#include <memory>
#include <string>

#include "game/text/data_fault.h"
#include "game/text/texts.h"

namespace engine {
class Resources;
}

namespace Marivo {

class GameTextsContainer {
 public:
  // The live container; null when there is none.
  static inline GameTextsContainer* Instance = nullptr;

  // Becomes the instance holding `texts`. While another container is the instance this
  // one stays inert (IsInstance() false) and the first one's table stays in use.
  explicit GameTextsContainer(Texts texts);
  ~GameTextsContainer();
  GameTextsContainer(const GameTextsContainer&) = delete;
  GameTextsContainer& operator=(const GameTextsContainer&) = delete;

  bool IsInstance() const { return Instance == this; }

  // The container of the text resource `textsFile`. When an instance exists already the
  // resource is not read and the result is inert. Null when the resource is missing or
  // breaks the table's rules; `faults` then says why.
  static std::unique_ptr<GameTextsContainer> Create(const engine::Resources& resources, const std::string& textsFile,
                                                    DataFaults& faults);

  Texts texts_;
};

}  // namespace Marivo
