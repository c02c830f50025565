#pragma once

// What the occlusion queries use of the graphics device: hardware occlusion
// query objects, a few render states, the built-in programs, the view and
// world transforms and a solid box. The render interface answers it in the
// program (RenderInterfaceQueryRenderer); a bare Direct3D 9 device answers it
// where no render interface runs (DeviceQueryRenderer).

#include <cstdint>
#include <memory>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Query {

using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

class IOcclusionQueryObject {
 public:
  virtual ~IOcclusionQueryObject() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
  // Asks the device to refresh the result, then reads the visible pixel
  // count and the completion word in that order; true once complete.
  virtual bool Poll(std::uint32_t& pixels) = 0;
};

class IQueryRenderer {
 public:
  virtual ~IQueryRenderer() = default;
  // Null when the device cannot make one.
  virtual std::unique_ptr<IOcclusionQueryObject> CreateQuery() = 0;
  // A Direct3D 9 render state (through the state cache where there is one).
  virtual void SetRenderState(std::uint32_t state, std::uint32_t value) = 0;
  // Engine blend codes, the same pair for colour and alpha.
  virtual void SetBlendFactors(std::uint32_t source, std::uint32_t destination) = 0;
  // Vertex and pixel program of the built-in set.
  virtual void SetDefaultPrograms(int index) = 0;
  virtual Matrix GetViewTransform() = 0;
  virtual void SetViewTransform(const Matrix& view) = 0;
  virtual Vector GetViewCameraPosition() = 0;
  // A solid box, corners transformed by the matrix (identity when null).
  virtual void DrawBox(const Vector& minimum, const Vector& maximum, const Matrix* transform) = 0;
  // Pushes the commands issued so far to the device.
  virtual void Flush() = 0;
  // The renderer re-establishes its own states before it draws again.
  virtual void MarkRenderStateDirty() = 0;
};

// Direct3D 9 render states and values the pass sets.
namespace RenderState {
inline constexpr std::uint32_t kZEnable = 7;
inline constexpr std::uint32_t kZWriteEnable = 14;
inline constexpr std::uint32_t kAlphaTestEnable = 15;
inline constexpr std::uint32_t kCullMode = 22;
inline constexpr std::uint32_t kZFunc = 23;
inline constexpr std::uint32_t kAlphaBlendEnable = 27;
inline constexpr std::uint32_t kStencilEnable = 52;
inline constexpr std::uint32_t kCullNone = 1;
inline constexpr std::uint32_t kCompareLessEqual = 4;
inline constexpr std::uint32_t kCompareAlways = 8;
}  // namespace RenderState

}  // namespace Application::Scene::Query
