/*
 * Turns a match record into line-based text and back. WriteRecord emits a fixed order: version,
 * mode, seed, first side, each side's name, fleet and loadout, an optional seal and salt, the
 * commands, then "end". Reader walks the same order line by line, stops at the first line that
 * does not fit, and returns either a whole record or an error with its line number. The small
 * helpers hold the shared formats, so a change to what is written needs its match in what is read.
 */
#include "game/model/match_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "game/board/fleet_codes.h"

namespace Marivo {

namespace {

constexpr size_t kMaxLine = 1024;
constexpr size_t kMaxCommands = 10000;
// Serves twice: as the most slots a loadout line may list and as the exclusive limit of a
// command's "slot:" number, so 0 to 2 are accepted.
constexpr size_t kMaxSlots = 3;

// Names are any text: '%' and line breaks are written as %25, %0A and %0D. A name longer
// than kMaxNameBytes is kept to its first kMaxNameBytes (whole characters), so its line,
// escaped, stays within what the reader takes.
constexpr size_t kMaxNameBytes = 256;

std::string EscapeName(const std::string& name) {
  // The loop below steps back over UTF-8 continuation bytes. If a three-byte character starts at
  // byte 255, the cut at 256 falls inside it and moves back to 255, dropping the whole character.
  size_t kept = std::min(name.size(), kMaxNameBytes);
  while (kept < name.size() && kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  std::string out;
  for (char c : std::string_view(name).substr(0, kept)) {
    // '%' is escaped too, or a name that really contains "%0A" would come back with a line break.
    // "50%" is written as "50%25".
    if (c == '%') out += "%25";
    else if (c == '\n') out += "%0A";
    else if (c == '\r') out += "%0D";
    else out += c;
  }
  return out;
}

// Accepts just the three codes the writer produces. Lowercase "%0a" fails, and so does a '%' with
// fewer than two characters after it, because the shortened code matches nothing.
std::optional<std::string> UnescapeName(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') return std::nullopt;  // the writer writes it as %0D
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const std::string_view code = text.substr(i + 1, 2);
    if (code == "25") out += '%';
    else if (code == "0A") out += '\n';
    else if (code == "0D") out += '\r';
    else return std::nullopt;
    // Together with the loop's own step this passes the three characters of the escape.
    i += 2;
  }
  return out;
}

std::optional<Marivo_AttackType> TypeFromName(std::string_view name) {
  for (Marivo_AttackType type : {Marivo_AttackType::BASIC, Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                 Marivo_AttackType::BURST})
    if (name == AttackTypeName(type)) return type;
  return std::nullopt;
}

// The whole text must be the number: "12a" stops early and is refused, as are empty text and a
// value too large for T. from_chars takes no leading space or '+', and a minus sign only for
// signed types.
template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Runs of spaces produce no empty words. The words are views into the line, so they must not
// outlive the text it came from.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string SquaresText(const std::vector<RowCol>& squares) {
  std::string text;
  for (size_t i = 0; i < squares.size(); ++i)
    text += (i ? ";" : "") + std::to_string(squares[i].row_) + "," + std::to_string(squares[i].col_);
  return text;
}

std::optional<std::vector<RowCol>> SquaresFromText(std::string_view text) {
  std::vector<RowCol> squares;
  while (!text.empty()) {
    // min turns "not found" into the end of the text, so the last pair needs no semicolon.
    // "3,4;3,5" gives (3,4) and then (3,5).
    const size_t end = std::min(text.find(';'), text.size());
    const std::string_view one = text.substr(0, end);
    const size_t comma = one.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto row = Number<int32_t>(one.substr(0, comma));
    const auto col = Number<int32_t>(one.substr(comma + 1));
    if (!row || !col) return std::nullopt;
    squares.emplace_back(*row, *col);
    // Stops at the tenth square, which bounds the list whatever the line holds. Empty text yields
    // an empty list, which ReadCommand refuses.
    if (squares.size() > 9) return std::nullopt;
    text = end < text.size() ? text.substr(end + 1) : std::string_view();
  }
  return squares;
}

// The length must match exactly and letters must be lowercase.
bool IsHex(std::string_view text, size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Times keep three decimals, so 12.5 becomes "12.500" and anything finer than a millisecond is
// lost in the record.
std::string TimeText(double at) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", at);
  return buffer;
}

}  // namespace

