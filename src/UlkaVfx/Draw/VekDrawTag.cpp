#include "src/UlkaVfx/Draw/VekDrawTag.h"

#include <cmath>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

constexpr std::uint8_t kOrderedInBucket = Renderer::DrawTag::kOrdered;

float ViewDepth(const Math::Vector& position, const Math::Matrix& view) {
  Math::Vector out;
  view.Transform(out, position);
  return out.z;
}

// Near and far planes of a Direct3D perspective projection (depth 0 .. 1).
void PlanesFromProjection(const Math::Matrix& projection, float& nearDistance, float& farDistance) {
  const float a = projection.m[2][2];
  const float b = projection.m[3][2];
  if (a == 0.0f || a == -1.0f || projection.m[2][3] == 0.0f) return;
  nearDistance = std::fabs(b / a);
  farDistance = std::fabs(b / (a + 1.0f));
}

}  // namespace

VekDrawTag::VekDrawTag() {
  stateGroup = 0;
  order = 0;
  explicitKey = 0;
  sortValue = kComputeSortValue;
  priority = -1;
  flags = kInitialFlags;
  secondFlags = static_cast<std::uint8_t>((secondFlags & ~(kHiddenByCuller | kOrdered)) | kConstructed);
  secondFlags |= kOrderedInBucket;
}

void VekDrawTag::Bind(VekDrawableObject& drawable) {
  drawable_ = &drawable;
  owner = &drawable;
  stateGroup = kBoundPass;
  const IUnitDrawSource& unit = drawable.GetUnit();
  sortKey_ = unit.GetSortKey();
  unitPriority_ = unit.GetPriority();
  depthBias_ = unit.GetDepthBias();
  order = unit.GetDrawOrder();
  if (unit.GetDrawData().bytes[UnitDrawData::kDepthSorted] != 0) flags |= kSorted;
}

void VekDrawTag::ComputeSortDepth(const Math::Matrix& view) {
  if (drawable_ == nullptr) return;
  const IUnitDrawSource& unit = drawable_->GetUnit();
  const UnitDrawData& data = unit.GetDrawData();
  priority = static_cast<std::int8_t>(unitPriority_ & 0xFF);
  float depth = 0.0f;
  std::uint32_t key = 0;
  if (data.bytes[UnitDrawData::kDepthFromEffect] != 0) {
    depth = ViewDepth(drawable_->GetPosition(), view);
  } else if (data.bytes[UnitDrawData::kDepthSorted] == 0) {
    depth = 0.0f;
    key = static_cast<std::uint32_t>(static_cast<std::int32_t>(sortKey_));
  } else if (data.bytes[UnitDrawData::kOwnCamera] == 0) {
    depth = ViewDepth(drawable_->GetPosition(), view);
  } else {
    const Math::Vector offset = unit.GetOwnCameraOffset();
    depth = drawable_->GetPosition().z + offset.z;
  }
  sortValue = depth + depthBias_;
  explicitKey = key;
}

void VekDrawTag::DrawUnitTag(UnitDrawContext& context) {
  if (drawable_ == nullptr) return;
  IUnitDrawSource& unit = drawable_->GetUnit();
  if (VfxDrawState::Instance().directDraw == 0 &&
      (unit.GetDefinitionFlags() & IUnitDrawSource::kDirectDrawOnly) != 0) {
    stateGroup = static_cast<std::uint16_t>(context.pass & 0xFFFF);
    return;
  }
  DrawUnit(context, unit, this);
}

void VekDrawTag::Draw(Renderer::DrawContext& context) {
  UnitDrawContext unitContext;
  unitContext.view = context.view;
  unitContext.projection = context.projection;
  PlanesFromProjection(context.projection, unitContext.nearDistance, unitContext.farDistance);
  // The collector applied the drawable's draw environment (or the default
  // one) to the context before its tags draw.
  unitContext.fogColour = context.fogColour;
  unitContext.fogNear = context.fogNear;
  unitContext.fogFar = context.fogFar;
  unitContext.fogDensity = context.fogDensity;
  unitContext.lightSlots = context.lightSlots;
  if (drawable_ != nullptr) unitContext.colour = *drawable_->GetColorA();
  DrawUnitTag(unitContext);
  context.currentTag = this;
}

void VekDrawTag::GetPosition(float out[4]) const {
  const Math::Vector position =
      drawable_ != nullptr ? drawable_->GetPosition() : Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  out[0] = position.x;
  out[1] = position.y;
  out[2] = position.z;
  out[3] = position.w;
}

VekDrawableObject::VekDrawableObject(IUnitDrawSource& unit)
    : BaseDrawableObject(&unit.GetDrawData()), unit_(unit) {
  world_.SetIdentity();
  tag_.Bind(*this);
}

