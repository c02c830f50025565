#include "Application/Scene/Actor/Chara/Core/CharaFlagControllers.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"

#include <cmath>
#include <cstring>

#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/Actor/System/GameManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Model/ActorModelSetters.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

// v * m for a row vector.
Vector TransformRow(const Vector& v, const Matrix& m) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) out[c] += in[r] * m.m[r][c];
  }
  return {out[0], out[1], out[2], out[3]};
}

}  // namespace

namespace {

// "character_shadow_type": 0 no character shadows, 1 (the default) shadows.
constexpr Misc::SystemConfigKey kCharacterShadowType{5, 29};
constexpr std::int32_t kShadowTypeDefault = 1;

System::CharacterSwitches SwitchesOf(const CharaActor* owner) {
  return System::GameManagerActor::GetCharacterSwitches(owner != nullptr ? owner->GetWorld() : nullptr);
}

}  // namespace

bool CharaPhysicsController::Physics(PhysicsMode mode, float value) {
  if (owner_ == nullptr) return false;
  ICharaPhysicsSource* source = owner_->GetPhysicsSwitches().GetPhysicsSource();
  auto* instance = source != nullptr ? source->GetPhysicsInstance() : nullptr;
  if (instance == nullptr) return false;
  if (mode == kStep) {
    instance->Step(value);
    return true;
  }
  const std::size_t prefix = std::strlen(kChainPrefix);
  for (std::int32_t i = 0; i < instance->GetEntryCount(); ++i) {
    const char* name = instance->GetEntryName(i);
    if (name == nullptr || std::strncmp(name, kChainPrefix, prefix) != 0) continue;
    if (mode == kFadeIn)
      instance->FadeIn(i, value, kChainCurve);
    else
      instance->FadeOut(i, value, kChainCurve);
  }
  return true;
}

void CharaPhysicsController::Update() {
  TraceCharaCall(owner_, "Physics.Update");
  const bool wanted = (flags_ & (1u << kWantedBit)) != 0 && SwitchesOf(owner_).physics;
  const bool on = (flags_ & (1u << kOnBit)) != 0;
  if (wanted == on) return;
  bool done = false;
  if (wanted) {
    done = Physics(kFadeIn, 0.0f);
    if (done) Physics(kStep, 0.0f);
  } else {
    done = Physics(kFadeOut, 0.0f);
  }
  if (done) flags_ = SetFlagBit(flags_, kOnBit, wanted);
}

void CharaPhysicsController::Settle() {
  TraceCharaCall(owner_, "Physics.Settle");
  if (settle_ <= 0) return;
  Physics(kStep, static_cast<float>(settle_));
  --settle_;
}

void CharaCollisionController::Setup() {
  TraceCharaCall(owner_, "Collision.Setup");
  flags_ = SetFlagBit(flags_, kAppliedBit, !IsEnabled());
  Update();
}

void CharaCollisionController::Update() {
  TraceCharaCall(owner_, "Collision.Update");
  if (owner_ == nullptr) return;
  Application::Scene::Actor::Chara::Lighting::TalmereCharacterController* controller =
      owner_->GetTalmereCharacterController();
  const bool request = IsEnabled();
  if (((flags_ >> kAppliedBit) & 1u) != (request ? 1u : 0u)) {
    if (controller == nullptr) return;
    controller->SetGravityEnabled(request);
    controller->SetCollisionEnabled(request);
    controller->SetCollisionGroup(request ? kGroupCharacter : kGroupNone);
    flags_ = SetFlagBit(flags_, kAppliedBit, request);
  }
  if (controller == nullptr) return;
  if (owner_->IsFocusActor()) {
    controller->SetCollisionFlag(true);
    if (controller->GetCollisionGroup() == kGroupCharacter) controller->SetCollisionGroup(kGroupPlayer);
  } else {
    controller->SetCollisionFlag(false);
    if (controller->GetCollisionGroup() == kGroupPlayer) controller->SetCollisionGroup(kGroupCharacter);
  }
  controller->SetStepValue(kStepDegrees * 3.14159265358979323846f / 180.0f);
}

void CharaShadowController::Update(bool cut) {
  TraceCharaCall(owner_, "Shadow.Update");
  if (owner_ == nullptr) return;
  std::int32_t type = kShadowTypeDefault;
  if (const TalmereWorld* world = owner_->GetWorld())
    if (const Misc::SystemConfig* config = world->GetConfiguration())
      type = config->GetInt(kCharacterShadowType, kShadowTypeDefault);
  const bool configured = type != 0;
  const auto request = [this](std::uint32_t bit) { return ((switches_ >> bit) & 1u) != 0; };
  bool second = request(2) && configured;
  bool cast = false;
  if (owner_->GetVisible().GetAlpha() > 0.0f) {
    cast = request(0) && configured;
    if (!cut) {
      bool near = false;
      if (const TalmereWorld* world = owner_->GetWorld()) {
        if (const TalmereActor* camera = world->GetCameraActor()) {
          CharaActor::Vector here{};
          CharaActor::Vector eye{};
          owner_->GetPosition(here);
          camera->GetPosition(eye);
          const float dx = eye.x - here.x;
          const float dy = eye.y - here.y;
          const float dz = eye.z - here.z;
          near = std::sqrt(dx * dx + dy * dy + dz * dz) < kCastReach;
        }
      }
      cast = cast && near;
    }
    if (!SwitchesOf(owner_).shadow) cast = second = false;
  }
  applied_ = {cast, request(1), second, request(3)};
  Model::SetShadowSwitch1(owner_, cast);
  Model::SetShadowSwitch3(owner_, second);
  Model::SetShadowSwitch2(owner_, request(1));
  Model::SetShadowSwitch4(owner_, request(3));
}