std::string WriteRecord(const MatchRecord& record) {
  const MatchSetup& s = record.setup;
  std::string text = "marivo-match " + std::to_string(MatchRecord::kVersion) + "\n";
  text += "mode " + s.mode + "\n";
  text += "seed " + std::to_string(s.seed) + "\n";
  text += std::string("first ") + SideName(s.first) + "\n";
  for (Side side : {Side::Player, Side::Rival}) {
    const int i = SideIndex(side);
    text += std::string("name ") + SideName(side) + " " + EscapeName(s.names[i]) + "\n";
    text += std::string("fleet ") + SideName(side) + " " + GetStringFromShipsInfo(s.fleets[i]).value_or("") + "\n";
    text += std::string("loadout ") + SideName(side);
    if (s.loadouts[i].unchecked) text += " unchecked";
    for (const PowerUpSlot& slot : s.loadouts[i].slots)
      text += " " + AttackTypeName(slot.type) + "/" + std::to_string(slot.cooldown) + "/" + std::to_string(slot.left);
    text += "\n";
  }
  // Written as a pair between the loadouts and the first command, the one place where the reader
  // accepts them.
  if (!s.rivalSeal.empty()) {
    text += "seal rival " + s.rivalSeal + "\n";
    text += "salt rival " + s.rivalSalt + "\n";
  }
  for (const RecordedCommand& entry : record.commands) {
    const MatchCommand& c = entry.command;
    text += TimeText(c.at) + " " + SideName(c.side) + " " + CommandKindName(c.kind);
    // Leaving has no attack, so its line goes straight to the result: "12.500 player leave = left
    // won:rival".
    if (c.kind != CommandKind::Leave) {
      text += " " + AttackTypeName(c.attack.type_) + " " + SquaresText(c.attack.rowCols_);
      if (c.slot) text += " slot:" + std::to_string(*c.slot);
    }
    text += " = " + entry.result + "\n";
  }
  text += "end\n";
  return text;
}

namespace {

// One pass over the text. line_ and words_ are views into text_ and are replaced as reading goes
// on, so whatever the record keeps is copied into strings or numbers. Helpers that return bool
// leave their reason in error_, and Fail adds the line number.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  RecordRead Read() {
    MatchRecord record;
    MatchSetup& s = record.setup;
    auto words = Next();
    if (!words) return Fail("the record is empty");
    if (words->size() != 2 || (*words)[0] != "marivo-match") return Fail("not a match record");
    const auto version = Number<int>((*words)[1]);
    // Older versions stay readable; the number also decides below whether a seal line is
    // understood.
    if (!version || *version < 1 || *version > MatchRecord::kVersion)
      return Fail("a record version this game cannot read");

    if (!Keyed("mode", 2)) return Fail(error_);
    s.mode = std::string(words_[1]);
    if (!Keyed("seed", 2)) return Fail(error_);
    const auto seed = Number<uint64_t>(words_[1]);
    if (!seed) return Fail("the seed is not a whole number");
    s.seed = *seed;
    if (!Keyed("first", 2)) return Fail(error_);
    const auto first = SideFromName(std::string(words_[1]));
    if (!first) return Fail("the first side is not player or rival");
    s.first = *first;

