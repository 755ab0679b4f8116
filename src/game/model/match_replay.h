#pragma once
// Replaying a record: its commands applied in order to a fresh model built from its
// start. A replay fails at the first command whose result differs from the recorded one
// (or that the model refuses), naming it.

#include <memory>
#include <string>

#include "game/model/match_model.h"
#include "game/model/match_record.h"

namespace Marivo {

struct Replayed {
  std::unique_ptr<MatchModel> model;  // as it stands after the last command replayed
  std::string error;                  // empty when every result was reproduced
  bool Reproduced() const { return model && error.empty(); }
};

Replayed Replay(const MatchRecord& record);

}  // namespace Marivo
