#include "Application/Scene/Actor/Map/Model/BgModelActor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

constexpr std::int32_t kWeatherKind = 0;
constexpr std::int32_t kSkyKind = 1;

float Distance(const Vector& a, const Vector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IsLowDetail(const IMapLayoutInfo* layout) {
  return layout != nullptr && layout->GetKind() == BgModelActor::kLowDetailKind;
}

}  // namespace

float LayoutRange(const IMapLayoutInfo* layout) {
  return layout != nullptr ? layout->GetFarDistance() : BgModelActor::kDefaultRange;
}

BgModelActor::BgModelActor(std::int32_t kind, IBgCullingView& view)
    : kind_(kind), view_(view), table_(view.GetCullingTable()), frame_(&view.GetCullingFrame()) {
  if (table_ != nullptr) {
    cullingIndex_ = table_->Add(this);
    RefreshCullingEntry();
  }
}

BgModelActor::~BgModelActor() {
  if (table_ != nullptr) table_->Remove(cullingIndex_);
  // The drawable forgets the actor before its model goes.
  if (listener_ != nullptr) listener_->OnActorReleased(this);
}

void BgModelActor::SetModel(std::unique_ptr<IMapModel> model) {
  model_ = std::move(model);
  if (table_ == nullptr) return;
  // A new model has no fade distances from this actor yet.
  BgCullingActorRef& ref = table_->ActorRef(cullingIndex_);
  ref.farFade = ref.nearFade = std::numeric_limits<float>::quiet_NaN();
  RefreshCullingEntry();
}

void BgModelActor::ReadCullingBox(BgCullingEntry& entry) const {
  AABB box{};
  const bool found = drawable_ != nullptr && drawable_->GetWorldBoundingBox(box);
  entry.flags = static_cast<std::uint8_t>(found ? entry.flags | BgCullingEntry::kBoxFound
                                                : entry.flags & ~BgCullingEntry::kBoxFound);
  if (!found) return;
  entry.lo[0] = box.minimum.x, entry.lo[1] = box.minimum.y, entry.lo[2] = box.minimum.z;
  entry.hi[0] = box.maximum.x, entry.hi[1] = box.maximum.y, entry.hi[2] = box.maximum.z;
  // The position moves with the box.
  BgCullingActorRef& ref = table_->ActorRef(cullingIndex_);
  const Vector position = Position();
  ref.position[0] = position.x, ref.position[1] = position.y, ref.position[2] = position.z;
  float span = 0.0f;
  for (int i = 0; i < 3; ++i) span += (entry.hi[i] - entry.lo[i]) * (entry.hi[i] - entry.lo[i]);
  ref.diagonal = std::sqrt(span);
}

void BgModelActor::MarkCullingBoxStale() {
  if (table_ == nullptr) return;
  BgCullingEntry& entry = table_->Entry(cullingIndex_);
  entry.flags = static_cast<std::uint8_t>(entry.flags | BgCullingEntry::kBoxStale);
}

void BgModelActor::RefreshCullingEntry() {
  if (table_ == nullptr) return;
  IMapModelInstance* instance = drawable_ != nullptr ? drawable_->GetInstance() : nullptr;
  table_->SetLayout(cullingIndex_, instance != nullptr ? instance->GetLayout() : nullptr);
  BgCullingEntry& entry = table_->Entry(cullingIndex_);
  IMapModel* own = drawable_ != nullptr ? drawable_->GetModelObject(false) : nullptr;
  const bool drawsItself = drawable_ != nullptr && (drawable_->GetShareIndex() == -1 ||
                                                    (own != nullptr && own->GetInstanceCount() > 0));
  const bool eligible = drawsItself && instance != nullptr && instance->IsVisible() &&
                        instance->IsUnitOwnerVisible() && visible_;
  std::uint8_t flags = 0;
  if (eligible) flags |= BgCullingEntry::kEligible;
  if (model_ != nullptr) flags |= BgCullingEntry::kHasModel;
  if (IsPlate()) flags |= BgCullingEntry::kPlate;
  if (model_ != nullptr && model_->GetDrawSwitch()) flags |= BgCullingEntry::kSwitchOn;
  // Models that play motions may move their box by themselves.
  if (drawable_ != nullptr &&
      (drawable_->GetMotionCount() > 0 || (instance != nullptr && instance->GetSubResourceCount() > 0)))
    flags |= BgCullingEntry::kDynamicBox;
  entry.flags = flags;
  entry.epoch = 0;  // the distances may have changed: the limits are made again
  ReadCullingBox(entry);
  // A box not known yet (the model's bounds may come later) is asked for again every pass.
  if ((entry.flags & BgCullingEntry::kBoxFound) == 0)
    entry.flags = static_cast<std::uint8_t>(entry.flags | BgCullingEntry::kDynamicBox);
  const Vector position = Position();
  BgCullingActorRef& ref = table_->ActorRef(cullingIndex_);
  ref.position[0] = position.x, ref.position[1] = position.y, ref.position[2] = position.z;
  ref.far = far_;
  ref.near = near_;
}

