// AccountService and ScoreService over the stores of this host: the store answers while
// the call runs, and a StorageError becomes the answer's error.

#include "storage.h"

namespace marivo_server {

namespace {

template <class T, class F>
void Answer(const Then<T>& then, F&& call) {
  Stored<T> answer;
  try {
    answer.value = call();
  } catch (const StorageError& e) {
    answer.error = e.what();
  }
  then(std::move(answer));
}

class ImmediateAccounts final : public AccountService {
 public:
  explicit ImmediateAccounts(std::unique_ptr<AccountStore> store) : store_(std::move(store)) {}
  void Create(const AccountRecord& account, Then<bool> then) override {
    Answer(then, [&] { return store_->Create(account); });
  }
  void Find(const std::string& id, Then<std::optional<AccountRecord>> then) override {
    Answer(then, [&] { return store_->Find(id); });
  }
  void Rename(const std::string& id, const std::string& name, Then<bool> then) override {
    Answer(then, [&] {
      store_->Rename(id, name);
      return true;
    });
  }

 private:
  std::unique_ptr<AccountStore> store_;
};

class ImmediateScores final : public ScoreService {
 public:
  explicit ImmediateScores(std::unique_ptr<LeaderboardStore> store) : store_(std::move(store)) {}
  void Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise,
              Then<Reported> then) override {
    Answer(then, [&] { return store_->Report(board, account, score, maxRaise); });
  }
  void Load(const std::string& board, const std::string& account, Then<Standing> then) override {
    Answer(then, [&] { return Standing{store_->Load(board, account), store_->Rank(board, account)}; });
  }
  void Top(const std::string& board, int count, Then<std::vector<ScoreEntry>> then) override {
    Answer(then, [&] { return store_->Top(board, count); });
  }

 private:
  std::unique_ptr<LeaderboardStore> store_;
};

}  // namespace

std::unique_ptr<AccountService> AnswerAtOnce(std::unique_ptr<AccountStore> store) {
  return std::make_unique<ImmediateAccounts>(std::move(store));
}

std::unique_ptr<ScoreService> AnswerAtOnce(std::unique_ptr<LeaderboardStore> store) {
  return std::make_unique<ImmediateScores>(std::move(store));
}

}  // namespace marivo_server
