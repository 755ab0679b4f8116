#pragma once
// What the consent window remembers between launches: whether the question is settled.
// The saved state implements it; the window never spells a key.

namespace Marivo {

class ConsentRecord {
 public:
  virtual ~ConsentRecord() = default;
  virtual bool ConsentSettled() const = 0;
  // Stored and saved at once.
  virtual void StoreConsentSettled() = 0;
};

}  // namespace Marivo
