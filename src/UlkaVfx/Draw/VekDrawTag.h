#pragma once

// The draw tag of a unit drawable and the unit drawable itself, over the
// renderer's tag and drawable classes.

#include <cstdint>
#include <mutex>

#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/UlkaVfx/Draw/UnitDraw.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class VekDrawableObject;

class VekDrawTag final : public Dw::Renderer::DrawTag {
 public:
  static constexpr std::uint16_t kBoundPass = 2;
  static constexpr std::uint8_t kInitialFlags = 0x51;

  VekDrawTag();

  void Bind(VekDrawableObject& drawable);
  // Priority, depth and sort key for the collector's view.
  void ComputeSortDepth(const Math::Matrix& view);
  // Draws the unit, or in a pass that does not draw it only records the pass.
  void DrawUnitTag(UnitDrawContext& context);
  void Draw(Dw::Renderer::DrawContext& context) override;
  void GetPosition(float out[4]) const override;

  VekDrawableObject* GetDrawable() const { return drawable_; }
  std::uint16_t GetPass() const { return stateGroup; }

 private:
  VekDrawableObject* drawable_ = nullptr;
  std::int16_t sortKey_ = 0;
  std::uint16_t unitPriority_ = 0;
  float depthBias_ = 0.0f;
};

// The common base of the effects engine's drawables: a renderer drawable
// over a unit's draw data record, with the release state and the sort value
// the unit builder stores. The base is always in use and does nothing on the
// lit and frustum switches.
class BaseDrawableObject : public Dw::Renderer::DrawableNode {
 public:
  // State bits.
  static constexpr std::uint8_t kReleased = 0x01;
  static constexpr std::uint8_t kDrawn = 0x02;

  explicit BaseDrawableObject(const UnitDrawData* drawData) : drawData_(drawData) {}

  // Draw data byte 3: drawn with the effect's own camera.
  bool UsesOwnCamera() const {
    return drawData_ != nullptr && drawData_->bytes[UnitDrawData::kOwnCamera] != 0;
  }
  const UnitDrawData* GetDrawData() const { return drawData_; }

  // The effect thread manager's draw lock, held while a release asks
  // IsInUse and marks the unit (none: unlocked).
  void SetDrawLock(std::recursive_mutex* lock) { drawLock_ = lock; }
  // Under the draw lock: asks IsInUse, lets the drawable mark its unit and
  // sets the released bit; true when not in use.
  bool RequestRelease();
  virtual bool IsInUse() { return true; }
  virtual void SetLit(bool) {}
  virtual void SetFrustumCulled(bool) {}

  std::uint8_t GetState() const { return state_; }
  float GetSortValue() const { return sortValue_; }
  void SetSortValue(float value) { sortValue_ = value; }

 protected:
  // Inside RequestRelease, under the lock.
  virtual void OnReleaseRequested(bool /*inUse*/) {}

  std::uint8_t state_ = 0;

 private:
  const UnitDrawData* drawData_;
  std::recursive_mutex* drawLock_ = nullptr;
  float sortValue_ = 0.0f;
};

class VekDrawableObject : public BaseDrawableObject {
 public:
  // Culling flag bits.
  static constexpr std::uint32_t kVisible = 0x001;
  static constexpr std::uint32_t kBoundsChanged = 0x002;
  static constexpr std::uint32_t kVisibilityLocked = 0x100;
  static constexpr std::uint32_t kNeverFrustumTested = 0x200;
  static constexpr std::uint32_t kLit = 0x400;

  explicit VekDrawableObject(IUnitDrawSource& unit);

  IUnitDrawSource& GetUnit() const { return unit_; }
  VekDrawTag& GetTag() { return tag_; }

  // Visibility and bounds from the unit (and its effect's draw values);
  // clears the drawn bit.
  void UpdateBounds();
  void UpdateTransform() override { UpdateBounds(); }
  // The draw manager's per-frame refresh before it rebuilds its culling
  // tree (`DrawManager::UpdateModelClip`, which the framework runs every
  // frame) asks each drawable's clip, not its transform: a unit's drawable
  // takes its effect's matrix and box here, or it stays culled where it was
  // made (the map's origin).
  void UpdateClip() override { UpdateBounds(); }
  // Computes the tag's sort depth and files it. The unit counts as drawn from
  // here on, until its controls have drawn.
  void CollectDrawTags(Dw::Renderer::DrawTagCollector& collector) override;
  void CollectDrawTagsForView(const Math::Matrix& view);
  // A draw outside the collector.
  void DrawAll(UnitDrawContext& context);

  // False once no control draw is pending (the drawn bit then clears).
  bool IsInUse() override;
  void SetLit(bool on) override;
  void SetFrustumCulled(bool on) override;

  std::uint32_t GetCullFlags() const { return cullFlags_; }
  void SetCullFlags(std::uint32_t flags) { cullFlags_ = flags; }
  const Math::Vector& GetPosition() const { return position_; }
  float GetPositionDistance() const { return positionDistance_; }
  const Math::Matrix& GetWorld() const { return world_; }
  const Math::Vector& GetBoundsMinimum() const { return boundsMinimum_; }
  const Math::Vector& GetBoundsMaximum() const { return boundsMaximum_; }

 protected:
  // Not in use and no release pending: the unit is ready to free.
  void OnReleaseRequested(bool inUse) override;

 private:
  bool IsHidden() const;

  IUnitDrawSource& unit_;
  VekDrawTag tag_;
  std::uint32_t cullFlags_ = 0;
  Math::Matrix world_;
  Math::Vector boundsMinimum_{-1.0f, -1.0f, -1.0f, 1.0f};
  Math::Vector boundsMaximum_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector position_{0.0f, 0.0f, 0.0f, 1.0f};
  float positionDistance_ = 1.0f;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
