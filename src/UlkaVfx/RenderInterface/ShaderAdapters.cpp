#include "src/UlkaVfx/RenderInterface/ShaderAdapters.h"

#include <algorithm>
#include <cstddef>

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/ShaderConstantTable.h"
#include "src/Dw/Device/Shaders.h"

namespace Face = YORB::Ulka::Engine::Vfx::RenderInterface;

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {
namespace {

namespace DwRI = ::YORB::Ulka::Engine::Dw::RenderInterface;

constexpr std::uint32_t kFloatsPerRegister = 4;
constexpr std::uint32_t kMatrixRegisters = 4;

// The table entry a handle names, or null.
const DwRI::ShaderConstantTable::Entry* EntryOf(const DwRI::ShaderConstantTable& table,
                                                Face::ConstantHandle handle) {
  if (handle.IsNull() || handle.value > table.GetCount() || table.GetEntries() == nullptr) return nullptr;
  return &table.GetEntries()[handle.value - 1];
}

}  // namespace

template <class Interface, class Program, bool kPixel>
void ShaderAdapter<Interface, Program, kPixel>::Release(Program* shader) const {
  delete shader;
}

template <class Interface, class Program, bool kPixel>
std::uint32_t ShaderAdapter<Interface, Program, kPixel>::GetConstantRegister(
    const Program* shader, Face::ConstantHandle handle) const {
  if (shader == nullptr) return Face::kNoRegister;
  const auto* entry = EntryOf(shader->GetConstantTable(), handle);
  return entry != nullptr ? entry->registerIndex : Face::kNoRegister;
}

template <class Interface, class Program, bool kPixel>
Face::ConstantHandle ShaderAdapter<Interface, Program, kPixel>::GetConstantByName(const Program* shader,
                                                                                  Face::ConstantHandle,
                                                                                  const char* name) const {
  if (shader == nullptr || name == nullptr) return {};
  return {static_cast<std::uint32_t>(shader->GetConstantTable().Find(name))};
}

template <class Interface, class Program, bool kPixel>
void ShaderAdapter<Interface, Program, kPixel>::SetRegisters(const Program* shader,
                                                             Face::ConstantHandle handle, const float* data,
                                                             std::uint32_t count, std::uint32_t skip) const {
  if (shader == nullptr || data == nullptr || count == 0) return;
  const auto* entry = EntryOf(shader->GetConstantTable(), handle);
  if (entry == nullptr) return;
  DwRI::RenderStateCache* cache = DwRI::RenderStateCache::GetInstance();
  if (cache == nullptr) return;
  if constexpr (kPixel)
    cache->SetPixelShaderConstantF(entry->registerIndex + skip, data, count);
  else
    cache->SetVertexShaderConstantF(entry->registerIndex + skip, data, count);
}

template <class Interface, class Program, bool kPixel>
void ShaderAdapter<Interface, Program, kPixel>::SetFloatArray(const Program* shader,
                                                              Face::ConstantHandle handle, const float* data,
                                                              std::uint32_t count) const {
  // (count + 3) / 4 registers; a partial last register is sent from a
  // zero-padded copy so that nothing past the caller's floats is read.
  if (shader == nullptr || data == nullptr) return;
  const std::uint32_t whole = count / kFloatsPerRegister;
  const std::uint32_t rest = count % kFloatsPerRegister;
  SetRegisters(shader, handle, data, whole);
  if (rest == 0) return;
  float last[kFloatsPerRegister] = {};
  std::copy_n(data + static_cast<std::size_t>(whole) * kFloatsPerRegister, rest, last);
  SetRegisters(shader, handle, last, 1, whole);
}

template <class Interface, class Program, bool kPixel>
void ShaderAdapter<Interface, Program, kPixel>::SetVector(const Program* shader, Face::ConstantHandle handle,
                                                          const float* data) const {
  SetRegisters(shader, handle, data, 1);
}

template <class Interface, class Program, bool kPixel>
void ShaderAdapter<Interface, Program, kPixel>::SetVectorArray(const Program* shader,
                                                               Face::ConstantHandle handle, const float* data,
                                                               std::uint32_t count) const {
  SetRegisters(shader, handle, data, count);
}

template <class Interface, class Program, bool kPixel>
void ShaderAdapter<Interface, Program, kPixel>::SetMatrix(const Program* shader, Face::ConstantHandle handle,
                                                          const float* data) const {
  SetRegisters(shader, handle, data, kMatrixRegisters);
}

template class ShaderAdapter<Face::IVertexShader, DwRI::VertexShader, false>;
template class ShaderAdapter<Face::IPixelShader, DwRI::PixelShader, true>;

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
