#pragma once
// What the consent window remembers between launches: whether the question is settled,
// and the player's answer. The saved state implements it; the consent window (analytics/)
// is handed it and never spells a key.

#include <optional>

namespace Marivo {

class ConsentRecord {
 public:
  virtual ~ConsentRecord() = default;
  virtual bool ConsentSettled() const = 0;
  // Stored and saved at once.
  virtual void StoreConsentSettled() = 0;
  // The answer: accepted or refused (closing the notice refuses); none before one is given.
  virtual std::optional<bool> ConsentAnswer() const = 0;
  // Settles the question with this answer; stored and saved at once.
  virtual void StoreConsentAnswer(bool accepted) = 0;
};

}  // namespace Marivo
