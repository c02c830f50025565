#pragma once

// The lights of the drawable being drawn, for vertex programs (per-vertex
// lights and the fog parameters) and pixel programs (per-pixel lights, the
// fog colour and view-wide colour terms). Each chooses up to four lights per
// draw and encodes each as four vectors and two boolean bits, in the unified
// layout (four slots of any type, "lightColors[%d]" ...) or the split layout
// (directional, point and, for pixels, spot arrays).

#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightNode;
}

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

inline constexpr int kLightsPerDraw = 4;
// Boolean registers: per-vertex lighting on, then two bits per light slot.
inline constexpr std::uint32_t kVertexLightingBool = 6;
inline constexpr std::uint32_t kLightBitsBool = 8;

// One selected light as both drivers upload it.
struct EncodedLight {
  Math::Vector colour;
  Math::Vector direction;
  Math::Vector position;
  Math::Vector parameters;
  std::int32_t bit0 = 0;
  std::int32_t bit1 = 0;
  std::int32_t type = 0;
};

// pixelStage picks the spot light's bits (vertex (0, 1), pixel (1, 1)).
EncodedLight EncodeLight(const LightNode& light, bool pixelStage);

struct UnifiedLightHandles {
  Handle colour[kLightsPerDraw] = {};
  Handle direction[kLightsPerDraw] = {};
  Handle position[kLightsPerDraw] = {};
  Handle parameters[kLightsPerDraw] = {};
};

class VertexLightShaderDriver : public IVertexShaderDriver {
 public:
  bool Initialize(VertexShader& program) override;
  void Apply(DrawContext& context, VertexShader& program) override;

  bool IsUnified() const { return unified_; }
  std::int32_t GetSelectedCount() const { return count_; }
  const LightNode* GetSelected(int i) const { return lights_[i]; }

 private:
  void Select(const DrawContext& context, const VertexShader& program);

  Handle bit0_ = kNoHandle;
  std::int32_t count_ = 0;
  const LightNode* lights_[kLightsPerDraw] = {};
  Math::Vector ambient_{0.0f, 0.0f, 0.0f, 0.0f};
  bool unified_ = false;
  UnifiedLightHandles slots_;
  Handle dirColour_[kLightsPerDraw] = {};
  Handle dirDirection_[kLightsPerDraw] = {};
  Handle pointColour_[kLightsPerDraw] = {};
  Handle pointPosition_[kLightsPerDraw] = {};
  Handle pointParameters_[kLightsPerDraw] = {};
  Handle ambientColour_ = kNoHandle;
  Handle lightCount_ = kNoHandle;
  Handle fog_ = kNoHandle;
};

class PixelLightShaderDriver : public IPixelShaderDriver {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

  bool IsUnified() const { return unified_; }
  std::int32_t GetSelectedCount() const { return count_; }
  const LightNode* GetSelected(int i) const { return lights_[i]; }
  const Math::Vector& GetAmbient() const { return ambient_; }

 private:
  void Select(const DrawContext& context);

  std::int32_t count_ = 0;
  const LightNode* lights_[kLightsPerDraw] = {};
  Math::Vector ambient_{0.0f, 0.0f, 0.0f, 0.0f};
  bool unified_ = false;
  UnifiedLightHandles slots_;
  Handle dirColour_[kLightsPerDraw] = {};
  Handle dirDirection_[kLightsPerDraw] = {};
  Handle pointColour_[kLightsPerDraw] = {};
  Handle pointPosition_[kLightsPerDraw] = {};
  Handle pointParameters_[kLightsPerDraw] = {};
  Handle spotColour_[kLightsPerDraw] = {};
  Handle spotDirection_[kLightsPerDraw] = {};
  Handle spotPosition_[kLightsPerDraw] = {};
  Handle spotParameters_[kLightsPerDraw] = {};
  Handle latitude_ = kNoHandle;
  Math::Vector latitudeValue_{0.0f, 0.0f, 0.0f, 0.0f};
  Handle fogColour_ = kNoHandle;
  Math::Vector fogColourValue_{0.0f, 0.0f, 0.0f, 0.0f};
  Handle modulate_ = kNoHandle;
  Math::Vector modulateValue_{0.0f, 0.0f, 0.0f, 0.0f};
  Handle glare_ = kNoHandle;
  float glareValue_ = 1.0f;
  Handle ambientColour_ = kNoHandle;
  Handle lightCount_ = kNoHandle;
  Handle bits_[2 * kLightsPerDraw] = {};
  Handle shadowFlag_ = kNoHandle;
  Handle extraAlpha_ = kNoHandle;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
