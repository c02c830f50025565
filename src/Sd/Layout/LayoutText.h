#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace YORB::Ulka::Engine::Sd::Layout {

// The values of one layout text line after its key. Separators are tab,
// space, '(', ')', ',', '=', '[' and ']' and the full-width space 0x81 0x40;
// inside a token a Shift-JIS lead byte takes the next byte with it, so a
// trail byte that equals a separator does not end the token. Each reader
// keeps its own position.
class KeyValues {
 public:
  explicit KeyValues(std::string_view rest) : rest_(rest) {}
  // The next token; false (out empty) when none is left.
  bool NextToken(std::string_view& out);
  // False when no token is left; a token that is no number reads as 0, as
  // the text format's plain decimal rules give.
  bool NextFloat(float& out);
  bool NextInt(std::int32_t& out);

 private:
  std::string_view rest_;
};

// Splits a line into its first token and the rest.
std::string_view SplitKey(std::string_view line, std::string_view& rest);

// One line of a layout text: at most 8191 bytes at a time, the line feed
// and then a carriage return taken off. False at the end of the file.
class LayoutLineReader {
 public:
  static constexpr std::size_t kLineBuffer = 8192;
  explicit LayoutLineReader(std::FILE* file) : file_(file) {}
  bool Next(std::string_view& line);
  // Whether the line is skipped: empty, or a comment starting with ';'.
  static bool IsSkipped(std::string_view line) { return line.empty() || line.front() == ';'; }

 private:
  std::FILE* file_;
  char buffer_[kLineBuffer] = {};
};

// The base keys every layout object carries, read into and written from its
// 32-byte record header. translate: the bank id translation of the layout
// (null: the id as read).
using BankIdTranslator = std::function<std::int32_t(std::int32_t id)>;
// Whether key is a base key; when it is, its value is read into header
// (false: the value token is missing). A key that is none is ignored: true.
bool ReadBaseKey(std::uint8_t* header, std::string_view key, KeyValues& values,
                 const BankIdTranslator& translate);
// The base key lines, in the text format's order.
void WriteBaseKeys(const std::uint8_t* header, std::string& out);

}  // namespace YORB::Ulka::Engine::Sd::Layout
