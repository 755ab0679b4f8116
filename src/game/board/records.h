#pragma once
// The shared vocabulary of the board: coordinates, ships, attacks and catalogue entries.
// Value types only; the rules that use them live in the match engine.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Marivo {

inline constexpr int GRID_SIZE = 10;

// The fleet in fleet order; a ship's index in this table is its identity everywhere.
inline constexpr std::array<int32_t, 10> SHIP_SIZES = {4, 3, 3, 2, 2, 2, 1, 1, 1, 1};

// A board coordinate, row 0 at the top. Its field names and types are part of the
// online attack message.
struct RowCol {
  int32_t row_ = 0;
  int32_t col_ = 0;

  RowCol() = default;
  RowCol(int32_t row, int32_t col) : row_(row), col_(col) {}
  bool operator==(const RowCol&) const = default;
  bool IsOnBoard() const { return row_ >= 0 && row_ < GRID_SIZE && col_ >= 0 && col_ < GRID_SIZE; }
};

// Where the other parts of a ship lie from its origin. There is no value 0.
enum class ShipDirection : int32_t { UPWARDS = 1, LEFT = 2, DOWNWARDS = 3, RIGHT = 4 };

enum class SquareStatus : int32_t { EMPTY = 0, EMPTY_BOMBED = 1, SHIP = 2, SHIP_BOMBED = 3 };
enum class ShipType : int32_t { SHIP_1 = 1, SHIP_2 = 2, SHIP_3 = 3, SHIP_4 = 4 };

// A placed ship and its damage. Part i lies i squares from the origin in `direction_`.
struct Ship {
  RowCol originSquare_;
  int32_t size_ = 1;
  ShipDirection direction_ = ShipDirection::UPWARDS;
  bool isSunk_ = false;
  int32_t partsHit_ = 0;

  Ship() = default;
  Ship(RowCol originSquare, int32_t size, ShipDirection direction)
      : originSquare_(originSquare), size_(size), direction_(direction) {}

  void Reset() {
    isSunk_ = false;
    partsHit_ = 0;
  }
  Ship GetCopy() const { return Ship(RowCol(originSquare_.row_, originSquare_.col_), size_, direction_); }
  bool operator==(const Ship&) const = default;
};

// The state machine of a match; see the turn flow.
enum class MatchStatus : int32_t { WAITING_FOR_MATCH_INFO = 0, TRANSITION = 1, MY_TURN = 2, OTHERS_TURN = 3 };

enum class Marivo_AttackType : int32_t { BASIC = 0, TRIPLE = 1, ATOMIC = 2, BURST = 3 };
// "BASIC", "TRIPLE", "ATOMIC", "BURST"; a value outside the enumeration prints as its number.
std::string AttackTypeName(Marivo_AttackType type);


// One attack: its type and the chosen squares (one for BASIC, one per missile for TRIPLE,
// the centre alone for ATOMIC and BURST). Carried inside the online attack message.
struct Marivo_AttackInfo {
  Marivo_AttackType type_ = Marivo_AttackType::BASIC;
  std::vector<RowCol> rowCols_;

  Marivo_AttackInfo() = default;
  Marivo_AttackInfo(Marivo_AttackType type, std::vector<RowCol> rowCols)
      : type_(type), rowCols_(std::move(rowCols)) {}
  bool operator==(const Marivo_AttackInfo&) const = default;
};

// Catalogue entries. Pictures are referred to by sprite name; the catalogue files hold
// the numbers.
struct Marivo_ShipInfo {
  int32_t tier_ = 1;
  int32_t price_ = 0;
  int32_t shipSpriteID_ = 0;
  int32_t planeSpriteID_ = 0;
  bool unlocked_ = false;
};

struct Marivo_AvatarInfo {
  int32_t price_ = 0;
  std::string sprite_;
  bool unlocked_ = false;
};

struct Marivo_PowerUpInfo {
  Marivo_AttackType type_ = Marivo_AttackType::BASIC;
  int32_t price_ = 0;
  std::string textCode_;
  std::string sprite_;
  int32_t cooldown_ = 1;
};

}  // namespace Marivo
