#include "src/UlkaVfx/Vek/DebugAdapters/RenderCoreAdapter.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/RenderInterface/Core.h"

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

namespace {

namespace GRC = Dw::RenderInterface::GRC;

// Each quad (a b c d) becomes the triangles (a b c) and (a c d).
constexpr int kQuadCorners = 4;
constexpr int kQuadAsTriangles[] = {0, 1, 2, 0, 2, 3};

std::uint32_t PackArgb(const Debug::TextColour& colour) {
  const auto channel = [](float value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
  };
  return (channel(colour.a) << 24) | (channel(colour.r) << 16) | (channel(colour.g) << 8) | channel(colour.b);
}

}  // namespace

void DebugRenderCoreAdapter::GetViewport(std::int32_t& width, std::int32_t& height) const {
  std::uint32_t rect[4] = {};
  core_.GetViewportRect(rect);
  width = static_cast<std::int32_t>(rect[2]);
  height = static_cast<std::int32_t>(rect[3]);
}

bool DebugRenderCoreAdapter::GetDepthTest() const {
  return core_.GetZEnable();
}

void DebugRenderCoreAdapter::SetDepthTest(bool enabled) {
  core_.SetZEnable(enabled);
}

Math::Matrix DebugRenderCoreAdapter::GetTransform(int slot) const {
  Math::Matrix matrix{};
  core_.GetTransform(&matrix, slot);
  return matrix;
}

void DebugRenderCoreAdapter::SetTransform(int slot, const Math::Matrix& matrix) {
  core_.SetTransform(slot, matrix);
}

void DebugRenderCoreAdapter::SetView(const Math::Matrix& view) {
  SetTransform(kView, view);
  Draw::VfxCameraBlock& record = Draw::VfxDrawState::Instance().camera;
  record.view = view;
  record.changeMask |= Draw::VfxCameraBlock::kViewChanged | Draw::VfxCameraBlock::kViewProjectionChanged |
                       Draw::VfxCameraBlock::kViewDerivedChanged;
}

void DebugRenderCoreAdapter::SetProjection(const Math::Matrix& projection) {
  SetTransform(kProjection, projection);
  Draw::VfxCameraBlock& record = Draw::VfxDrawState::Instance().camera;
  record.projection = projection;
  record.projection33 = projection.m[3][3];
  record.changeMask |= Draw::VfxCameraBlock::kProjectionChanged |
                       Draw::VfxCameraBlock::kViewProjectionChanged |
                       Draw::VfxCameraBlock::kProjectionDerivedChanged;
}

void DebugRenderCoreAdapter::SetLighting(bool enabled) {
  core_.SetLightingEnabled(enabled);
}

void DebugRenderCoreAdapter::SetLight(const Math::Vector& direction, const Math::Vector& colour,
                                      const Math::Vector& ambient) {
  lightDirection_ = direction;
  lightColour_ = colour;
  ambientColour_ = ambient;
}

void DebugRenderCoreAdapter::DrawRun(int primitive, int vertexFormat, int stride,
                                     const std::uint8_t* vertices, int vertexCount) {
  // A run too short for one primitive (a strip of one vertex) draws nothing.
  if (vertexCount <= 0 || GRC::PrimitiveCount(primitive, static_cast<std::uint32_t>(vertexCount)) == 0)
    return;
  if (primitive != Debug::DebugDraw::kQuads) {
    core_.DrawUserPrimitives(primitive, static_cast<std::uint32_t>(vertexCount),
                             static_cast<std::uint32_t>(vertexFormat), static_cast<std::uint32_t>(stride),
                             vertices);
    return;
  }
  const int quads = vertexCount / kQuadCorners;
  std::vector<std::uint8_t> triangles(static_cast<std::size_t>(quads) * std::size(kQuadAsTriangles) *
                                      static_cast<std::size_t>(stride));
  std::uint8_t* out = triangles.data();
  for (int q = 0; q < quads; ++q) {
    for (const int corner : kQuadAsTriangles) {
      std::memcpy(
          out,
          vertices + static_cast<std::size_t>(q * kQuadCorners + corner) * static_cast<std::size_t>(stride),
          static_cast<std::size_t>(stride));
      out += stride;
    }
  }
  core_.DrawUserPrimitives(kTriangleList, static_cast<std::uint32_t>(quads * std::size(kQuadAsTriangles)),
                           static_cast<std::uint32_t>(vertexFormat), static_cast<std::uint32_t>(stride),
                           triangles.data());
}

void DebugRenderCoreAdapter::DrawUserPrimitive(int primitive, int vertexFormat, int stride,
                                               const void* vertices, int vertexCount) {
  if (vertices == nullptr || stride <= 0) return;
  DrawRun(primitive, vertexFormat, stride, static_cast<const std::uint8_t*>(vertices), vertexCount);
}

void DebugRenderCoreAdapter::DrawUserIndexed(int primitive, int vertexFormat, int stride,
                                             const void* vertices, int vertexCount,
                                             const std::uint16_t* indices, int indexCount) {
  if (vertices == nullptr || indices == nullptr || stride <= 0) return;
  const auto* source = static_cast<const std::uint8_t*>(vertices);
  const auto size = static_cast<std::size_t>(stride);
  expanded_.clear();
  int run = 0;
  for (int i = 0; i < indexCount; ++i) {
    const std::uint16_t index = indices[i];
    if (stripRestart_ && index == Debug::DebugDraw::kStripCut) {
      DrawRun(primitive, vertexFormat, stride, expanded_.data(), run);
      expanded_.clear();
      run = 0;
      continue;
    }
    // An index past the vertices names nothing: it is left out.
    if (index >= vertexCount) continue;
    expanded_.insert(expanded_.end(), source + index * size, source + (index + 1) * size);
    ++run;
  }
  DrawRun(primitive, vertexFormat, stride, expanded_.data(), run);
}

void DebugTextOutput::DrawText(std::int32_t x, std::int32_t y, const char* text,
                               const Debug::TextColour& colour, std::int32_t fontSize) {
  GRC::PrintDebugText(x, y, text, PackArgb(colour), 0, static_cast<float>(fontSize));
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
