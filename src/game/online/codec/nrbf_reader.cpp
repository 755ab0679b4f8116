#include "game/online/codec/nrbf_reader.h"

#include <algorithm>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Marivo::nrbf {

namespace {

// Our classes nest at most four deep (an attack, its information, its array, a square);
// anything deeper is not one of our streams.
constexpr int kMaxNesting = 6;

// The most members any of the classes has (MatchInfo_Packet).
constexpr size_t kMaxMembers = 4;

// Network text goes into log lines: keep it short and printable.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 60)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  if (text.size() > 60) out += "...";
  return out;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

bool IsArray(MemberKind kind) {
  return kind == MemberKind::ByteArray || kind == MemberKind::Int32Array || kind == MemberKind::RowColArray;
}

Object::Kind ArrayKindOf(MemberKind kind) {
  switch (kind) {
    case MemberKind::ByteArray:
      return Object::Kind::ByteArray;
    case MemberKind::Int32Array:
      return Object::Kind::Int32Array;
    default:
      return Object::Kind::RowColArray;
  }
}

std::string_view ArrayKindText(Object::Kind kind) {
  switch (kind) {
    case Object::Kind::ByteArray:
      return "a Byte array";
    case Object::Kind::Int32Array:
      return "an Int32 array";
    default:
      return "a RowCol array";
  }
}

// A place a value goes: a member of a class, or an element of an array of RowCol objects.
struct Slot {
  std::string_view owner;
  const MemberSchema& member;
  std::string Text() const { return std::string(owner) + "." + std::string(member.name); }
};

// Where an object or array record stands, for error messages: in a slot, or on its own.
std::string Where(const Slot* slot) { return slot != nullptr ? slot->Text() : "the stream"; }

constexpr MemberSchema kRowColElement = {"element", MemberKind::Object, ClassId::RowCol};

// What a class record says about its class: which members carry their values as records
// (declared as Object) rather than as bare bytes. A record without member types leaves the
// types to the class itself, so its primitive members are bare bytes, as the format wants
// for every member whose type is a primitive one.
//
// Members are bound by name, as the format does: a writer may list them in any order.
// `order[i]` is the class's own index of the i-th member the record lists; `boxed` is
// kept by the class's own index.
struct Metadata {
  ClassId cls;
  std::array<bool, kMaxMembers> boxed{};
  std::array<uint8_t, kMaxMembers> order{};
};

class Parser {
 public:
  explicit Parser(std::span<const uint8_t> in) : in_(in) {}

  Decoded<Graph> Run() {
    if (in_.size() > kMaxStreamSize) {
      return DecodeError{DecodeErrorKind::OverLimit, "the stream is " + std::to_string(in_.size()) +
                                                         " bytes, beyond the " + std::to_string(kMaxStreamSize) +
                                                         "-byte message limit"};
    }
    if (!ReadHeader() || !ReadRecords() || !CheckEnd()) return *error_;
    return std::move(graph_);
  }

 private:
  // ---- errors and raw reads ----

  bool Fail(DecodeErrorKind kind, const std::string& message) {
    if (!error_) error_ = DecodeError{kind, message + " at byte " + std::to_string(at_)};
    return false;
  }

  size_t Remaining() const { return in_.size() - pos_; }

  bool Need(size_t count, std::string_view what) {
    if (count <= Remaining()) return true;
    at_ = pos_;
    return Fail(DecodeErrorKind::PastEnd, std::string(what) + " runs past the end of the bytes");
  }

  bool ReadU8(uint8_t& out, std::string_view what) {
    if (!Need(1, what)) return false;
    at_ = pos_;
    out = in_[pos_++];
    return true;
  }

  bool ReadI32(int32_t& out, std::string_view what) {
    if (!Need(4, what)) return false;
    at_ = pos_;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    out = static_cast<int32_t>(bits);
    return true;
  }

