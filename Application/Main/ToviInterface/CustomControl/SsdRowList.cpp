#include "Application/Main/ToviInterface/CustomControl/SsdRowList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Application::Main::ToviInterface::CustomControl {

namespace {

std::int32_t ReadNumber(std::string_view text) {
  return std::atoi(std::string(text).c_str());
}

}  // namespace

std::vector<std::int32_t> ParseRowList(std::string_view text) {
  std::vector<std::int32_t> rows;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = text.find_first_not_of(" ,", position);
    if (start == std::string_view::npos) {
      break;
    }
    std::size_t end = text.find_first_of(" ,", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view token = text.substr(start, end - start);
    position = end;
    const std::size_t dash = token.find('-', 1);
    if (dash == std::string_view::npos) {
      rows.push_back(ReadNumber(token));
      continue;
    }
    const std::int32_t first = ReadNumber(token.substr(0, dash));
    const std::int32_t last = ReadNumber(token.substr(dash + 1));
    if (last == 0) {
      rows.push_back(first);
      rows.push_back(kRowOpenMark);
    } else if (first == last) {
      rows.push_back(first);
    } else {
      rows.push_back(std::min(first, last));
      rows.push_back(kRowRangeMark);
      rows.push_back(std::max(first, last));
    }
  }
  return rows;
}

std::vector<std::string> ParseColumnNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size() && names.size() < kMaxColumnNames) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      names.emplace_back(text.substr(start));
      break;
    }
    names.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

RowCursor::RowCursor(const std::vector<std::int32_t>& rows) : rows_(&rows) {
  if (rows.empty()) {
    done_ = true;
    return;
  }
  current_ = rows.front();
  next_ = 1;
}

void RowCursor::Advance() {
  const std::vector<std::int32_t>& rows = *rows_;
  if (next_ >= rows.size()) {
    done_ = true;
    return;
  }
  const std::int32_t entry = rows[next_];
  if (entry == kRowOpenMark) {
    if (current_ == INT32_MAX) {
      done_ = true;
      return;
    }
    ++current_;
  } else if (entry == kRowRangeMark) {
    const std::int32_t end = next_ + 1 < rows.size() ? rows[next_ + 1] : current_;
    if (current_ < end) {
      ++current_;
    } else if (next_ + 2 >= rows.size()) {
      done_ = true;
    } else {
      current_ = rows[next_ + 2];
      next_ += 3;
    }
  } else {
    current_ = entry;
    ++next_;
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl
