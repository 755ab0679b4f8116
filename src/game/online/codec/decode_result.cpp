#include "game/online/codec/decode_result.h"

namespace Marivo {

std::string_view DecodeErrorKindName(DecodeErrorKind kind) {
  switch (kind) {
    case DecodeErrorKind::NullInput:
      return "NullInput";
    case DecodeErrorKind::PastEnd:
      return "PastEnd";
    case DecodeErrorKind::OverLimit:
      return "OverLimit";
    case DecodeErrorKind::BadHeader:
      return "BadHeader";
    case DecodeErrorKind::UnexpectedRecord:
      return "UnexpectedRecord";
    case DecodeErrorKind::UnknownLibrary:
      return "UnknownLibrary";
    case DecodeErrorKind::UnknownClass:
      return "UnknownClass";
    case DecodeErrorKind::UnknownMember:
      return "UnknownMember";
    case DecodeErrorKind::WrongType:
      return "WrongType";
    case DecodeErrorKind::BadValue:
      return "BadValue";
    case DecodeErrorKind::DuplicateId:
      return "DuplicateId";
    case DecodeErrorKind::DanglingReference:
      return "DanglingReference";
    case DecodeErrorKind::Cycle:
      return "Cycle";
    case DecodeErrorKind::NullMember:
      return "NullMember";
    case DecodeErrorKind::WrongRoot:
      return "WrongRoot";
    case DecodeErrorKind::TrailingBytes:
      return "TrailingBytes";
    case DecodeErrorKind::MalformedFleet:
      return "MalformedFleet";
    case DecodeErrorKind::MalformedLoadout:
      return "MalformedLoadout";
  }
  return "Unknown";
}

}  // namespace Marivo
