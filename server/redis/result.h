#pragma once
// What an asynchronous store call hands its callback: a value, or why there is none.

#include <functional>
#include <string>

namespace marivo_server::redis {

template <class T>
struct Result {
  T value{};
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
  static Result Failed(std::string why) { return {T{}, std::move(why)}; }
};

template <class T>
using Done = std::function<void(Result<T>)>;

}  // namespace marivo_server::redis
