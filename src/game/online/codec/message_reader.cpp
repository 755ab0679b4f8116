#include "game/online/codec/message_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/online/codec/nrbf_reader.h"

namespace Marivo::nrbf {

namespace {

std::string Describe(const Object& object) {
  switch (object.kind) {
    case Object::Kind::Class:
      return WithArticle(Schema(object.cls).name) + " object";
    case Object::Kind::ByteArray:
      return "a Byte array";
    case Object::Kind::Int32Array:
      return "an Int32 array";
    case Object::Kind::RowColArray:
      return "a RowCol array";
  }
  return "an object";
}

// Names member `member` of `owner` ("PacketData.data_") when an error needs it.
struct MemberName {
  const Object& owner;
  size_t member;
  std::string operator()() const {
    const ClassSchema& schema = Schema(owner.cls);
    return std::string(schema.name) + "." + std::string(schema.members[member].name);
  }
};

// Walks the graph from the root. The classes nest in a fixed order, so a well-typed walk
// ends after a few steps; the path catches a stream whose references loop back.
class Walker {
 public:
  explicit Walker(const Graph& graph) : graph_(graph) {}

  const DecodeError& Error() const { return *error_; }

  const Object* Root(ClassId cls) {
    const Object& root = graph_.objects.at(graph_.rootId);
    if (root.kind != Object::Kind::Class || root.cls != cls) {
      return Fail(DecodeErrorKind::WrongRoot, root,
                  "the root is " + Describe(root) + ", not " + WithArticle(Schema(cls).name));
    }
    return &root;
  }

  // The object a member or element refers to; nullptr with the error set when it is
  // null (and `nullable` is false), missing, of the wrong kind or one of its own owners.
  // `where()` names the member or element; it is only called for an error message.
  template <typename Where>
  const Object* Follow(const Object& owner, const Value& value, Where where, Object::Kind kind, ClassId cls,
                       bool nullable = false) {
    if (value.tag == Value::Tag::Null) {
      if (!nullable) Fail(DecodeErrorKind::NullMember, owner, where() + " is null");
      return nullptr;
    }
    const auto found = graph_.objects.find(value.number);
    if (found == graph_.objects.end()) {
      return Fail(DecodeErrorKind::DanglingReference, owner,
                  where() + " refers to object " + std::to_string(value.number) + ", which is not in the stream");
    }
    const Object& target = found->second;
    if (std::find(path_.begin(), path_.end(), &target) != path_.end()) {
      return Fail(DecodeErrorKind::Cycle, owner,
                  where() + " refers to object " + std::to_string(value.number) + ", which contains it");
    }
    if (target.kind != kind || (kind == Object::Kind::Class && target.cls != cls)) {
      Object wanted;
      wanted.kind = kind;
      wanted.cls = cls;
      return Fail(DecodeErrorKind::WrongType, owner,
                  where() + " refers to " + Describe(target) + " where " + Describe(wanted) + " belongs");
    }
    return &target;
  }

  bool Failed() const { return error_.has_value(); }

  // Marks `object` as being built while it lives, so a reference back to it is a cycle.
  class Visit {
   public:
    Visit(Walker& walker, const Object* object) : walker_(walker) { walker_.path_.push_back(object); }
    ~Visit() { walker_.path_.pop_back(); }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

   private:
    Walker& walker_;
  };

  // The value__ of the enumeration object a member refers to.
  std::optional<int32_t> Enum(const Object& owner, size_t member, ClassId enumClass) {
    const Object* object = Follow(owner, owner.values[member], Member(owner, member), Object::Kind::Class, enumClass);
    if (object == nullptr) return std::nullopt;
    return object->values[0].number;
  }

  static MemberName Member(const Object& owner, size_t member) { return MemberName{owner, member}; }

 private:
  const Object* Fail(DecodeErrorKind kind, const Object& near, const std::string& message) {
    if (!error_) error_ = DecodeError{kind, message + " (object at byte " + std::to_string(near.offset) + ")"};
    return nullptr;
  }

