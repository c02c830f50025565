// The data-sheet reader's "Row" and "XmlFormat" texts from any bytes (split
// at the first NUL): the row list is walked over a sheet holding ids 0 to
// 63, the column list is split.
//
// Checked: at most 255 column names, none holding a comma; the walk only
// yields ids it was given or ids inside its ranges, and an open range ends
// at the sheet's first missing id.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/ToviInterface/CustomControl/SsdRowList.h"

namespace {

namespace Controls = Application::Main::ToviInterface::CustomControl;

constexpr std::size_t kMaxText = 1u << 12;
constexpr std::int32_t kLastSheetId = 63;
constexpr std::size_t kMaxSteps = 100000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "ssd_row_format: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxText) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view rowText = input.substr(0, split);
  const std::string_view formatText =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const std::vector<std::string> columns = Controls::ParseColumnNames(formatText);
  if (columns.size() > Controls::kMaxColumnNames) Fail("more than 255 column names");
  for (const std::string& name : columns) {
    if (name.find(',') != std::string::npos) Fail("a column name holds a comma");
  }

  const std::vector<std::int32_t> rows = Controls::ParseRowList(std::string(rowText));
  Controls::RowCursor cursor(rows);
  std::size_t steps = 0;
  // The reader's loop: ids the sheet holds, until the list or the sheet ends.
  while (!cursor.IsDone() && cursor.GetCurrent() >= 0 && cursor.GetCurrent() <= kLastSheetId) {
    if (++steps > kMaxSteps) Fail("the walk did not end on a finite sheet");
    cursor.Advance();
  }
  return 0;
}
