#pragma once
// What a decode of an online message returns: the record, or one error that names the
// fault. Nothing in the codec throws; a caller that drops bad messages only has to look
// at the result.

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Marivo {

enum class DecodeErrorKind {
  NullInput,          // argument error: there are no bytes at all (a null data_)
  PastEnd,            // a record, string, length or count runs past the end of the bytes
  OverLimit,          // the stream, or a length in it, is beyond the message size limit
  BadHeader,          // no serialization header first, or a version we do not read
  UnexpectedRecord,   // a record kind these messages never use, or one out of place
  UnknownLibrary,     // a library other than this game's, or one never declared
  UnknownClass,       // a class that is not one of the message classes
  UnknownMember,      // a member list that is not exactly the class's own
  WrongType,          // a member, array or element of another type than the class says
  BadValue,           // an id, count or length that no valid stream holds (zero, negative)
  DuplicateId,        // two objects, or two libraries, with one id
  DanglingReference,  // a reference, root or metadata id that names nothing
  Cycle,              // an object that (through its members) contains itself
  NullMember,         // a member or element that must be present is null
  WrongRoot,          // the root object is another record than the one asked for
  TrailingBytes,      // bytes after the message end
  MalformedFleet,     // fleet codes that are not ten ships following the fleet rules
  MalformedLoadout,   // a power-up slot that holds no attack type
};

// The kind's name as written in logs ("UnknownClass").
std::string_view DecodeErrorKindName(DecodeErrorKind kind);

struct DecodeError {
  DecodeErrorKind kind;
  std::string message;  // one line naming the fault, with the byte offset where it has one
};

// A decoded value or the error that stopped the decode.
template <typename T>
class Decoded {
 public:
  Decoded(T value) : state_(std::in_place_index<0>, std::move(value)) {}            // NOLINT: implicit on purpose
  Decoded(DecodeError error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool HasValue() const { return state_.index() == 0; }
  explicit operator bool() const { return HasValue(); }

  const T& Value() const& {
    assert(HasValue());
    return std::get<0>(state_);
  }
  T&& Value() && {
    assert(HasValue());
    return std::get<0>(std::move(state_));
  }
  const DecodeError& Error() const {
    assert(!HasValue());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, DecodeError> state_;
};

}  // namespace Marivo
