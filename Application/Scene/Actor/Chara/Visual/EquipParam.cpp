#include "Application/Scene/Actor/Chara/Visual/EquipParam.h"

namespace Application::Scene::Actor::Chara::Visual {

namespace {

std::uint16_t Big16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

constexpr std::size_t kBitsPerByte = 8;

}  // namespace

bool DecodeEquipParamRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> widths,
                         std::uint8_t* out) {
  std::size_t totalBits = 0;
  for (const std::uint8_t w : widths) totalBits += w;
  if (totalBits > row.size() * kBitsPerByte) return false;
  std::size_t bit = 0;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    std::uint32_t value = 0;
    for (std::uint8_t i = 0; i < widths[c]; ++i, ++bit) {
      const std::uint8_t byte = row[bit / kBitsPerByte];
      value = value << 1 | ((byte >> (kBitsPerByte - 1 - bit % kBitsPerByte)) & 1u);
    }
    out[c] = static_cast<std::uint8_t>(value);
  }
  return true;
}

std::optional<EquipParamTable> EquipParamTable::Parse(std::span<const std::uint8_t> data) {
  if (data.size() < kPrefixSize + kHeaderSize) return std::nullopt;
  EquipParamTable table;
  table.kind_ = data[0];
  const std::uint8_t* header = data.data() + kPrefixSize;
  table.rowCount_ = Big16(header);
  table.rowSize_ = Big16(header + 2);
  const std::uint16_t columns = Big16(header + 4);
  const std::size_t widthsAt = kPrefixSize + kHeaderSize;
  const std::size_t rowsAt = widthsAt + columns;
  const std::size_t rowBytes = std::size_t{table.rowCount_} * table.rowSize_;
  if (data.size() < rowsAt || data.size() - rowsAt < rowBytes) return std::nullopt;
  table.widths_.assign(data.begin() + static_cast<std::ptrdiff_t>(widthsAt),
                       data.begin() + static_cast<std::ptrdiff_t>(rowsAt));
  std::size_t bits = 0;
  for (const std::uint8_t w : table.widths_) {
    if (w > kMaxWidth) return std::nullopt;
    bits += w;
  }
  if (table.rowCount_ > 0 && bits > std::size_t{table.rowSize_} * kBitsPerByte) return std::nullopt;
  table.rows_.assign(data.begin() + static_cast<std::ptrdiff_t>(rowsAt),
                     data.begin() + static_cast<std::ptrdiff_t>(rowsAt + rowBytes));
  return table;
}

EquipRow EquipParamTable::DecodeRow(std::uint32_t index) const {
  if (index >= rowCount_) return EquipRow();
  std::vector<std::uint8_t> values(widths_.size());
  const std::span<const std::uint8_t> row(rows_.data() + std::size_t{index} * rowSize_, rowSize_);
  if (!DecodeEquipParamRow(row, widths_, values.data())) return EquipRow();
  return EquipRow(std::move(values));
}

EquipRow EquipParamTable::RowOfNumber(std::uint32_t number) const {
  if (number == 0) return EquipRow(std::vector<std::uint8_t>(widths_.size(), 0));
  return DecodeRow(number - 1);
}

}  // namespace Application::Scene::Actor::Chara::Visual
