#pragma once
// The safe MS-NRBF reader. It reads a stream into a plain table of objects of the seven
// message classes and refuses everything else: other classes, libraries, members, types
// and record kinds. Every length is checked against the bytes that remain before anything
// is allocated, and nothing is ever created for a class outside the messages.
//
// Reading is in two steps: ReadStream checks the records and builds the table; the
// message records then walk it from the root (see message_reader.h), which finds
// references to nothing, cycles and objects of the wrong class.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "game/online/codec/decode_result.h"
#include "game/online/codec/message_limits.h"
#include "game/online/codec/message_schema.h"

namespace Marivo::nrbf {

// One member value or array element as it stood in the stream.
struct Value {
  enum class Tag : uint8_t { Int32, Byte, Null, Reference };
  Tag tag = Tag::Null;
  int32_t number = 0;  // the value of Int32 and Byte, the object id of Reference
};

struct Object {
  enum class Kind : uint8_t { Class, ByteArray, Int32Array, RowColArray };
  Kind kind = Kind::Class;
  ClassId cls = ClassId::PacketData;  // for Kind::Class
  size_t offset = 0;                  // where its record starts, for error messages
  std::vector<Value> values;          // members in schema order, or RowCol array elements
  std::vector<uint8_t> bytes;         // Kind::ByteArray
  std::vector<int32_t> ints;          // Kind::Int32Array
};

struct Graph {
  int32_t rootId = 0;
  std::map<int32_t, Object> objects;  // inline objects too, under their own ids
};

// Streams longer than this, and lengths in them beyond it, are refused: no message may
// be larger than what one reliable send carries.
inline constexpr size_t kMaxStreamSize = static_cast<size_t>(MAX_RELIABLE_DATA_SIZE);

Decoded<Graph> ReadStream(std::span<const uint8_t> bytes);

}  // namespace Marivo::nrbf
