#include "tools/CharaData/EquipParamFile.h"

namespace CharaDataFiles {

namespace {

constexpr std::size_t kPrefixSize = 4;
constexpr unsigned kBitsPerByte = 8;

void PutBig16(ByteVector& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace

ByteVector WriteEquipParam(const EquipParamDescription& d) {
  std::size_t bits = 0;
  for (const std::uint8_t w : d.widths) bits += w;
  const auto rowSize =
      d.rowSize != 0 ? d.rowSize : static_cast<std::uint16_t>((bits + kBitsPerByte - 1) / kBitsPerByte);
  ByteVector out(kPrefixSize, 0);
  out[0] = d.kind;
  PutBig16(out, static_cast<std::uint16_t>(d.rows.size()));
  PutBig16(out, rowSize);
  PutBig16(out, static_cast<std::uint16_t>(d.widths.size()));
  out.insert(out.end(), d.widths.begin(), d.widths.end());
  for (const std::vector<std::uint8_t>& values : d.rows) {
    ByteVector row(rowSize, 0);
    std::size_t bit = 0;
    for (std::size_t c = 0; c < d.widths.size(); ++c) {
      const std::uint8_t width = d.widths[c];
      const std::uint32_t value = c < values.size() ? values[c] : 0;
      for (int i = width - 1; i >= 0; --i, ++bit) {
        if (bit / kBitsPerByte >= row.size()) break;
        if ((value >> i) & 1u)
          row[bit / kBitsPerByte] |= static_cast<std::uint8_t>(0x80u >> (bit % kBitsPerByte));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

ByteVector WriteCutList(const std::vector<std::string>& names) {
  ByteVector out;
  for (const std::string& name : names) {
    for (const char c : name)
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + kCutListShift));
    out.push_back(static_cast<std::uint8_t>(' ' + kCutListShift));
  }
  return out;
}

}  // namespace CharaDataFiles