    for (Side side : {Side::Player, Side::Rival}) {
      const int i = SideIndex(side);
      const std::string prefix = std::string("name ") + SideName(side);
      // Read as a raw line, not as words, because a name may contain spaces. A line equal to the
      // prefix is an empty name, and the space after the prefix keeps "name playerX" from
      // matching.
      if (!NextLine() || !(line_ == prefix || line_.starts_with(prefix + " ")))
        return Fail("expected the " + std::string(SideName(side)) + "'s name");
      const auto name = UnescapeName(line_.size() > prefix.size() ? line_.substr(prefix.size() + 1) : "");
      if (!name) return Fail("a name with a bad % escape or a bare carriage return");
      s.names[i] = *name;

      if (!Keyed("fleet", 3) || words_[1] != SideName(side))
        return Fail("expected the " + std::string(SideName(side)) + "'s fleet");
      const auto fleet = GetShipsInfoFromString(std::string(words_[2]));
      if (!fleet) return Fail("the " + std::string(SideName(side)) + "'s fleet breaks the placement rules");
      s.fleets[i] = *fleet;

      auto loadout = Next();
      if (!loadout || loadout->size() < 2 || (*loadout)[0] != "loadout" || (*loadout)[1] != SideName(side))
        return Fail("expected the " + std::string(SideName(side)) + "'s loadout");
      size_t w = 2;
      if (w < loadout->size() && (*loadout)[w] == "unchecked") {
        s.loadouts[i].unchecked = true;
        ++w;
      }
      if (loadout->size() - w > kMaxSlots) return Fail("more than three loadout slots");
      for (; w < loadout->size(); ++w) {
        const std::string_view slotText = (*loadout)[w];
        // First and last slash split the slot into three. Equal positions mean only one slash;
        // with more than two, the middle part contains a slash and fails as a number.
        const size_t a = slotText.find('/'), b = slotText.rfind('/');
        if (a == std::string_view::npos || a == b) return Fail("a loadout slot is not TYPE/COOLDOWN/LEFT");
        const auto type = TypeFromName(slotText.substr(0, a));
        const auto cooldown = Number<int>(slotText.substr(a + 1, b - a - 1));
        const auto left = Number<int>(slotText.substr(b + 1));
        if (!type || !cooldown || !left || *cooldown < 1 || *cooldown > 1000 || *left < 0 || *left > *cooldown)
          return Fail("a loadout slot is not TYPE/COOLDOWN/LEFT");
        s.loadouts[i].slots.push_back({*type, *cooldown, *left});
      }
    }

