#include "src/Dw/Device/ShaderConstantTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

using namespace Platform::D3D9;

struct ConstantView {
  const char* name;
  std::uint16_t registerIndex;
  std::uint16_t registerCount;
  std::uint16_t elements;
};

std::uint32_t Read32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint16_t Read16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// The largest register file of the shader models (vertex shader float
// registers): an array with more elements than that cannot be addressed by
// any program, so a table that claims one is damaged. This keeps the entries
// built (one per element) within 256 per 20-byte description, i.e. bounded
// by the byte code's size.
constexpr std::uint32_t kMaxElements = 256;

// Reads the constant descriptions; false when an offset points outside the
// table, a name is not terminated inside it or an element count exceeds the
// register file (then nothing is taken).
bool ReadConstants(const std::uint8_t* table, std::size_t size, std::vector<ConstantView>* out) {
  if (size < 20) return false;
  const std::uint32_t count = Read32(table + 12);
  const std::uint32_t infoAt = Read32(table + 16);
  if (infoAt > size || count > (size - infoAt) / 20) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* info = table + infoAt + 20 * i;
    const std::uint32_t nameAt = Read32(info + 0);
    const std::uint32_t typeAt = Read32(info + 12);
    if (nameAt >= size || !std::memchr(table + nameAt, 0, size - nameAt)) return false;
    if (typeAt > size || size - typeAt < 10) return false;
    if (Read16(table + typeAt + 8) > kMaxElements) {
      std::fprintf(stderr, "shader constant table refused: an array of %u elements\n",
                   static_cast<unsigned>(Read16(table + typeAt + 8)));
      return false;
    }
    out->push_back(ConstantView{reinterpret_cast<const char*>(table + nameAt), Read16(info + 6),
                                Read16(info + 8), Read16(table + typeAt + 8)});
  }
  return true;
}

int CompareEntries(const void* a, const void* b) {
  const std::uint32_t x = static_cast<const ShaderConstantTable::Entry*>(a)->hash;
  const std::uint32_t y = static_cast<const ShaderConstantTable::Entry*>(b)->hash;
  return x > y ? 1 : (x < y ? -1 : 0);
}

}  // namespace

std::uint32_t ShaderConstantTable::Hash(const char* name) {
  std::uint32_t hash = 0x811C9DC5u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    hash *= 16777619u;
    hash ^= *p;
  }
  return hash;
}

void ShaderConstantTable::Build(const DWORD* byteCode) {
  if (entries_) return;  // only an empty table is filled
  ID3DXConstantTable* table = nullptr;
  if (!byteCode || FAILED(D3DXGetShaderConstantTable(byteCode, &table)) || !table) return;
  const auto* bytes = static_cast<const std::uint8_t*>(table->GetBufferPointer());
  std::vector<ConstantView> constants;
  if (!ReadConstants(bytes, table->GetBufferSize(), &constants)) {
    table->Release();
    return;
  }

  std::uint32_t total = 0;
  for (const ConstantView& c : constants)
    if (c.registerCount != 0) total += c.elements;

  entries_ = static_cast<Entry*>(DwAllocate(sizeof(Entry) * total, kCategoryShaderConstant));
  if (!entries_) {
    table->Release();
    return;
  }
  std::uint32_t n = 0;
  for (const ConstantView& c : constants) {
    if (c.registerCount == 0) continue;
    const char* name = c.name[0] == '$' ? c.name + 1 : c.name;
    if (c.elements == 1) {
      entries_[n++] = Entry{Hash(name), c.registerIndex};
      continue;
    }
    for (std::uint32_t j = 0; j < c.elements; ++j) {
      // Element names are built in a 256-byte buffer; longer ones are cut.
      char element[256];
      std::snprintf(element, sizeof element, "%s[%u]", name, j);
      entries_[n++] = Entry{Hash(element), c.registerIndex + j};
    }
  }
  count_ = n;
  std::qsort(entries_, count_, sizeof(Entry), CompareEntries);
  table->Release();
}

int ShaderConstantTable::Find(const char* name) const {
  if (!entries_ || count_ == 0 || !name) return 0;
  const Entry key{Hash(name), 0};
  const auto* found =
      static_cast<const Entry*>(std::bsearch(&key, entries_, count_, sizeof(Entry), CompareEntries));
  return found ? static_cast<int>(found - entries_) + 1 : 0;
}

void ShaderConstantTable::Clear() {
  if (!entries_) return;
  DwFree(entries_);
  entries_ = nullptr;
  count_ = 0;
}

std::uint32_t ShaderConstantTable::GetRegister(int handle) const {
  if (handle <= 0 || static_cast<std::uint32_t>(handle) > count_) return 0;
  return entries_[handle - 1].registerIndex;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
