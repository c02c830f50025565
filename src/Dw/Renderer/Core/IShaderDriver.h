#pragma once

// A shader driver knows one family of constant names of the renderer's
// programs. Attached to a program, it looks its names up once (Initialize;
// false means the program uses none of them and the driver is dropped) and
// before each draw with that program computes the values from the draw
// context and uploads them (Apply). Programs own their drivers.

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class VertexShader;
class PixelShader;

template <class Program>
class IShaderDriver : public DwMemoryObject {
 public:
  static constexpr int kNoKind = -1;

  IShaderDriver() = default;
  ~IShaderDriver() override = default;
  IShaderDriver(const IShaderDriver&) = delete;
  IShaderDriver& operator=(const IShaderDriver&) = delete;

  virtual bool Initialize(Program& program) = 0;
  virtual void Apply(DrawContext& context, Program& program) = 0;
  virtual int GetKind(int) const { return kNoKind; }
};

using IVertexShaderDriver = IShaderDriver<VertexShader>;
using IPixelShaderDriver = IShaderDriver<PixelShader>;

}  // namespace YORB::Ulka::Engine::Dw::Renderer
