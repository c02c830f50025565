#include "Application/Scene/Cut/Clip/Layout/TalmereSunMoonClips.h"

#include <cmath>

#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace {

const Vector4 kOrigin{0.0f, 0.0f, 0.0f, 0.0f};
const Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
const Vector4 kUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

Vector4 PositionOf(Plugins::ICutCharacterListener& listener, Sch::IClip* clip, Sch::IScheduleActor* actor) {
  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
  listener.GetTranslation(&position, clip, actor);
  return position;
}

Vector4 Direction(const Vector4& from, const Vector4& to) {
  const Vector4 delta{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  Vector4 out;
  delta.Normalize3(out);
  return out;
}

// Hands a sky vector to an instance: colour A of a background model, or
// the vector of an effect (after the effect's transform when one is given).
void HandSkyVector(LayoutInstance* instance, std::int32_t kind, const Vector4& value,
                   const Matrix4* transform) {
  if (kind == LayoutKind::kBGChip || kind == LayoutKind::kBGParts) {
    auto* property = PropertyAs<IBGInstanceObjectProperty>(instance);
    IClipModelObject* model = property != nullptr ? property->GetModelObject() : nullptr;
    if (model != nullptr) model->SetColorA(value);
  } else if (kind == LayoutKind::kVfx) {
    auto* property = PropertyAs<IVfxInstanceObjectProperty>(instance);
    ILayEffectManipulator* effect = property != nullptr ? property->GetEffect() : nullptr;
    if (effect == nullptr) return;
    if (transform != nullptr) effect->SetTransform(*transform);
    effect->SetVector(value);
  }
}

}  // namespace

// Sun and moon ---------------------------------------------------------------------------

TalmereSunMoonClip::TalmereSunMoonClip(const std::uint8_t* data, const Sch::ClipType* type)
    : BaseClipImpl(data, type), layout_(CurrentSetupLayout()) {}

TalmereSunMoonClip::~TalmereSunMoonClip() {
  if (instance_ != nullptr) instance_->RemoveListener(this);
}

std::int32_t TalmereSunMoonClip::GetEndFrame() const {
  return IsComplete() ? RecordField<std::int32_t>(data_, kEndOffset) : GetStartFrame();
}

void TalmereSunMoonClip::OnInstanceObjectReleased(LayoutInstance* object) {
  if (object == instance_) instance_ = nullptr;
}

void TalmereSunMoonClip::OnEnter(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (!IsComplete() || Plugins::CharacterListenerOf(*this) == nullptr) return;
  const auto phase = static_cast<float>(RecordField<std::int32_t>(data_, kPhaseOffset));
  phase_ = DegreesToRadians(static_cast<double>(phase) + kPhaseBaseDegrees);
  rotation_ = Vector4{WrapAngle(DegreesToRadians(RecordField<float>(data_, kRotationOffset))),
                      WrapAngle(DegreesToRadians(RecordField<float>(data_, kRotationOffset + 4))),
                      WrapAngle(DegreesToRadians(RecordField<float>(data_, kRotationOffset + 8))), 0.0f};
  manager_ = FindMapLayout(parameter, layout_);
  if (manager_ == nullptr) return;
  const FoundInstance found = FindSkyInstance(manager_, GetActorName(parameter), true);
  if (found.instance != nullptr && found.instance != instance_) {
    if (instance_ != nullptr) instance_->RemoveListener(this);
    instance_ = found.instance;
    instance_->AddListener(this);
  }
  kind_ = found.kind;
  LayoutInstance* own = LayoutObjectOf(GetCutActor(parameter));
  if (own != nullptr && own->GetInstanceProperty() != nullptr) {
    kind_ = static_cast<std::int32_t>(own->GetInstanceProperty()->GetType());
  }
}

void TalmereSunMoonClip::OnIdle(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  Plugins::ICutCharacterListener* listener = Plugins::CharacterListenerOf(*this);
  if (!IsComplete() || listener == nullptr) return;
  Sch::IScheduleActor* actor = GetCutActor(parameter);
  // The orbit's length is the end frame: without one there is no orbit.
  const std::int32_t end = GetEndFrame();
  if (end == 0) return;
  const double fraction = static_cast<double>(GetLocalTime() % end) / static_cast<double>(end);
  const float angle = WrapAngle(kSingleTwoPi * fraction + phase_);
  const float radius = RecordField<float>(data_, kRadiusOffset);
  const Vector4 onOrbit{0.0f, radius * std::sin(angle), -radius * std::cos(angle), 1.0f};
  Matrix4 orbit;
  orbit.SetRotation(rotation_);
  Vector4 position;
  orbit.TransformPoint(position, onOrbit);
  position.w = 1.0f;
  listener->SetTranslation(this, actor, position, true);

  const bool follow = RecordField<std::int32_t>(data_, kFollowOffset) != 0;
  IWeatherClipServices* weather = WeatherServicesOf(parameter);
  if (kind_ == LayoutKind::kLight) {
    // A light keeps no position and points from its orbit to the origin.
    const Vector4 from = PositionOf(*listener, this, actor);
    Matrix4 look;
    const bool turned = LookRotation(from, kOrigin, kUp, look);
    listener->SetTranslation(this, actor, kOrigin, true);
    if (turned) {
      Vector4 angles;
      look.GetRotation(angles);
      listener->SetRotation(this, actor, angles);
    }
    listener->SetScale(this, actor, kUnitScale);
  } else if (follow) {
    ILayoutClipScene* scene = LayoutSceneOf(parameter);
    Vector4 camera;
    if (scene != nullptr && scene->GetCameraPosition(camera)) {
      const Vector4 from = PositionOf(*listener, this, actor);
      const Vector4 toward = Direction(from, camera);
      std::int64_t day = 0;
      if (weather != nullptr) {
        day = weather->GetDayOverride() >= 0 ? weather->GetDayOverride()
                                             : (weather->GetClockSeconds() / kSecondsPerDay) % kFacingDays;
      }
      Matrix4 look;
      if (LookRotation(toward, kOrigin, kUp, look)) {
        Matrix4 turn;
        turn.SetRotationY(DegreesToRadians(static_cast<double>(day) * kFacingStepDegrees));
        Matrix4 facing;
        look.Multiply(facing, turn);
        Vector4 angles;
        facing.GetRotation(angles);
        listener->SetRotation(this, actor, angles);
      }
    }
  }
  // A weather layout other than the reference one keeps its light in step
  // unless its light is locked.
  if (weather != nullptr && manager_ != nullptr && manager_ != weather->GetReferenceLayout()) {
    if (ILayoutClipMap* map = LayoutMapOf(parameter)) {
      for (std::int32_t i = 0; i < map->GetWeatherLayoutCount(); ++i) {
        IWeatherLayoutClipTarget* target = map->GetWeatherLayout(i);
        if (target == nullptr || target->GetLayoutManager() != manager_) continue;
        if (!target->IsLightLocked()) target->SyncLightClip(GetActorName(parameter));
        break;
      }
    }
  }
  if (instance_ != nullptr && instance_->GetInstanceProperty() != nullptr && follow && weather != nullptr) {
    Matrix4 translation;
    translation.SetTranslation(PositionOf(*listener, this, actor));
    HandSkyVector(instance_, kind_, weather->GetSkyVector(0), &translation);
  }
}

