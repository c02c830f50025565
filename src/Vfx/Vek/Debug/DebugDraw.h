#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// What the debug drawing kit uses of the effects render-interface core.
class IDebugRenderCore {
 public:
  static constexpr int kWorld = 0;
  static constexpr int kView = 1;
  static constexpr int kProjection = 2;

  virtual ~IDebugRenderCore() = default;
  virtual void GetViewport(std::int32_t& width, std::int32_t& height) const = 0;
  virtual bool GetDepthTest() const = 0;
  virtual void SetDepthTest(bool enabled) = 0;
  virtual Math::Matrix GetTransform(int slot) const = 0;
  virtual void SetTransform(int slot, const Math::Matrix& matrix) = 0;
  virtual void SetLighting(bool enabled) = 0;
  virtual void SetLight(const Math::Vector& direction, const Math::Vector& colour,
                        const Math::Vector& ambient) = 0;
  virtual void SetLineWidth(float width) = 0;
  virtual void SetStripRestart(bool enabled) = 0;
  virtual void DrawUserPrimitive(int primitive, int vertexFormat, int stride, const void* vertices,
                                 int vertexCount) = 0;
  virtual void DrawUserIndexed(int primitive, int vertexFormat, int stride, const void* vertices,
                               int vertexCount, const std::uint16_t* indices, int indexCount) = 0;
};

struct DebugVertex {
  float position[3];
  float normal[3];
  std::uint32_t colour;
  float uv[2];
};
static_assert(sizeof(DebugVertex) == 36, "the core's vertex format 306 has a 36-byte stride");

// Immediate-mode diagnostic drawing through the render core: screen and
// world lines, axes, boxes, spheres and cylinders. One thread at a time (the
// one that draws): the saved transforms and the shared meshes are static.
class DebugDraw {
 public:
  static constexpr int kVertexFormat = 306;
  static constexpr int kStride = 36;
  static constexpr int kLineStrip = 1;
  static constexpr int kLineList = 3;
  static constexpr int kTriangleStrip = 5;
  static constexpr int kTriangleFan = 6;
  static constexpr int kQuads = 7;
  static constexpr std::uint16_t kStripCut = 0xFFFF;

  static std::uint32_t PackColor(float r, float g, float b, float a);
  static void GetViewportSize(IDebugRenderCore& core, Math::Vector& out);
  static void BeginScreenDraw(IDebugRenderCore& core);
  static void EndScreenDraw(IDebugRenderCore& core);
  static void SetLitColour(IDebugRenderCore& core, const Math::Vector& colour);
  static void DrawScreenLine(IDebugRenderCore& core, float x1, float y1, float x2, float y2,
                             const Math::Vector& colour, float width);
  static void DrawLine(IDebugRenderCore& core, const Math::Vector& from, const Math::Vector& to,
                       const Math::Vector& colour, float width);
  static void DrawAxes(IDebugRenderCore& core, const Math::Matrix& matrix, float width);
  static void DrawBox(IDebugRenderCore& core, const Math::Vector& min, const Math::Vector& max,
                      const Math::Matrix& matrix, const Math::Vector& colour, bool filled);
  static void DrawBoxOf(IDebugRenderCore& core, const Math::Vector (&box)[2], const Math::Matrix& matrix,
                        const Math::Vector& colour, bool filled) {
    DrawBox(core, box[0], box[1], matrix, colour, filled);
  }
  static void DrawSphere(IDebugRenderCore& core, const Math::Vector& centre, float radius,
                         const Math::Matrix& matrix, const Math::Vector& colour, bool lit);
  static void DrawSphereAt(IDebugRenderCore& core, const Math::Vector& centre, float radius,
                           const Math::Vector& colour, bool lit);
  static void DrawCylinder(IDebugRenderCore& core, const Math::Vector& from, const Math::Vector& to,
                           float radius, const Math::Vector& colour, bool lit);
  // How often the shared sphere and cylinder meshes have been built.
  static int SphereBuilds();
  static int CylinderBuilds();
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