    bool beforeCommands = true;
    for (;;) {
      auto command = Next();
      if (!command) return Fail("the record has no end line");
      // Taken only as the first line after the loadouts, from version 2 on. Anywhere else a seal
      // line goes to ReadCommand, which refuses it because it has no "=".
      if (beforeCommands && *version >= 2 && command->size() == 3 && (*command)[0] == "seal") {
        if ((*command)[1] != "rival" || !IsHex((*command)[2], 64)) return Fail("the seal is not 64 hex digits");
        s.rivalSeal = std::string((*command)[2]);
        if (!Keyed("salt", 3) || words_[1] != "rival" || !IsHex(words_[2], 32))
          return Fail("expected the rival's salt of 32 hex digits");
        s.rivalSalt = std::string(words_[2]);
        beforeCommands = false;
        continue;
      }
      beforeCommands = false;
      // Tested before the limit, so a record with exactly kMaxCommands commands can still end.
      if (command->size() == 1 && (*command)[0] == "end") break;
      if (record.commands.size() >= kMaxCommands) return Fail("more commands than a match can hold");
      RecordedCommand entry;
      if (!ReadCommand(*command, entry)) return Fail(error_);
      record.commands.push_back(std::move(entry));
    }
    // The line break that closes "end" does not count as another line, but a blank line after it
    // does.
    if (NextLine()) return Fail("text after the end line");
    return {std::move(record), ""};
  }

 private:
  bool ReadCommand(const std::vector<std::string_view>& w, RecordedCommand& entry) {
    MatchCommand& c = entry.command;
    // A missing "=" makes eq the word count, which the next test refuses along with an empty
    // result. For "12.500 player leave = left won:rival", eq is 3 and the result starts at word 4.
    const size_t eq = static_cast<size_t>(std::find(w.begin(), w.end(), "=") - w.begin());
    if (eq < 3 || eq + 1 >= w.size()) return Error("a command line is not TIME SIDE KIND ... = RESULT");
    const auto at = ParseTime(w[0]);
    const auto side = SideFromName(std::string(w[1]));
    const auto kind = CommandKindFromName(std::string(w[2]));
    if (!at || !side || !kind) return Error("a command line is not TIME SIDE KIND ... = RESULT");
    c.at = *at;
    c.side = *side;
    c.kind = *kind;
    size_t i = 3;
    if (c.kind != CommandKind::Leave) {
      // Makes sure w[3] and w[4] lie before the "=", so part of the result is not taken for the
      // attack.
      if (eq < 5) return Error("a command without its attack type and squares");
      const auto type = TypeFromName(w[3]);
      const auto squares = SquaresFromText(w[4]);
      if (!type || !squares || squares->empty()) return Error("a command's attack is not TYPE R,C;R,C");
      c.attack = Marivo_AttackInfo(*type, *squares);
      i = 5;
      if (i < eq && w[i].starts_with("slot:")) {
        const auto slot = Number<int>(w[i].substr(5));
        if (!slot || *slot < 0 || *slot >= static_cast<int>(kMaxSlots)) return Error("a bad slot number");
        c.slot = *slot;
        ++i;
      }
    }
    // Everything before "=" must have been used, so a leave with squares or a second slot word is
    // refused.
    if (i != eq) return Error("unexpected words before the result");
    // Rejoined with single spaces, the form ResultText writes.
    for (size_t r = eq + 1; r < w.size(); ++r) entry.result += std::string(r > eq + 1 ? " " : "") + std::string(w[r]);
    return true;
  }

  static std::optional<double> ParseTime(std::string_view text) {
    // Seconds with a fractional part, as the writer gives them; no signs, no exponents.
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto w = Number<uint32_t>(whole);
    // A dot needs one to six digits after it: "12" and "12.5" pass, "12." does not. The unsigned
    // type already refuses a minus sign.
    if (!w || (dot != std::string_view::npos && (part.empty() || part.size() > 6))) return std::nullopt;
    double value = *w;
    double scale = 0.1;
    for (char ch : part) {
      if (ch < '0' || ch > '9') return std::nullopt;
      // Each digit adds a tenth of the previous place: "12.500" is 12 + 5 × 0.1 + 0 + 0 = 12.5.
      value += (ch - '0') * scale;
      scale /= 10;
    }
    return value;
  }

  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    const size_t end = std::min(text_.find('\n', pos_), text_.size());
    line_ = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    // Counted before the length test, so the error names the long line itself. That case returns
    // false like the end of the text, and tooLong_ lets Fail tell them apart.
    ++lineNumber_;
    if (line_.size() > kMaxLine) {
      tooLong_ = true;
      return false;
    }
    return true;
  }

  // A blank line gives an empty list, not nullopt, so callers must test the size before indexing.
  std::optional<std::vector<std::string_view>> Next() {
    if (!NextLine()) return std::nullopt;
    return Words(line_);
  }

  // The next line is KEY with `count` words in all (the key included).
  bool Keyed(std::string_view key, size_t count) {
    // words_ is replaced only when key and count both match, which is why callers may index it up
    // to `count` after a true result.
    auto words = Next();
    if (!words || words->size() != count || (*words)[0] != key) return Error("expected the " + std::string(key) + " line");
    words_ = std::move(*words);
    return true;
  }

  bool Error(std::string what) {
    error_ = std::move(what);
    return false;
  }

  RecordRead Fail(const std::string& what) {
    // An overlong line reaches the caller as a missing one, so its own message replaces whatever
    // the caller expected there.
    const std::string why = tooLong_ ? "a line longer than " + std::to_string(kMaxLine) + " characters" : what;
    return {std::nullopt, "line " + std::to_string(lineNumber_) + ": " + why};
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string_view line_;
  std::vector<std::string_view> words_;
  int lineNumber_ = 0;
  bool tooLong_ = false;
  std::string error_;
};

}  // namespace

// The reader and its views end with this call; the returned record owns its data and does not need
// `text` afterwards.
RecordRead ReadRecord(std::string_view text) { return Reader(text).Read(); }

}  // namespace Marivo