// Child ----------------------------------------------------------------------------------

TalmereSunMoonChildClip::TalmereSunMoonChildClip(const std::uint8_t* data, const Sch::ClipType* type)
    : BaseClipImpl(data, type), layout_(CurrentSetupLayout()) {}

TalmereSunMoonChildClip::~TalmereSunMoonChildClip() {
  if (parent_ != nullptr) parent_->RemoveListener(this);
}

std::int32_t TalmereSunMoonChildClip::GetEndFrame() const {
  return IsComplete() ? RecordField<std::int32_t>(data_, kEndOffset) : GetStartFrame();
}

void TalmereSunMoonChildClip::OnInstanceObjectReleased(LayoutInstance* object) {
  if (object == parent_) parent_ = nullptr;
}

void TalmereSunMoonChildClip::OnEnter(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (!IsComplete() || Plugins::CharacterListenerOf(*this) == nullptr) return;
  scene_ = LayoutSceneOf(parameter);
  if (scene_ == nullptr) return;
  manager_ = FindMapLayout(parameter, layout_);
  if (manager_ == nullptr) return;
  char parentName[kParentNameSize + 1];
  RecordText(data_, kParentNameOffset, kParentNameSize, parentName);
  const FoundInstance parent = FindSkyInstance(manager_, parentName, false);
  if (parent.instance != nullptr && parent.instance != parent_) {
    if (parent_ != nullptr) parent_->RemoveListener(this);
    parent_ = parent.instance;
    parent_->AddListener(this);
  }
  const FoundInstance own = FindSkyInstance(manager_, GetActorName(parameter), false);
  own_ = own.instance;
  ownKind_ = own.kind;
}

void TalmereSunMoonChildClip::OnIdle(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  Plugins::ICutCharacterListener* listener = Plugins::CharacterListenerOf(*this);
  if (!IsComplete() || listener == nullptr || parent_ == nullptr) return;
  // The orbit plane faces the camera: without a camera the frame is skipped.
  Vector4 camera;
  if (scene_ == nullptr || !scene_->GetCameraPosition(camera)) return;
  Vector4 centre;
  parent_->GetLocalTranslation(centre);
  IWeatherClipServices* weather = WeatherServicesOf(parameter);
  const std::int64_t seconds = weather != nullptr ? weather->GetClockSeconds() : 0;
  const std::int64_t day = seconds / kSecondsPerDay;
  const double fraction = static_cast<double>(seconds % kSecondsPerDay) / static_cast<double>(kSecondsPerDay);
  const float speed = weather != nullptr ? weather->GetSpeed() : 0.0f;
  Matrix4 look;
  if (!LookRotation(Direction(centre, camera), kOrigin, kUp, look)) return;
  const float angle = WrapAngle((static_cast<double>(day % kOrbitDays) + fraction) * kSingleTwoPi *
                                static_cast<double>(speed));
  const float radius = RecordField<float>(data_, kRadiusOffset);
  const float x = std::sin(angle) * radius * RecordField<float>(data_, kXScaleOffset);
  const float z = std::cos(angle) * radius * RecordField<float>(data_, kZScaleOffset);
  Matrix4 tilt;
  tilt.SetRotationX(DegreesToRadians(static_cast<double>(RecordField<std::int32_t>(data_, kTiltOffset))));
  Matrix4 plane;
  tilt.Multiply(plane, look);
  Vector4 position;
  plane.TransformPoint(position, Vector4{x, 0.0f, z, 1.0f});
  position = Vector4{position.x + centre.x, position.y + centre.y, position.z + centre.z, 1.0f};
  listener->SetTranslation(this, GetCutActor(parameter), position, true);
  if (own_ != nullptr && own_->GetInstanceProperty() != nullptr && weather != nullptr) {
    HandSkyVector(own_, ownKind_, weather->GetSkyVector(1), nullptr);
  }
}

}  // namespace Application::Scene::Cut::Clip
