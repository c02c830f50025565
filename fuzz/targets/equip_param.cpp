// The equipment rule table as the dressing reads it: the header and widths
// checked against the data, every row decoded, numbers beyond the rows and
// columns beyond the widths answered as missing.

#include <cstdint>
#include <span>

#include "Application/Scene/Actor/Chara/Visual/EquipParam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Application::Scene::Actor::Chara::Visual::EquipParamTable;
  if (size > 1u << 20) return 0;
  const auto table = EquipParamTable::Parse(std::span<const std::uint8_t>(data, size));
  if (!table) return 0;
  std::uint32_t sum = table->GetKind();
  const std::uint32_t rows = table->GetRowCount();
  for (std::uint32_t n = 0; n <= rows + 1 && n < 4096; ++n) {
    const auto row = table->RowOfNumber(n);
    for (std::size_t c = 0; c < 290; ++c) {
      if (const auto v = row.At(c)) sum += *v;
    }
  }
  return static_cast<int>(sum & 0);
}
