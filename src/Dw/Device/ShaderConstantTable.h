#pragma once

// The constants of one compiled shader program: a sorted array of (name hash,
// first register) built once from the program's constant-table comment.
// Callers look a name up once and keep the handle (0 = absent, h = entry h-1).

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class ShaderConstantTable {
 public:
  struct Entry {
    std::uint32_t hash;
    std::uint32_t registerIndex;
  };

  ShaderConstantTable() = default;
  ~ShaderConstantTable() { Clear(); }
  ShaderConstantTable(const ShaderConstantTable&) = delete;
  ShaderConstantTable& operator=(const ShaderConstantTable&) = delete;

  // Fills an empty table from byte code. Byte code without a (well-formed)
  // constant table leaves the table empty, so every lookup yields 0.
  void Build(const Platform::D3D9::DWORD* byteCode);
  int Find(const char* name) const;
  void Clear();

  const Entry* GetEntries() const { return entries_; }
  std::uint32_t GetCount() const { return count_; }
  // The register of a handle from Find; handle 0 gives 0.
  std::uint32_t GetRegister(int handle) const;

  // 32-bit FNV-1 (multiply, then XOR) over the name's bytes.
  static std::uint32_t Hash(const char* name);

 private:
  Entry* entries_ = nullptr;
  std::uint32_t count_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
