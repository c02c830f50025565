// String tables: the compressed "pex" resource and the records inside it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "yorb/StringTable/Pex.h"
#include "yorb/StringTable/PexStringTable.h"
#include "yorb/StringTable/StringTableRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Yorb::StringTable;
  if (size > 1u << 20) return 0;
  std::map<int, std::u16string> texts;
  ReadStringTable(data, size, &texts);
  std::vector<std::uint8_t> unpacked;
  if (UnpackPexChecked(data, size, &unpacked)) {
    texts.clear();
    ReadStringTable(unpacked.data(), unpacked.size(), &texts);
  }
  PexStringTable table;
  table.LoadFromMemory(data, size);
  return 0;
}
