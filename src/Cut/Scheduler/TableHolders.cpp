#include "src/Cut/Scheduler/TableHolders.h"

#include <cstring>

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

const std::uint8_t* OffsetTableView::GetEntry(std::int64_t index, std::size_t minimum) const {
  if (table_ == nullptr || index < 0 || static_cast<std::uint64_t>(index) >= size_ / 2) return nullptr;
  const std::int16_t offset = I16(table_ + 2 * index);
  if (offset < 0 || static_cast<std::size_t>(offset) > size_ || minimum > size_ - offset) return nullptr;
  return table_ + offset;
}

const char* OffsetTableView::GetText(std::int64_t index) const {
  const std::uint8_t* text = GetEntry(index, 1);
  if (text == nullptr) return nullptr;
  const std::size_t room = size_ - static_cast<std::size_t>(text - table_);
  return std::memchr(text, 0, room) != nullptr ? reinterpret_cast<const char*>(text) : nullptr;
}

std::uint16_t IndexedTableView::GetCount() const {
  return table == nullptr || size < 2 ? 0 : U16(table);
}

const std::uint8_t* IndexedTableView::GetEntry(std::int64_t index, std::size_t minimum) const {
  if (table == nullptr || index < 0 || index >= GetCount()) return nullptr;
  const std::size_t at = 2 + 2 * static_cast<std::size_t>(index);
  if (at + 2 > size) return nullptr;
  const std::size_t offset = static_cast<std::size_t>(entries - table) + 16 * std::size_t{U16(table + at)};
  if (offset > size || minimum > size - offset) return nullptr;
  return table + offset;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
