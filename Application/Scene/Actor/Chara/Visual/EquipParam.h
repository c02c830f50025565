#pragma once

// The equipment rule table ("EquipParam", type code 'eqp'): a kind byte and
// three pad bytes, then a big-endian header (row count, row size in bytes,
// column count C), C column bit widths (0..8) and the rows. A row decodes
// into C bytes, the bits read most significant first and continuously across
// column boundaries.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Application::Scene::Actor::Chara::Visual {

// A decoded row; reading a column the table does not have answers nothing.
class EquipRow {
 public:
  EquipRow() = default;
  explicit EquipRow(std::vector<std::uint8_t> values) : values_(std::move(values)), present_(true) {}
  bool IsPresent() const { return present_; }
  std::optional<std::uint8_t> At(std::size_t column) const {
    if (!present_ || column >= values_.size()) return std::nullopt;
    return values_[column];
  }
  const std::vector<std::uint8_t>& Values() const { return values_; }

 private:
  std::vector<std::uint8_t> values_;
  bool present_ = false;
};

class EquipParamTable {
 public:
  static constexpr std::uint32_t kTypeCode = 0x657170;  // "eqp"
  static constexpr const char* kName = "EquipParam";
  static constexpr std::size_t kPrefixSize = 4;
  static constexpr std::size_t kHeaderSize = 6;
  static constexpr std::uint8_t kMaxWidth = 8;

  // The table over a copy of the data; nothing when the header, the widths
  // (above 8) or the rows do not fit the data, or when a row is too
  // short for the widths.
  static std::optional<EquipParamTable> Parse(std::span<const std::uint8_t> data);

  std::uint8_t GetKind() const { return kind_; }
  std::uint16_t GetRowCount() const { return rowCount_; }
  std::uint16_t GetColumnCount() const { return static_cast<std::uint16_t>(widths_.size()); }
  // The row of equipment number n: row n - 1; number 0 is a row of zeros; a
  // number beyond the rows has no row.
  EquipRow RowOfNumber(std::uint32_t number) const;
  EquipRow DecodeRow(std::uint32_t index) const;

 private:
  std::uint8_t kind_ = 0;
  std::uint16_t rowCount_ = 0;
  std::uint16_t rowSize_ = 0;
  std::vector<std::uint8_t> widths_;
  std::vector<std::uint8_t> rows_;
};

// Decodes one row: `widths.size()` values from `row`, most significant bit
// first. False when the row holds fewer bits than the widths need.
bool DecodeEquipParamRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> widths,
                         std::uint8_t* out);

}  // namespace Application::Scene::Actor::Chara::Visual
