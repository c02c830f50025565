#pragma once

// The built-in shader set: ready-made vertex and pixel programs for drawing
// without a material of its own, with the world, view and projection
// transform slots, one directional light with ambient light and a lighting
// switch. Callers select a program by index and then only set transforms,
// light and switch; values reach the programs through the render state
// cache, so unchanged values cost nothing.

#include "src/Dw/Device/DwMemory.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class VertexShader;
class PixelShader;

inline constexpr const char* kCategoryDefaultShader = "Ulka.Engine.Dw.RenderInterface.DefaultShader";

// The constant handles (0 = absent) of one default vertex program.
struct DefaultVertexProgramBlock {
  VertexShader* shader = nullptr;
  int world = 0;
  int view = 0;
  int projection = 0;
  int lightDirection = 0;
  int lightColor = 0;
  int lightAmbient = 0;
  int lightEnabled = 0;
};

struct DefaultPixelProgramBlock {
  PixelShader* shader = nullptr;
};

class DefaultShader : public DwMemoryObject {
 public:
  static constexpr int kProgramCount = 8;

  class VertexProgram : public DwMemoryObject {
   public:
    explicit VertexProgram(int index);
    ~VertexProgram() override;
    const DefaultVertexProgramBlock& GetBlock() const { return block_; }

   private:
    VertexShader* shader_;
    DefaultVertexProgramBlock block_;
  };

  class PixelProgram : public DwMemoryObject {
   public:
    explicit PixelProgram(int index);
    ~PixelProgram() override;
    const DefaultPixelProgramBlock& GetBlock() const { return block_; }

   private:
    PixelShader* shader_;
    DefaultPixelProgramBlock block_;
  };

  // Creates the sixteen programs on the current device and becomes the
  // process-wide instance.
  DefaultShader();
  ~DefaultShader() override;
  DefaultShader(const DefaultShader&) = delete;
  DefaultShader& operator=(const DefaultShader&) = delete;

  static DefaultShader* GetInstance();
  // Creates the set with the category of the set (the framework's call).
  static DefaultShader* Create();

  const VertexProgram* GetVertexProgram(int index) const;
  const PixelProgram* GetPixelProgram(int index) const;

 private:
  VertexProgram* vertex_[kProgramCount] = {};
  PixelProgram* pixel_[kProgramCount] = {};
};

namespace GRC {

enum TransformSlot : int { kWorld = 0, kView = 1, kProjection = 2 };

void SetDefaultVertexShader(int index);
void SetDefaultPixelShader(int index);
void SetTransform(int slot, const Math::Matrix& matrix);
const Math::Matrix& GetTransform(int slot);
void SetLight(const Math::Vector& direction, const Math::Vector& colour, const Math::Vector& ambient);
void GetLight(Math::Vector* direction, Math::Vector* colour, Math::Vector* ambient);
void SetLightingEnabled(bool on);
bool IsLightingEnabled();

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
