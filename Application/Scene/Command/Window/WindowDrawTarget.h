#pragma once

// What window drawing uses of the 2D primitive batcher, as an interface so
// that tests can record the calls. BatcherDrawTarget forwards to the
// process-wide batcher.

#include <cstdint>

#include "Application/Scene/Command/Window/WindowMath.h"
#include "Component/source/Draw/VertexBatch.h"

namespace Application::Scene::Command::Window {

using Component::Draw::Rect;
using Component::Draw::TextureObject;

// One end of a line: position and colour.
struct LinePoint {
  float x, y;
  SColor colour;
};

class WindowDrawTarget {
 public:
  virtual ~WindowDrawTarget() = default;
  // Flushes and makes the matrix the transform of what follows.
  virtual void SetTransform(const Matrix4& matrix) = 0;
  virtual void Flush() = 0;
  // Source in texels; a null texture fills untextured.
  virtual void DrawRect(const Rect& dest, const Rect& source, const SColor& colour,
                        const TextureObject* texture) = 0;
  virtual void DrawTiledRect(const Rect& dest, const Rect& source, const SColor& colour,
                             const TextureObject* texture) = 0;
  // offset (two floats) is wrapped into the source size and written back.
  virtual void DrawRectOffset(const Rect& dest, const Rect& source, const SColor& colour,
                              const TextureObject* texture, float* offset) = 0;
  virtual void DrawTiledRectOffset(const Rect& dest, const Rect& source, const SColor& colour,
                                   const TextureObject* texture, float* offset) = 0;
  // The whole texture stretched over the rectangle.
  virtual void DrawTexture(const Rect& dest, const SColor& colour, const TextureObject* texture) = 0;
  virtual void DrawMaskedRect(const Rect& dest, const Rect& source, const SColor& colour,
                              const TextureObject* texture, const TextureObject* mask,
                              const Rect& maskSource) = 0;
  // Corner colours top-left, top-right, bottom-left, bottom-right.
  virtual void DrawGradient(const Rect& dest, const SColor* colours, std::int32_t mode) = 0;
  virtual void DrawLine(const LinePoint& from, const LinePoint& to) = 0;
  virtual void SetLinearFilter(bool linear) = 0;
  // The glyph edge colour (R, G, B; alpha is always 1).
  virtual void SetEdgeColour(const SColor& colour) = 0;
  // Off, or on with the rectangle (the batcher clamps it to the display).
  virtual void SetScissor(bool on, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom) = 0;
  virtual void Set3DMode(bool on) = 0;
  virtual void SetAnchor(const float* position) = 0;
  virtual void SetDepthTest(bool on) = 0;
  virtual void SetAdditiveBlend(bool additive) = 0;
};

// The process-wide 2D batcher.
class BatcherDrawTarget final : public WindowDrawTarget {
 public:
  void SetTransform(const Matrix4& matrix) override;
  void Flush() override;
  void DrawRect(const Rect& dest, const Rect& source, const SColor& colour,
                const TextureObject* texture) override;
  void DrawTiledRect(const Rect& dest, const Rect& source, const SColor& colour,
                     const TextureObject* texture) override;
  void DrawRectOffset(const Rect& dest, const Rect& source, const SColor& colour,
                      const TextureObject* texture, float* offset) override;
  void DrawTiledRectOffset(const Rect& dest, const Rect& source, const SColor& colour,
                           const TextureObject* texture, float* offset) override;
  void DrawTexture(const Rect& dest, const SColor& colour, const TextureObject* texture) override;
  void DrawMaskedRect(const Rect& dest, const Rect& source, const SColor& colour,
                      const TextureObject* texture, const TextureObject* mask,
                      const Rect& maskSource) override;
  void DrawGradient(const Rect& dest, const SColor* colours, std::int32_t mode) override;
  void DrawLine(const LinePoint& from, const LinePoint& to) override;
  void SetLinearFilter(bool linear) override;
  void SetEdgeColour(const SColor& colour) override;
  void SetScissor(bool on, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom) override;
  void Set3DMode(bool on) override;
  void SetAnchor(const float* position) override;
  void SetDepthTest(bool on) override;
  void SetAdditiveBlend(bool additive) override;
};

}  // namespace Application::Scene::Command::Window