  const Graph& graph_;
  std::vector<const Object*> path_;
  std::optional<DecodeError> error_;
};

template <typename Build>
auto DecodeRoot(std::span<const uint8_t> bytes, ClassId rootClass, Build build)
    -> decltype(build(std::declval<Walker&>(), std::declval<const Object&>())) {
  Decoded<Graph> graph = ReadStream(bytes);
  if (!graph) return graph.Error();
  Walker walker(graph.Value());
  const Object* root = walker.Root(rootClass);
  if (root == nullptr) return walker.Error();
  Walker::Visit visit(walker, root);
  return build(walker, *root);
}

std::optional<Marivo_AttackInfo> BuildAttackInfo(Walker& walker, const Object& info) {
  Walker::Visit visit(walker, &info);
  const std::optional<int32_t> type = walker.Enum(info, 0, ClassId::Marivo_AttackType);
  if (!type) return std::nullopt;
  const Object* array =
      walker.Follow(info, info.values[1], Walker::Member(info, 1), Object::Kind::RowColArray, ClassId::RowCol);
  if (array == nullptr) return std::nullopt;
  Walker::Visit visitArray(walker, array);
  std::vector<RowCol> rowCols;
  rowCols.reserve(array->values.size());
  for (size_t i = 0; i < array->values.size(); ++i) {
    const Object* square = walker.Follow(
        *array, array->values[i], [i] { return "RowCol array element " + std::to_string(i); }, Object::Kind::Class,
        ClassId::RowCol);
    if (square == nullptr) return std::nullopt;
    rowCols.emplace_back(square->values[0].number, square->values[1].number);
  }
  return Marivo_AttackInfo(static_cast<Marivo_AttackType>(*type), std::move(rowCols));
}

}  // namespace

DecodeError NullInputError() {
  return DecodeError{DecodeErrorKind::NullInput, "there are no bytes to decode (the data is null)"};
}

Decoded<PacketData> DecodePacketData(std::span<const uint8_t> bytes) {
  return DecodeRoot(bytes, ClassId::PacketData, [](Walker& walker, const Object& root) -> Decoded<PacketData> {
    const std::optional<int32_t> type = walker.Enum(root, 0, ClassId::Marivo_MessageType);
    if (!type) return walker.Error();
    const Object* data = walker.Follow(root, root.values[1], Walker::Member(root, 1), Object::Kind::ByteArray,
                                       ClassId::PacketData, /*nullable=*/true);
    if (walker.Failed()) return walker.Error();
    OptionalBytes payload;
    if (data != nullptr) payload = data->bytes;
    return PacketData(static_cast<Marivo_MessageType>(*type), std::move(payload));
  });
}

Decoded<Attack_Packet> DecodeAttackPacket(std::span<const uint8_t> bytes) {
  return DecodeRoot(bytes, ClassId::Attack_Packet, [](Walker& walker, const Object& root) -> Decoded<Attack_Packet> {
    const Object* info =
        walker.Follow(root, root.values[0], Walker::Member(root, 0), Object::Kind::Class, ClassId::Marivo_AttackInfo);
    if (info == nullptr) return walker.Error();
    std::optional<Marivo_AttackInfo> attackInfo = BuildAttackInfo(walker, *info);
    if (!attackInfo) return walker.Error();
    return Attack_Packet(std::move(*attackInfo));
  });
}

Decoded<MatchInfo_Packet> DecodeMatchInfoPacket(std::span<const uint8_t> bytes) {
  return DecodeRoot(
      bytes, ClassId::MatchInfo_Packet, [](Walker& walker, const Object& root) -> Decoded<MatchInfo_Packet> {
        const Object* powerUps =
            walker.Follow(root, root.values[2], Walker::Member(root, 2), Object::Kind::ByteArray, ClassId::PacketData);
        if (powerUps == nullptr) return walker.Error();
        const Object* ships =
            walker.Follow(root, root.values[3], Walker::Member(root, 3), Object::Kind::Int32Array, ClassId::PacketData);
        if (ships == nullptr) return walker.Error();
        MatchInfo_Packet packet;
        packet.avatarIndex_ = static_cast<uint8_t>(root.values[0].number);
        packet.shipIndex_ = static_cast<uint8_t>(root.values[1].number);
        packet.powerUps_ = powerUps->bytes;
        packet.shipsInfo_ = ships->ints;
        return packet;
      });
}

}  // namespace Marivo::nrbf