bool BgModelActor::IsPlate() const {
  return kind_ == BgPlateActor::kKind;
}

IMapLayoutInfo* BgModelActor::GetLayoutManager() const {
  IMapModelInstance* instance = drawable_ != nullptr ? drawable_->GetInstance() : nullptr;
  return instance != nullptr ? instance->GetLayout() : nullptr;
}

IShareGroupBlock* BgModelActor::GetBlock() const {
  IMapModelInstance* instance = drawable_ != nullptr ? drawable_->GetInstance() : nullptr;
  return instance != nullptr ? instance->GetBlock() : nullptr;
}

IMapLayoutInfo* BgModelActor::OwnLayout() const {
  return inUpdate_ ? updateLayout_ : GetLayoutManager();
}

Vector BgModelActor::Position() const {
  return drawable_ != nullptr ? drawable_->GetWorldTransform().Translation() : Vector{0.0f, 0.0f, 0.0f, 1.0f};
}

float BgModelActor::CameraDifference() const {
  const BgCullingFrame& frame = Frame();
  if (!frame.hasCamera || !frame.hasFocus) return 0.0f;
  const Vector position = Position();
  return std::fabs(Distance(frame.camera, position) - Distance(frame.focus, position));
}

bool BgModelActor::BoxDistance(float& nearest, float& diagonalSquared) {
  if (inUpdate_ && boxKnown_) {
    nearest = nearest_;
    diagonalSquared = diagonalSquared_;
    return boxFound_;
  }
  AABB box{};
  const Vector& camera = Frame().camera;
  if (drawable_ == nullptr || !Frame().hasCamera || !drawable_->GetWorldBoundingBox(box)) {
    boxKnown_ = inUpdate_;
    boxFound_ = false;
    return false;
  }
  const float c[3] = {camera.x, camera.y, camera.z};
  const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
  const float hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
  float outside = 0.0f, span = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = c[i] < lo[i] ? lo[i] - c[i] : (c[i] > hi[i] ? c[i] - hi[i] : 0.0f);
    outside += d * d;
    span += (hi[i] - lo[i]) * (hi[i] - lo[i]);
  }
  nearest = std::sqrt(outside);
  diagonalSquared = span;
  if (inUpdate_) {
    boxKnown_ = boxFound_ = true;
    nearest_ = nearest;
    diagonalSquared_ = diagonalSquared;
  }
  return true;
}

void BgModelActor::UpdateDistanceCulling() {
  frame_ = &view_.GetCullingFrame();
  IMapModelInstance* instance = drawable_ != nullptr ? drawable_->GetInstance() : nullptr;
  IMapLayoutInfo* layout = instance != nullptr ? instance->GetLayout() : nullptr;
  const std::int32_t kind = layout != nullptr ? layout->GetKind() : -1;
  if (kind == kWeatherKind || kind == kSkyKind) return;
  IMapModel* model = model_.get();
  IMapModel* own = drawable_ != nullptr ? drawable_->GetModelObject(false) : nullptr;
  const bool drawsItself = drawable_ != nullptr && (drawable_->GetShareIndex() == -1 ||
                                                    (own != nullptr && own->GetInstanceCount() > 0));
  if (drawsItself && instance != nullptr && instance->IsVisible() && instance->IsUnitOwnerVisible() &&
      visible_) {
    updateLayout_ = layout;
    inUpdate_ = true;
    boxKnown_ = false;
    const bool visible = kind == kLowDetailKind ? EvaluateLowDetailVisibility() : EvaluateVisibility();
    inUpdate_ = false;
    if (model != nullptr && model->GetDrawSwitch() != visible) model->SetDrawSwitch(visible);
    return;
  }
  if (model != nullptr && model->GetDrawSwitch()) model->SetDrawSwitch(false);
}