bool VekDrawableObject::IsHidden() const {
  return unit_.GetEffectVisibilityMask() != 0 ||
         (unit_.GetEffectState() & IUnitDrawSource::kEffectHiddenBits) != 0 ||
         (unit_.GetUnitFlags() & IUnitDrawSource::kUnitDrawable) == 0;
}

void VekDrawableObject::UpdateBounds() {
  state_ &= static_cast<std::uint8_t>(~kDrawn);
  // The effect's draw environment, light set and colour, taken every frame
  // so that a change reaches the renderer's light gathering and fog set-up;
  // null leaves the renderer's default environment in force.
  const EffectDrawSurroundings surroundings = unit_.GetDrawSurroundings();
  SetDrawEnv(surroundings.drawEnvironment);
  SetLightSet(surroundings.lightSet);
  // The colour is the node's: a fully faded effect (alpha 0) is not
  // collected, a see-through one sorts as such.
  SetColorRgb(surroundings.colour);
  SetAlpha(surroundings.colour.w);
  SetDrawValueA(unit_.GetDrawValueA());
  SetDrawValueB(unit_.GetDrawValueB());
  const bool hidden = IsHidden();
  if (hidden)
    cullFlags_ &= ~kVisible;
  else if ((cullFlags_ & kVisibilityLocked) == 0)
    cullFlags_ |= kVisible;
  if (hidden)
    tag_.flags &= static_cast<std::uint8_t>(~Renderer::DrawTag::kEnabled);
  else
    tag_.flags |= Renderer::DrawTag::kEnabled;
  if (hidden) return;
  world_ = unit_.GetWorldMatrix();
  SetMatrix(world_);
  unit_.GetBounds(boundsMinimum_, boundsMaximum_);
  cullFlags_ |= kBoundsChanged;
  const Math::Matrix& effectWorld = unit_.GetEffectWorldMatrix();
  position_ =
      Math::Vector{effectWorld.m[3][0], effectWorld.m[3][1], effectWorld.m[3][2], effectWorld.m[3][3]};
  positionDistance_ = position_.x * position_.x + position_.y * position_.y + position_.z * position_.z +
                      position_.w * position_.w;
}

void VekDrawableObject::CollectDrawTagsForView(const Math::Matrix& view) {
  tag_.ComputeSortDepth(view);
  state_ |= kDrawn;
}

void VekDrawableObject::CollectDrawTags(Renderer::DrawTagCollector& collector) {
  const Renderer::DrawContext* context = collector.GetContext();
  Math::Matrix view;
  view.SetIdentity();
  if (context != nullptr) view = context->view;
  CollectDrawTagsForView(view);
  collector.Add(&tag_);
}

void VekDrawableObject::DrawAll(UnitDrawContext& context) {
  VfxDrawState& state = VfxDrawState::Instance();
  state.directDraw = 1;
  state.pendingBlendMode = -1;
  tag_.DrawUnitTag(context);
  state.directDraw = 0;
  state.pendingBlendMode = -1;
}

bool VekDrawableObject::IsInUse() {
  if ((state_ & kDrawn) == 0) return false;
  const std::int32_t controls = unit_.GetControlDrawCount();
  for (std::int32_t i = 0; i < controls; ++i)
    if (unit_.IsControlDrawPending(i)) return true;
  state_ &= static_cast<std::uint8_t>(~kDrawn);
  return false;
}

bool BaseDrawableObject::RequestRelease() {
  std::unique_lock<std::recursive_mutex> guard;
  if (drawLock_ != nullptr) guard = std::unique_lock<std::recursive_mutex>(*drawLock_);
  const bool inUse = IsInUse();
  OnReleaseRequested(inUse);
  state_ |= kReleased;
  return !inUse;
}

void VekDrawableObject::OnReleaseRequested(bool inUse) {
  if (!inUse && unit_.GetPendingReleaseCount() == 0) unit_.AddUnitFlags(IUnitDrawSource::kReadyToFree);
}

void VekDrawableObject::SetLit(bool on) {
  // The renderer gathers lights (from the draw environment and light set)
  // only for nodes that receive them.
  if (on) {
    cullFlags_ |= kLit;
    SetCullFlagBits(Renderer::CullingObject::kReceivesLights);
  } else {
    cullFlags_ &= ~kLit;
    ClearCullFlagBits(Renderer::CullingObject::kReceivesLights);
  }
}

void VekDrawableObject::SetFrustumCulled(bool on) {
  if (on)
    cullFlags_ &= ~kNeverFrustumTested;
  else
    cullFlags_ |= kNeverFrustumTested;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
