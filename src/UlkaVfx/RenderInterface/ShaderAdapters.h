#pragma once

#include <cstdint>

#include "src/Vfx/RenderInterface/ResourceFaces.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

// The render layer's vertex and pixel shaders with their constant tables.
// A handle is an entry of the shader's table plus one; the null handle and
// handles beyond the table name no register and set nothing. `Program` is
// the render layer's shader class; the two adapters differ only in the
// constants they set (vertex or pixel).
template <class Interface, class Program, bool kPixel>
class ShaderAdapter : public Interface {
 public:
  void Release(Program* shader) const override;
  bool QuerySecond(const Program*) const override { return false; }
  std::uint32_t QueryThird(const Program*, std::uint32_t) const override { return 0; }
  Vfx::RenderInterface::ConstantHandle QueryFourth(const Program*, std::uint32_t) const override {
    return {};
  }
  Vfx::RenderInterface::ConstantHandle QueryFifth(const Program*, std::uint32_t) const override { return {}; }
  std::uint32_t GetConstantRegister(const Program* shader,
                                    Vfx::RenderInterface::ConstantHandle handle) const override;
  void Seventh(Program*, std::uint32_t, std::uint32_t) const override {}
  std::uint32_t Eighth(const Program*, std::uint32_t, std::uint32_t) const override { return 0; }
  Vfx::RenderInterface::ConstantHandle GetConstantByName(const Program* shader,
                                                         Vfx::RenderInterface::ConstantHandle parent,
                                                         const char* name) const override;
  void SetFloatArray(const Program* shader, Vfx::RenderInterface::ConstantHandle handle, const float* data,
                     std::uint32_t count) const override;
  void SetVector(const Program* shader, Vfx::RenderInterface::ConstantHandle handle,
                 const float* data) const override;
  void SetVectorArray(const Program* shader, Vfx::RenderInterface::ConstantHandle handle, const float* data,
                      std::uint32_t count) const override;
  void SetMatrix(const Program* shader, Vfx::RenderInterface::ConstantHandle handle,
                 const float* data) const override;

 private:
  // `count` four-float registers from `skip` registers past the handle's.
  void SetRegisters(const Program* shader, Vfx::RenderInterface::ConstantHandle handle, const float* data,
                    std::uint32_t count, std::uint32_t skip = 0) const;
};

using VertexShaderAdapter = ShaderAdapter<Vfx::RenderInterface::IVertexShader,
                                          ::YORB::Ulka::Engine::Dw::RenderInterface::VertexShader, false>;
using PixelShaderAdapter = ShaderAdapter<Vfx::RenderInterface::IPixelShader,
                                         ::YORB::Ulka::Engine::Dw::RenderInterface::PixelShader, true>;
extern template class ShaderAdapter<Vfx::RenderInterface::IVertexShader,
                                    ::YORB::Ulka::Engine::Dw::RenderInterface::VertexShader, false>;
extern template class ShaderAdapter<Vfx::RenderInterface::IPixelShader,
                                    ::YORB::Ulka::Engine::Dw::RenderInterface::PixelShader, true>;

class VertexShader final : public VertexShaderAdapter {};
class PixelShader final : public PixelShaderAdapter {};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