bool BgModelActor::IsFarCullingActive(IMapLayoutInfo* layout) const {
  if (!Frame().farOn) return false;
  if (far_ == 0.0f) return layout != nullptr && layout->GetLoadState() == kStreamingState;
  return far_ > 0.0f;
}

bool BgModelActor::IsNearCullingActive(IMapLayoutInfo* layout) const {
  if (!Frame().nearOn) return false;
  if (near_ == 0.0f) return layout != nullptr && layout->GetLoadState() == kStreamingState;
  return near_ > 0.0f;
}

float BgModelActor::ComputeFarDistance() {
  const float range = LayoutRange(OwnLayout());
  float f = far_;
  if (f <= 0.0f || f > range) f = range;
  return f + CameraDifference();
}

float BgModelActor::ComputeNearDistance(IMapLayoutInfo* layout) {
  float n = near_;
  if (n <= 0.0f) n = LayoutRange(layout);
  n += CameraDifference();
  if (IsPlate()) {
    n -= kPlateNearReduction;
    if (!(n > kPlateMinimumNear)) n = kPlateMinimumNear;
  }
  return n;
}

bool BgModelActor::IsWithinDistance(float distance) {
  float nearest = 0.0f, diagonalSquared = 0.0f;
  return BoxDistance(nearest, diagonalSquared) && nearest <= distance + Frame().radiusBias;
}

bool BgModelActor::IsBeyondDistance(float distance) {
  float nearest = 0.0f, diagonalSquared = 0.0f;
  return BoxDistance(nearest, diagonalSquared) &&
         nearest + std::sqrt(diagonalSquared) >= std::max(distance - Frame().radiusBias, 0.0f);
}

template <class NearLimit>
bool BgModelActor::FinishEvaluation(IMapLayoutInfo* layout, float far, bool nearActive, NearLimit nearLimit) {
  const bool lowDetail = IsLowDetail(layout);
  const BgCullingFrame& frame = Frame();
  const float minimum = lowDetail ? frame.lowMin : frame.minDistance;
  bool visible = IsWithinDistance(far);
  float fade = far - minimum;
  if (far_ == 0.0f) fade -= frame.allowance;
  model_->SetFarFadeDistance(fade);
  if (!visible) return false;
  float near = kMinimumNearFade;
  if (nearActive) {
    near = std::min(std::max(nearLimit(), minimum), fade);
    visible = IsBeyondDistance(near);
  }
  float nearFade = near - minimum;
  if (near_ == 0.0f) nearFade -= frame.allowance;
  model_->SetNearFadeDistance(nearFade < kMinimumNearFade ? kMinimumNearFade : nearFade);
  return visible;
}

bool BgModelActor::EvaluateVisibility() {
  if (model_ == nullptr) return false;
  IMapLayoutInfo* layout = OwnLayout();
  float far = kNoCullingFar;
  if (IsFarCullingActive(layout))
    far = std::min(ComputeFarDistance(), (IsLowDetail(layout) ? Frame().lowMax : Frame().maxDistance));
  const bool nearActive = IsNearCullingActive(layout) && near_ != 0.0f;
  return FinishEvaluation(layout, far, nearActive, [this] { return near_; });
}

bool BgModelActor::EvaluateLowDetailVisibility() {
  if (model_ == nullptr) return false;
  IMapLayoutInfo* layout = OwnLayout();
  IMapLayoutInfo* current = Frame().current;
  float far = kNoCullingFar;
  if (IsFarCullingActive(current) && far_ != 0.0f)
    far = std::min(far_, (IsLowDetail(layout) ? Frame().lowMax : Frame().maxDistance));
  return FinishEvaluation(layout, far, IsNearCullingActive(current),
                          [this, current] { return ComputeNearDistance(current); });
}

}  // namespace Application::Scene::Actor::Map::Model
