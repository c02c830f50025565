#pragma once

// The row selection and column list of the data-sheet reader.
//
// "Row" is read one token at a time (tokens split at blanks and commas): a
// number N selects N; "A-A" selects A; "A-B" selects the closed range from
// the smaller to the larger; "A-" or "A-0" selects A and every id after it
// up to the first the sheet lacks. "XmlFormat" is split at commas into
// column names, an empty field keeping its place (that column is skipped).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Application::Main::ToviInterface::CustomControl {

// Row-list entries that are not row ids.
inline constexpr std::int32_t kRowRangeMark = -1;  // closed range: previous entry to the next
inline constexpr std::int32_t kRowOpenMark = -2;   // open range from the previous entry

// The column names of "XmlFormat": at most this many.
inline constexpr std::size_t kMaxColumnNames = 255;

std::vector<std::int32_t> ParseRowList(std::string_view text);
std::vector<std::string> ParseColumnNames(std::string_view text);

// Walks a row list: the current id and what follows it.
class RowCursor {
 public:
  // Starts at the first entry; done at once for an empty list.
  explicit RowCursor(const std::vector<std::int32_t>& rows);

  bool IsDone() const { return done_; }
  std::int32_t GetCurrent() const { return current_; }
  // The next row id after the current one was read.
  void Advance();
  // Reading stops (the sheet lacks the current id).
  void Stop() { done_ = true; }

 private:
  const std::vector<std::int32_t>* rows_;
  std::int32_t current_ = 1;
  std::size_t next_ = 0;
  bool done_ = false;
};

}  // namespace Application::Main::ToviInterface::CustomControl