  // A length-prefixed string: its byte length in 7-bit groups (at most five, low first).
  bool ReadString(std::string_view& out, std::string_view what) {
    const size_t start = pos_;
    uint32_t length = 0;
    for (int group = 0;; ++group) {
      uint8_t byte = 0;
      if (!ReadU8(byte, what)) return false;
      if (group == 4 && byte > 0x07) {
        at_ = start;
        return Fail(DecodeErrorKind::BadValue, std::string(what) + " has a length that is not a 31-bit number");
      }
      length |= static_cast<uint32_t>(byte & 0x7F) << (7 * group);
      if ((byte & 0x80) == 0) break;
    }
    if (!Need(length, what)) return false;
    at_ = start;
    out = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), length);
    pos_ += length;
    return true;
  }

  // ---- ids and libraries ----

  // Class objects may have negative ids (the formatter gives them to objects written
  // inline, which nothing refers to); arrays, libraries and references are positive.
  bool ClaimId(int32_t id, std::string_view what, bool positive) {
    if (id == 0 || (positive && id < 0)) {
      return Fail(DecodeErrorKind::BadValue,
                  std::string(what) + " has id " + std::to_string(id) + (positive ? ", not a positive number" : ""));
    }
    if (!ids_.insert(id).second) {
      return Fail(DecodeErrorKind::DuplicateId, "two objects have id " + std::to_string(id));
    }
    return true;
  }

  bool ReadLibrary() {
    int32_t id = 0;
    std::string_view name;
    if (!ReadI32(id, "library id")) return false;
    if (id <= 0) {
      return Fail(DecodeErrorKind::BadValue, "a library has id " + std::to_string(id) + ", not a positive number");
    }
    if (!ReadString(name, "library name")) return false;
    if (name != kLibraryName) {
      return Fail(DecodeErrorKind::UnknownLibrary, "library " + Quoted(name) + " is not this game's");
    }
    if (!libraries_.insert(id).second) {
      return Fail(DecodeErrorKind::DuplicateId, "two libraries have id " + std::to_string(id));
    }
    return true;
  }

  // A library id that an earlier library record declared. Error texts are only put
  // together on failure: the good path of a decode builds no strings.
  bool ReadLibraryRef(std::string_view who, std::string_view name = {}) {
    int32_t id = 0;
    if (!ReadI32(id, "library id")) return false;
    if (libraries_.count(id) != 0) return true;
    return Fail(DecodeErrorKind::UnknownLibrary, std::string(who) + std::string(name) + " names library " +
                                                     std::to_string(id) +
                                                     ", which the stream has not declared before it");
  }

  // ---- the stream ----

  bool ReadHeader() {
    uint8_t record = 0;
    if (!ReadU8(record, "the serialization header")) return false;
    if (record != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      return Fail(DecodeErrorKind::BadHeader, "the stream starts with a " + std::string(RecordTypeName(record)) +
                                                  " record instead of a serialization header");
    }
    int32_t headerId = 0, major = 0, minor = 0;
    if (!ReadI32(graph_.rootId, "the serialization header") || !ReadI32(headerId, "the serialization header") ||
        !ReadI32(major, "the serialization header") || !ReadI32(minor, "the serialization header")) {
      return false;
    }
    if (major != kMajorVersion || minor != kMinorVersion) {
      return Fail(DecodeErrorKind::BadHeader,
                  "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }
    if (graph_.rootId == 0) return Fail(DecodeErrorKind::BadValue, "the header names no root object (id 0)");
    return true;
  }

  bool ReadRecords() {
    for (;;) {
      const size_t start = pos_;
      if (Remaining() == 0) {
        at_ = pos_;
        return Fail(DecodeErrorKind::PastEnd, "the stream ends before its message end");
      }
      uint8_t record = 0;
      ReadU8(record, "a record");
      int32_t id = 0;
      bool ok = false;
      switch (static_cast<RecordType>(record)) {
        case RecordType::MessageEnd:
          return true;
        case RecordType::BinaryLibrary:
          ok = ReadLibrary();
          break;
        case RecordType::ClassWithId:
        case RecordType::ClassWithMembers:
        case RecordType::ClassWithMembersAndTypes:
          ok = ReadClassRecord(record, start, std::nullopt, nullptr, 0, id);
          break;
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::BinaryArray:
          ok = ReadArray(record, start, std::nullopt, nullptr, 0, id);
          break;
        default:
          ok = RejectRecord(record, "the stream");
          break;
      }
      if (!ok) return false;
    }
  }

  bool CheckEnd() {
    at_ = pos_;
    if (Remaining() != 0) {
      return Fail(DecodeErrorKind::TrailingBytes, std::to_string(Remaining()) + " bytes follow the message end");
    }
    if (graph_.objects.count(graph_.rootId) == 0) {
      at_ = 1;
      return Fail(DecodeErrorKind::DanglingReference,
                  "the header names root object " + std::to_string(graph_.rootId) + ", which is not in the stream");
    }
    return true;
  }

  bool RejectRecord(uint8_t record, std::string_view where) {
    const std::string name = std::to_string(record) + " (" + std::string(RecordTypeName(record)) + ")";
    const std::string in = " in " + std::string(where);
    switch (static_cast<RecordType>(record)) {
      case RecordType::SerializedStreamHeader:
        return Fail(DecodeErrorKind::UnexpectedRecord, "a second serialization header" + in);
      case RecordType::SystemClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
        return Fail(DecodeErrorKind::UnexpectedRecord,
                    "record kind " + name + in + ": a system-library class, and these classes are in this game's");
      case RecordType::BinaryObjectString:
      case RecordType::ArraySingleString:
        return Fail(DecodeErrorKind::UnexpectedRecord,
                    "record kind " + name + in + ": no member of these messages holds a string");
      default:
        return Fail(DecodeErrorKind::UnexpectedRecord, "record kind " + name + in + " is not used by these messages");
    }
  }

  // ---- class records ----

  bool ReadClassRecord(uint8_t record, size_t start, std::optional<ClassId> expected, const Slot* where, int depth,
                       int32_t& idOut) {
    if (depth > kMaxNesting) return Fail(DecodeErrorKind::UnexpectedRecord, "objects nest too deeply");
    int32_t id = 0;
    Metadata metadata{};
    if (!ReadI32(id, "object id")) return false;
    if (record == static_cast<uint8_t>(RecordType::ClassWithId)) {
      int32_t metadataId = 0;
      if (!ReadI32(metadataId, "metadata id")) return false;
      const auto found = metadata_.find(metadataId);
      if (found == metadata_.end()) {
        return Fail(DecodeErrorKind::DanglingReference, "object " + std::to_string(id) +
                                                            " takes its class from object " +
                                                            std::to_string(metadataId) + ", which has not been read");
      }
      metadata = found->second;
      if (!CheckClass(metadata.cls, expected, where) || !ClaimId(id, "an object", false)) return false;
    } else {
      std::string_view name;
      if (!ReadString(name, "class name")) return false;
      const std::optional<ClassId> known = FindClass(name);
      if (!known) {
        return Fail(DecodeErrorKind::UnknownClass, "class " + Quoted(name) + " is not one of the message classes");
      }
      metadata.cls = *known;
      if (!CheckClass(metadata.cls, expected, where) || !ClaimId(id, "an object", false) ||
          !ReadMemberNames(metadata)) {
        return false;
      }
      if (record == static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes) && !ReadMemberTypes(metadata)) {
        return false;
      }
      if (!ReadLibraryRef("class ", Schema(metadata.cls).name)) return false;
    }
    metadata_.emplace(id, metadata);

    Object object;
    object.kind = Object::Kind::Class;
    object.cls = metadata.cls;
    object.offset = start;
    if (!ReadMembers(object, metadata, depth)) return false;
    graph_.objects.emplace(id, std::move(object));
    idOut = id;
    return true;
  }

  bool CheckClass(ClassId cls, std::optional<ClassId> expected, const Slot* where) {
    if (!expected || cls == *expected) return true;
    return Fail(DecodeErrorKind::WrongType, Where(where) + " holds " + WithArticle(Schema(cls).name) +
                                                " object where " + WithArticle(Schema(*expected).name) + " belongs");
  }

  // The member names, in whatever order the writer chose; each of the class's members
  // exactly once. Refused: a name the class lacks, a name listed twice, a member missing.
  bool ReadMemberNames(Metadata& metadata) {
    const ClassSchema& schema = Schema(metadata.cls);
    const std::string cls(schema.name);
    const size_t members = schema.members.size();
    int32_t count = 0;
    if (!ReadI32(count, "member count")) return false;
    if (count < 0) return Fail(DecodeErrorKind::UnknownMember, "class " + cls + " has " + std::to_string(count) + " members");
    // More names than members: an unknown or repeated one comes within members + 1 names.
    const size_t listed = std::min(static_cast<size_t>(count), members + 1);
    std::array<bool, kMaxMembers> seen{};
    for (size_t i = 0; i < listed; ++i) {
      std::string_view name;
      if (!ReadString(name, "member name")) return false;
      size_t index = 0;
      while (index < members && schema.members[index].name != name) ++index;
      if (index == members) {
        return Fail(DecodeErrorKind::UnknownMember, "class " + cls + " has no member " + Quoted(name));
      }
      if (seen[index]) {
        return Fail(DecodeErrorKind::UnknownMember, "class " + cls + " lists the member " + Quoted(name) + " twice");
      }
      seen[index] = true;
      metadata.order[i] = static_cast<uint8_t>(index);
    }
    for (size_t index = 0; index < members; ++index) {
      if (!seen[index]) {
        return Fail(DecodeErrorKind::UnknownMember,
                    "class " + cls + " lacks the member '" + std::string(schema.members[index].name) + "'");
      }
    }
    return true;
  }

  // Each member is declared with its own type or as Object; a member declared as Object
  // carries its value as a record (a typed primitive, a reference, an object or array
  // written inline, a null).
  bool ReadMemberTypes(Metadata& metadata) {
    const ClassSchema& schema = Schema(metadata.cls);
    // Both lists follow the record's own order of members.
    for (size_t i = 0; i < schema.members.size(); ++i) {
      const size_t index = metadata.order[i];
      const MemberSchema& member = schema.members[index];
      uint8_t declared = 0;
      if (!ReadU8(declared, "member type")) return false;
      const auto wanted = static_cast<uint8_t>(DeclaredBinaryType(member.kind));
      metadata.boxed[index] = declared == static_cast<uint8_t>(BinaryType::Object);
      if (declared != wanted && !metadata.boxed[index]) {
        return Fail(DecodeErrorKind::WrongType, Slot{schema.name, member}.Text() + " is declared as " +
                                                    std::string(BinaryTypeName(declared)) + " instead of " +
                                                    std::string(BinaryTypeName(wanted)));
      }
    }
    for (size_t i = 0; i < schema.members.size(); ++i) {
      const size_t index = metadata.order[i];
      const MemberSchema& member = schema.members[index];
      if (metadata.boxed[index]) continue;  // Object has no further type information
      const Slot slot{schema.name, member};
      if (DeclaredBinaryType(member.kind) == BinaryType::Class) {
        std::string_view typeName;
        if (!ReadString(typeName, "member type name")) return false;
        if (typeName != ClassTypeName(member)) {
          return Fail(DecodeErrorKind::WrongType, slot.Text() + " is declared as " + Quoted(typeName) +
                                                      " instead of '" + std::string(ClassTypeName(member)) + "'");
        }
        if (!ReadLibraryRef("the type of ", slot.Text())) return false;
      } else if (!ReadPrimitiveType(PrimitiveOf(member.kind), slot, " is declared with ")) {
        return false;
      }
    }
    return true;
  }

  // A primitive type code that must be `wanted`, for `slot`; `verb` joins them in the error.
  bool ReadPrimitiveType(PrimitiveType wanted, const Slot& slot, std::string_view verb) {
    uint8_t primitive = 0;
    if (!ReadU8(primitive, "primitive type")) return false;
    if (primitive == static_cast<uint8_t>(wanted)) return true;
    return Fail(DecodeErrorKind::WrongType, slot.Text() + std::string(verb) +
                                                std::string(PrimitiveTypeName(primitive)) + " instead of " +
                                                std::string(PrimitiveTypeName(static_cast<uint8_t>(wanted))));
  }

  // The values come in the record's order of members; they are kept in the class's.
  bool ReadMembers(Object& object, const Metadata& metadata, int depth) {
    const ClassSchema& schema = Schema(object.cls);
    const size_t count = schema.members.size();
    object.values.assign(count, Value{});
    size_t read = 0;
    while (read < count) {
      const size_t index = metadata.order[read];
      const Slot slot{schema.name, schema.members[index]};
      Value value;
      int32_t run = 1;
      if (!ReadValue(slot, metadata.boxed[index], depth, value, run)) return false;
      if (static_cast<size_t>(run) > count - read) {
        return Fail(DecodeErrorKind::BadValue, "a run of " + std::to_string(run) + " nulls is longer than the " +
                                                   std::to_string(count - read) + " members left in " +
                                                   std::string(schema.name));
      }
      for (int32_t k = 0; k < run; ++k) {
        const size_t covered = metadata.order[read + static_cast<size_t>(k)];
        const MemberSchema& member = schema.members[covered];
        if (value.tag == Value::Tag::Null && IsPrimitive(member.kind)) {
          return Fail(DecodeErrorKind::WrongType, Slot{schema.name, member}.Text() + " is null where " +
                                                      std::string(MemberKindText(member.kind)) + " belongs");
        }
        object.values[covered] = value;
      }
      read += static_cast<size_t>(run);
    }
    return true;
  }

  bool ReadPrimitive(MemberKind kind, Value& out) {
    if (kind == MemberKind::Byte) {
      uint8_t byte = 0;
      if (!ReadU8(byte, "a Byte value")) return false;
      out = Value{Value::Tag::Byte, byte};
      return true;
    }
    int32_t number = 0;
    if (!ReadI32(number, "an Int32 value")) return false;
    out = Value{Value::Tag::Int32, number};
    return true;
  }

  bool NotPrimitive(const Slot& slot, std::string_view found) {
    if (!IsPrimitive(slot.member.kind)) return true;
    return Fail(DecodeErrorKind::WrongType, slot.Text() + " holds " + std::string(found) + " where " +
                                                std::string(MemberKindText(slot.member.kind)) + " belongs");
  }

  // One member value or array element. A primitive member is its bare bytes unless it was
  // declared as Object (`boxed`); every other value is a record. A null record may stand
  // for a run of nulls: `run` is how many slots it fills.
  bool ReadValue(const Slot& slot, bool boxed, int depth, Value& out, int32_t& run) {
    const MemberKind kind = slot.member.kind;
    run = 1;
    if (!boxed && IsPrimitive(kind)) return ReadPrimitive(kind, out);
    for (;;) {
      const size_t start = pos_;
      if (Remaining() == 0) return Need(1, "the value of " + slot.Text());
      uint8_t record = 0;
      ReadU8(record, "a value");
      int32_t id = 0;
      switch (static_cast<RecordType>(record)) {
        case RecordType::BinaryLibrary:
          if (!ReadLibrary()) return false;
          continue;  // a library record may precede the value it is needed for
        case RecordType::MemberPrimitiveTyped:
          if (!IsPrimitive(kind)) {
            return Fail(DecodeErrorKind::WrongType, slot.Text() + " holds a primitive value where " +
                                                        std::string(MemberKindText(kind)) + " belongs");
          }
          if (!ReadPrimitiveType(PrimitiveOf(kind), slot, " holds a typed ")) return false;
          return ReadPrimitive(kind, out);
        case RecordType::MemberReference:
          if (!NotPrimitive(slot, "a reference") || !ReadI32(id, "reference")) return false;
          if (id <= 0) {
            return Fail(DecodeErrorKind::BadValue,
                        slot.Text() + " refers to id " + std::to_string(id) + ", not a positive number");
          }
          out = Value{Value::Tag::Reference, id};
          return true;
        case RecordType::ObjectNull:
          if (!NotPrimitive(slot, "a null")) return false;
          out = Value{Value::Tag::Null, 0};
          return true;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple:
          if (!NotPrimitive(slot, "a null")) return false;
          if (record == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
            uint8_t count = 0;
            if (!ReadU8(count, "null count")) return false;
            run = count;
          } else if (!ReadI32(run, "null count")) {
            return false;
          }
          if (run <= 0) return Fail(DecodeErrorKind::BadValue, "a run of " + std::to_string(run) + " nulls");
          out = Value{Value::Tag::Null, 0};
          return true;
        case RecordType::ClassWithId:
        case RecordType::ClassWithMembers:
        case RecordType::ClassWithMembersAndTypes:
          if (kind != MemberKind::Object) {
            return Fail(DecodeErrorKind::WrongType,
                        slot.Text() + " holds an object where " + std::string(MemberKindText(kind)) + " belongs");
          }
          if (!ReadClassRecord(record, start, slot.member.objectClass, &slot, depth + 1, id)) return false;
          out = Value{Value::Tag::Reference, id};
          return true;
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::BinaryArray:
          if (!IsArray(kind)) {
            return Fail(DecodeErrorKind::WrongType,
                        slot.Text() + " holds an array where " + std::string(MemberKindText(kind)) + " belongs");
          }
          if (!ReadArray(record, start, ArrayKindOf(kind), &slot, depth + 1, id)) return false;
          out = Value{Value::Tag::Reference, id};
          return true;
        default:
          return RejectRecord(record, slot.Text());
      }
    }
  }

  // ---- arrays ----

  bool ReadArrayLength(int32_t& length) {
    if (!ReadI32(length, "array length")) return false;
    if (length < 0) return Fail(DecodeErrorKind::BadValue, "array length " + std::to_string(length) + " is negative");
    if (static_cast<size_t>(length) > kMaxStreamSize) {
      return Fail(DecodeErrorKind::OverLimit, "array length " + std::to_string(length) + " is beyond the " +
                                                  std::to_string(kMaxStreamSize) + "-byte message limit");
    }
    return true;
  }

  // How an array's elements are stored: bare bytes of one primitive type, or records that
  // stand for RowCol objects.
  enum class Elements : uint8_t { Bytes, Int32s, Objects };

  // Any of the three array records that may hold one of the messages' arrays: a Byte or
  // Int32 array (ArraySinglePrimitive, or BinaryArray of that primitive type) or the RowCol
  // array (BinaryArray of RowCol, or of Object, or ArraySingleObject; its elements must be
  // RowCol objects either way). `expected` is the kind the member holding it wants.
  bool ReadArray(uint8_t record, size_t start, std::optional<Object::Kind> expected, const Slot* where, int depth,
                 int32_t& idOut) {
    if (depth > kMaxNesting) return Fail(DecodeErrorKind::UnexpectedRecord, "objects nest too deeply");
    int32_t id = 0, length = 0;
    if (!ReadI32(id, "array id") || !ClaimId(id, "an array", true)) return false;
    Elements elements = Elements::Objects;
    switch (static_cast<RecordType>(record)) {
      case RecordType::ArraySinglePrimitive:
        if (!ReadArrayLength(length) || !ReadElementPrimitive(elements)) return false;
        break;
      case RecordType::ArraySingleObject:
        if (!ReadArrayLength(length)) return false;
        break;
      default:
        if (!ReadBinaryArrayHead(length, elements)) return false;
        break;
    }

    Object object;
    object.offset = start;
    object.kind = elements == Elements::Bytes    ? Object::Kind::ByteArray
                  : elements == Elements::Int32s ? Object::Kind::Int32Array
                                                 : Object::Kind::RowColArray;
    if (expected && object.kind != *expected) {
      return Fail(DecodeErrorKind::WrongType, Where(where) + " holds " + std::string(ArrayKindText(object.kind)) +
                                                  " where " + std::string(ArrayKindText(*expected)) + " belongs");
    }
    const auto count = static_cast<size_t>(length);
    if (elements == Elements::Bytes) {
      if (count > Remaining() && !Need(count, "a Byte array of " + std::to_string(count) + " elements")) return false;
      object.bytes.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                          in_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
      pos_ += count;
    } else if (elements == Elements::Int32s) {
      if (count * 4 > Remaining() && !Need(count * 4, "an Int32 array of " + std::to_string(count) + " elements")) {
        return false;
      }
      object.ints.resize(count);
      for (int32_t& number : object.ints) ReadI32(number, "an Int32 element");
    } else if (!ReadObjectElements(object, count, depth)) {
      return false;
    }
    graph_.objects.emplace(id, std::move(object));
    idOut = id;
    return true;
  }

  bool ReadElementPrimitive(Elements& elements) {
    uint8_t primitive = 0;
    if (!ReadU8(primitive, "array element type")) return false;
    if (primitive == static_cast<uint8_t>(PrimitiveType::Byte)) {
      elements = Elements::Bytes;
    } else if (primitive == static_cast<uint8_t>(PrimitiveType::Int32)) {
      elements = Elements::Int32s;
    } else {
      return Fail(DecodeErrorKind::WrongType, "an array of " + std::string(PrimitiveTypeName(primitive)) +
                                                  "; the messages hold Byte and Int32 arrays only");
    }
    return true;
  }

  // The general array record: one dimension starting at 0 (with or without a lower bound
  // written), of Byte, Int32, RowCol or Object elements.
  bool ReadBinaryArrayHead(int32_t& length, Elements& elements) {
    uint8_t shape = 0, elementType = 0;
    int32_t rank = 0;
    if (!ReadU8(shape, "array shape")) return false;
    const bool offset = shape == static_cast<uint8_t>(BinaryArrayType::SingleOffset);
    if (shape != static_cast<uint8_t>(BinaryArrayType::Single) && !offset) {
      return Fail(DecodeErrorKind::WrongType,
                  "an array of shape " + std::to_string(shape) + "; the messages' arrays are single-dimensional");
    }
    if (!ReadI32(rank, "array rank")) return false;
    if (rank != 1) {
      return Fail(DecodeErrorKind::WrongType,
                  "an array of rank " + std::to_string(rank) + "; the messages' arrays are single-dimensional");
    }
    if (!ReadArrayLength(length)) return false;
    if (offset) {
      int32_t lowerBound = 0;
      if (!ReadI32(lowerBound, "array lower bound")) return false;
      if (lowerBound != 0) {
        return Fail(DecodeErrorKind::WrongType, "an array whose indices start at " + std::to_string(lowerBound) +
                                                    "; the messages' arrays start at 0");
      }
    }
    if (!ReadU8(elementType, "array element type")) return false;
    switch (static_cast<BinaryType>(elementType)) {
      case BinaryType::Primitive:
        return ReadElementPrimitive(elements);
      case BinaryType::Object:
        elements = Elements::Objects;
        return true;
      case BinaryType::Class: {
        std::string_view typeName;
        if (!ReadString(typeName, "array element class")) return false;
        if (typeName != Schema(ClassId::RowCol).name) {
          return Fail(DecodeErrorKind::WrongType,
                      "an array of " + Quoted(typeName) + " elements; only RowCol objects go in an array of objects");
        }
        elements = Elements::Objects;
        return ReadLibraryRef("the RowCol array");
      }
      default:
        return Fail(DecodeErrorKind::WrongType, "an array of " + std::string(BinaryTypeName(elementType)) +
                                                    " elements; the messages' arrays hold Byte, Int32 or RowCol");
    }
  }

  bool ReadObjectElements(Object& object, size_t count, int depth) {
    const Slot slot{"RowCol[]", kRowColElement};
    while (object.values.size() < count) {
      Value value;
      int32_t run = 1;
      if (!ReadValue(slot, true, depth, value, run)) return false;
      if (static_cast<size_t>(run) > count - object.values.size()) {
        return Fail(DecodeErrorKind::BadValue, "a run of " + std::to_string(run) + " nulls is longer than the " +
                                                   std::to_string(count - object.values.size()) +
                                                   " elements left in the RowCol array");
      }
      // A null element is read like any other, but a square must be a square; refused
      // here rather than when the graph is walked, so that a five-byte run of nulls
      // cannot make the reader hold a thousand empty elements.
      if (value.tag == Value::Tag::Null) {
        return Fail(DecodeErrorKind::NullMember,
                    "RowCol array element " + std::to_string(object.values.size()) + " is null");
      }
      object.values.push_back(value);
    }
    return true;
  }

  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  size_t at_ = 0;  // where the field being read starts, for error messages
  std::optional<DecodeError> error_;
  Graph graph_;
  std::map<int32_t, Metadata> metadata_;
  std::set<int32_t> ids_;
  std::set<int32_t> libraries_;
};

}  // namespace

Decoded<Graph> ReadStream(std::span<const uint8_t> bytes) { return Parser(bytes).Run(); }

}  // namespace Marivo::nrbf