void CharaNamePlateController::Setup() {
  TraceCharaCall(owner_, "NamePlate.Setup");
  nameLocator_ = owner_ != nullptr ? owner_->FindLocator("EID_NAME") : -1;
}

void CharaNamePlateController::Refresh() {
  TraceCharaCall(owner_, "NamePlate.Refresh");
  if (owner_ == nullptr) return;
  owner_->GetPosition(position_);
  position_.y += kAboveFeet;
  position_.w = 1.0f;
  if (nameLocator_ >= 0) {
    Matrix world{};
    owner_->GetHierarchy().GetLocatorWorldMatrix(world, nameLocator_);
    position_ = {world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
  }
  if (drawer_ == nullptr) return;
  drawer_->SelectPlate(this);
  drawer_->BeginBatch(kBatchMode);
  drawer_->SetBatchColour({0.2f, 0.2f, 0.4f, 0.0f});
  drawer_->DrawName(owner_->GetName(), position_, {1.0f, 1.0f, 1.0f, 1.0f}, kTextKind, kTextScale, kTextScale,
                    kTextFlags);
  drawer_->FlushBatch();
}

void CharaNamePlateController::PreDraw() {
  TraceCharaCall(owner_, "NamePlate.PreDraw");
  if (drawer_ == nullptr) return;
  drawer_->SelectPlate(this);
  Chara::NamePlate::CharaScreen2D* screen = drawer_->GetScreen2D();
  Chara::NamePlate::CharaScreenView view;
  if (screen != nullptr && drawer_->GetScreenView(view)) PlaceOnScreen(view, *screen);
}

void CharaNamePlateController::PostDraw() {
  TraceCharaCall(owner_, "NamePlate.PostDraw");
  if (drawer_ == nullptr) return;
  drawer_->SelectPlate(this);
  if (Chara::NamePlate::CharaScreen2D* screen = drawer_->GetScreen2D()) EndScreenPlacement(*screen);
}

void CharaNamePlateController::PlaceOnScreen(const Chara::NamePlate::CharaScreenView& view,
                                             Chara::NamePlate::CharaScreen2D& screen) const {
  const Vector at{position_.x, position_.y, position_.z, 1.0f};
  const Vector clip = TransformRow(TransformRow(at, view.view), view.projection);
  const float w = clip.w;
  const float depth = w != 0.0f ? clip.z / w : -1.0f;
  if (!(depth >= 0.0f && depth <= 1.0f) || (flags_ & (1u << kShownBit)) == 0) {
    screen.Set2DSuppress(true);
    return;
  }
  const float x = (clip.x / w * 0.5f + 0.5f) * view.width;
  const float y = (-clip.y / w * 0.5f + 0.5f) * view.height;
  float size = 1.0f - (w - kFullUpTo) / (kSmallFrom - kFullUpTo) * (1.0f - kSmallest);
  if (w > kSmallFrom) size = kSmallest;
  if (w < kFullUpTo) size = 1.0f;
  Matrix transform{};
  transform.SetIdentity();
  transform.m[0][0] = transform.m[1][1] = transform.m[2][2] = size;
  transform.m[3][0] = x;
  transform.m[3][1] = y;
  screen.Push2DTransform(transform);
}

void CharaNamePlateController::EndScreenPlacement(Chara::NamePlate::CharaScreen2D& screen) {
  screen.Reset2DTransform();
  screen.Set2DSuppress(false);
}

void CharaVisibleController::Setup() {
  TraceCharaCall(owner_, "Visible.Setup");
  Update();
}

bool CharaVisibleController::Update() {
  TraceCharaCall(owner_, "Visible.Update");
  const bool requested = ((flags_ >> kVisibleBit) & 1U) != 0;
  const bool conditionA = ((flags_ >> kVisibleABit) & 1U) != 0;
  const bool overridden = ((flags_ >> kVisibleBBit) & 1U) != 0;
  bool shown = overridden ? requested : requested && conditionA;
  if (alpha_ < kMinAlpha) shown = false;
  if (!owner_->IsPaired()) {
    owner_->SetVisibleByController(shown);
    return owner_->IsEnabled();
  }
  if (occlusion_ < 1) shown = false;
  owner_->SetVisibleByController(shown);
  const bool drawn = owner_->IsEnabled();
  if (drawn != (((flags_ >> kDrawnBit) & 1U) != 0)) {
    flags_ = SetFlagBit(flags_, kDrawnBit, drawn);
    const std::uint8_t state = drawn ? 1 : 0;
    owner_->SendEvent(CharaCommand::kEventDrawn, &state, sizeof state);
  }
  return drawn;
}

}  // namespace Application::Scene::Actor::Chara::Core
