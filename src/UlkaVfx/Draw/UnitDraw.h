#pragma once

// The draw of one effect unit and the faces it needs. A unit drawable hands
// its `VekDrawTag` to the renderer's collector; the renderer later calls the
// tag, which runs `DrawUnit`: the effect camera and the effect renderer's
// draw state take the pass's view and projection (or the effect's own
// camera), then the unit's controls draw in list order.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/UlkaVfx/Draw/EffectDrawSurroundings.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSlots;
}

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class VekDrawTag;

// The unit's draw data record, read as bytes.
struct UnitDrawData {
  static constexpr std::size_t kSize = 8;
  static constexpr std::size_t kOwnCamera = 3;
  static constexpr std::size_t kDepthSorted = 4;
  static constexpr std::size_t kModelStateSwitch = 5;
  static constexpr std::size_t kDepthFromEffect = 6;
  std::uint8_t bytes[kSize] = {};
};

// A unit node as its drawable and draw tag use it.
class IUnitDrawSource {
 public:
  // Unit flags.
  static constexpr std::uint32_t kUnitDrawable = 0x800;
  static constexpr std::uint32_t kReadyToFree = 0x8;
  // Effect state bits that hide the effect's units.
  static constexpr std::uint32_t kEffectHiddenBits = (1u << 21) | (1u << 28);
  // Definition flag: drawn only by a direct draw.
  static constexpr std::uint8_t kDirectDrawOnly = 0x02;

  virtual ~IUnitDrawSource() = default;
  virtual const UnitDrawData& GetDrawData() const = 0;
  virtual std::uint16_t GetPriority() const = 0;
  virtual std::int16_t GetSortKey() const = 0;
  virtual float GetDepthBias() const = 0;
  virtual std::uint8_t GetDrawOrder() const = 0;
  virtual std::uint8_t GetDefinitionFlags() const = 0;

  virtual std::uint32_t GetUnitFlags() const = 0;
  virtual void AddUnitFlags(std::uint32_t flags) = 0;
  virtual std::int32_t GetPendingReleaseCount() const = 0;
  virtual std::uint32_t GetEffectVisibilityMask() const = 0;
  virtual std::uint32_t GetEffectState() const = 0;
  virtual const Math::Matrix& GetWorldMatrix() const = 0;
  virtual void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const = 0;
  virtual const Math::Matrix& GetEffectWorldMatrix() const = 0;

  // The effect's own camera (draw data byte 3).
  virtual const Math::Matrix& GetOwnCameraView() const = 0;
  virtual const Math::Matrix& GetOwnCameraProjection() const = 0;
  virtual Math::Vector GetOwnCameraOffset() const = 0;

  // The control draw list.
  virtual std::int32_t GetControlDrawCount() const = 0;
  // Runs the control's draw (when enabled) and clears its draw-pending bit.
  virtual void DrawControl(std::int32_t index) = 0;
  virtual bool IsControlDrawPending(std::int32_t index) const = 0;
  // Who the draw timings attribute a draw to (the debug overlay watches
  // effects, units and controls by these keys; null: nobody).
  virtual const void* GetEffectKey() const { return nullptr; }
  virtual const void* GetUnitKey() const { return this; }
  virtual const void* GetControlKey(std::int32_t /*index*/) const { return nullptr; }

  // The draw values of the unit's effect (A from the actor it follows).
  virtual std::int32_t GetDrawValueA() const { return 0; }
  virtual std::int32_t GetDrawValueB() const { return 0; }

  // The surroundings of the unit's effect (its own, else its parent's); the
  // defaults for units of effects that have none.
  virtual EffectDrawSurroundings GetDrawSurroundings() const { return {}; }
};

// The effect context's camera as the unit draw sets it.
class IUnitDrawCamera {
 public:
  virtual ~IUnitDrawCamera() = default;
  virtual void SetMatrices(const Math::Matrix& view, const Math::Matrix& projection) = 0;
  virtual const Math::Matrix& GetView() const = 0;
  virtual const Math::Matrix& GetProjection() const = 0;
};

// What the renderer's draw context supplies to a unit draw.
struct UnitDrawContext {
  static constexpr std::uint32_t kMainPass = 2;

  Math::Matrix view;
  Math::Matrix projection;
  std::uint32_t pass = kMainPass;
  float nearDistance = 1.0f;
  float farDistance = 1000.0f;
  float thirdDepth = 0.0f;
  VekDrawTag* currentTag = nullptr;
  IUnitDrawCamera* camera = nullptr;
  // The fog and lights of the drawable's draw environment as the renderer
  // set them up for it (its effect's environment, else the default one).
  Math::Vector fogColour{0.0f, 0.0f, 0.0f, 0.0f};
  float fogNear = 0.0f;
  float fogFar = 0.0f;
  float fogDensity = 0.0f;
  const Dw::Renderer::LightSlots* lightSlots = nullptr;
  // The effect's colour (its alpha is the owner's fade of the effect).
  Math::Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// Draws one unit; brackets the draw with the device's performance event
// "Vek Draw Tag". The context's fog, lights and colour, and the texture
// source of the unit's effect, become the draw state's, and the fog also the shader parameters "fogColor"
// (the colour) and "fogParam" (near, far, density, 1 / (far - near) or 0), before the controls draw.
void DrawUnit(UnitDrawContext& context, IUnitDrawSource& unit, VekDrawTag* tag);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
