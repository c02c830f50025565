#include "Application/Scene/Actor/Chara/Core/CharaFootController.h"

#include <cmath>

#include "Application/Misc/TalmereSoundModule.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaLayoutLighting.h"
#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/System/GameManagerActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Interfaces/ICameraActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// Sound indexes of the plain footstep and classes of the layered one, by
// ground type.
constexpr std::array<std::int32_t, CharaFootController::kGroundTypes> kPlainSounds{1, 3, 4, 7, 0,
                                                                                   6, 9, 8, 5, 11};
constexpr std::array<std::int32_t, CharaFootController::kGroundTypes> kLayeredClasses{9, 1,  3, 7, 8,
                                                                                      2, 10, 5, 0, 11};
// Weathers in which an outdoor ("_00") draw environment muffles the step.
constexpr std::array<std::int32_t, 5> kWetWeathers{8005, 8007, 8008, 8009, 8010};
constexpr std::string_view kOutdoorMark = "_00";
constexpr std::int32_t kSoundKind = 0;
constexpr float kRumbleFade = 0.7f;
constexpr float kShakeFromWeight = 4.0f;
constexpr float kShakePerWeight = 0.003f;
constexpr std::uint32_t kFootstepActionKind = 126;
constexpr std::int32_t kFootActionStride = 500;
constexpr std::uint32_t kRightFootChannel = 16;
constexpr std::uint32_t kLeftFootChannel = 15;

using Matrix = YORB::Ulka::Engine::Math::Matrix;

}  // namespace

std::optional<std::int32_t> CharaFootController::GroundType(std::int32_t surfaceKind) {
  if (surfaceKind < kFirstSurfaceKind || surfaceKind > kLastSurfaceKind) return std::nullopt;
  return surfaceKind / 10 - 1;
}

std::int32_t CharaFootController::PlainSound(std::int32_t groundType) {
  if (groundType < 0 || groundType >= kGroundTypes) return -1;
  return kPlainSounds[static_cast<std::size_t>(groundType)];
}

std::optional<LayeredFootstep> CharaFootController::MakeLayeredFootstep(const FootstepContext& c) {
  if (c.groundType < 0 || c.groundType >= kGroundTypes) return std::nullopt;
  std::int32_t body = 0;
  if (c.bodyClass == 1) {
    body = 0;
  } else if (c.bodyClass == 2) {
    body = 1;
  } else {
    return std::nullopt;
  }
  LayeredFootstep f{};
  f.soundClass = kLayeredClasses[static_cast<std::size_t>(c.groundType)];
  f.bodyClass = body;
  f.equipment = c.dominantEquipment == 1 || c.dominantEquipment == 4 ? 0 : 1;
  bool wet = false;
  for (std::int32_t id : kWetWeathers) wet = wet || id == c.weatherId;
  f.weather = wet && c.drawEnvName.find(kOutdoorMark) != std::string_view::npos ? 0 : 1;
  const bool slow = c.speed < kSlowSpeed;
  f.speed = slow ? 6 : 3;
  f.step = c.modelGroup;
  switch (c.shoeCategory) {
    case 1:
      f.shoe = 3;
      break;
    case 2:
      f.shoe = 0;
      break;
    case 3:
      f.shoe = 1;
      break;
    case 4:
      f.shoe = 4;
      break;
    default:
      f.shoe = 2;
      break;
  }
  f.speed2 = slow ? 7 : 4;
  return f;
}

bool CharaFootController::PlayLayeredFootstep(const FootstepContext& context, const float position[4]) const {
  const std::optional<LayeredFootstep> f = MakeLayeredFootstep(context);
  if (!f || sounds_ == nullptr) return false;
  return sounds_->PlayFootstep(position, f->soundClass, f->bodyClass, f->equipment, f->weather, f->speed,
                               f->step, f->shoe, f->speed2);
}

std::optional<CharaFootController::Rumble> CharaFootController::RumbleFor(std::uint8_t weight,
                                                                          float cameraDistance) {
  if (weight == 0 || !(cameraDistance < kRumbleReach)) return std::nullopt;
  const float f = 1.0f - cameraDistance / kRumbleReach * kRumbleFade;
  const float w = static_cast<float>(weight);
  Rumble r{};
  r.strength = static_cast<std::uint8_t>(static_cast<std::int32_t>(w / 10.0f * f * 9.0f + 1.0f));
  r.shake = w > kShakeFromWeight ? (w - kShakeFromWeight) * kShakePerWeight * f : 0.0f;
  return r;
}

std::optional<CharaFootController::FootstepAction> CharaFootController::FootstepActionFor(
    std::int32_t foot, std::int32_t surfaceKind) {
  if ((foot != 0 && foot != 1) || surfaceKind <= 0) return std::nullopt;
  const auto value = static_cast<std::uint32_t>(surfaceKind + foot * kFootActionStride) & 0xFFFu;
  return FootstepAction{foot == 0 ? kRightFootChannel : kLeftFootChannel,
                        (kFootstepActionKind << 24) | value};
}

void CharaFootController::CheckRumble() {
  TalmereWorld* world = owner_->GetWorld();
  if (world == nullptr) return;
  auto* player = dynamic_cast<CharaActor*>(world->GetPlayerCharacter());
  TalmereActor* camera = world->GetCameraActor();
  const Cib::Cibb* body = owner_->GetCibb();
  if (player == nullptr || camera == nullptr || body == nullptr) return;
  CharaActor::Vector here{};
  CharaActor::Vector eye{};
  owner_->GetPosition(here);
  camera->GetPosition(eye);
  const float dx = eye.x - here.x;
  const float dy = eye.y - here.y;
  const float dz = eye.z - here.z;
  const std::optional<Rumble> rumble =
      RumbleFor(body->GetOption(Cib::Cibb::Option::kFootstepWeight), std::sqrt(dx * dx + dy * dy + dz * dz));
  if (!rumble) return;
  player->RequestPadVibration(rumble->strength, kRumbleFrames);
  if (rumble->shake > 0.0f) {
    if (auto* shaker = dynamic_cast<Interfaces::ICameraActor*>(camera))
      shaker->StartQuake(rumble->shake, kShakeCycles, kShakeFrames);
  }
}

void CharaFootController::QueueFootstepAction(std::int32_t foot) {
  const Application::Scene::Actor::Chara::Lighting::TalmereCharacterController* controller =
      owner_->GetTalmereCharacterController();
  if (controller == nullptr || !System::GameManagerActor::GetCharacterSwitches(owner_->GetWorld()).foot)
    return;
  if (const auto action = FootstepActionFor(foot, controller->GetProbe(0).surfaceKind))
    owner_->RequestOwnAction(action->channel, action->actionId);
}

void CharaFootController::Setup() {
  TraceCharaCall(owner_, "Foot.Setup");
  contacts_.Reset();
  if (owner_ == nullptr) return;
  for (std::int32_t i = 0; i < kFootCount; ++i)
    locators_[static_cast<std::size_t>(i)] =
        owner_->FindLocator(Chara::Sound::CharaFootContacts::kSoundFootNames[i]);
  for (std::size_t i = 0; i < motionFeet_.size(); ++i)
    motionFeet_[i] = owner_->FindLocator(kMotionFootNames[i]);
}

void CharaFootController::Reset() {
  TraceCharaCall(owner_, "Foot.Reset");
  contacts_.Reset();
  locators_.fill(-1);
  motionFeet_.fill(-1);
}

std::int32_t CharaFootController::LocatorOf(std::int32_t foot) const {
  if (foot < 0 || foot >= kFootCount) return -1;
  return locators_[static_cast<std::size_t>(foot)];
}

std::int32_t CharaFootController::CurrentGroundType() const {
  const Application::Scene::Actor::Chara::Lighting::TalmereCharacterController* controller =
      owner_->GetTalmereCharacterController();
  if (controller == nullptr) return -1;
  return GroundType(controller->GetProbe(0).surfaceKind).value_or(-1);
}

FootstepContext CharaFootController::MakeContext() const {
  FootstepContext c;
  c.groundType = CurrentGroundType();
  CharaVisual& visual = owner_->GetVisual();
  c.bodyClass = visual.GetBodyClass();
  c.dominantEquipment = visual.GetDominantEquipmentCategory();
  c.shoeCategory = visual.GetShoeCategory();
  if (const auto* controller = owner_->GetTalmereCharacterController())
    c.drawEnvName = controller->GetSourceName();
  c.weatherId = Application::Scene::Actor::Chara::Core::GetCurrentWeatherId();
  c.speed = speed_;
  c.modelGroup = visual.GetModelGroupIndex();
  return c;
}

void CharaFootController::PlayPlain(std::int32_t foot, std::int32_t soundIndex) {
  CheckRumble();
  owner_->GetSound().PlaySound(kSoundKind, soundIndex, LocatorOf(foot), CharaSoundController::kOneShot);
}

void CharaFootController::PlayLayered(std::int32_t foot) {
  Matrix at{};
  owner_->GetHierarchy().GetLocatorWorldMatrix(at, LocatorOf(foot));
  const float position[4] = {at.m[3][0], at.m[3][1], at.m[3][2], 1.0f};
  const FootstepContext context = MakeContext();
  if (!MakeLayeredFootstep(context)) return;
  CheckRumble();
  PlayLayeredFootstep(context, position);
}

void CharaFootController::Update(float delta) {
  TraceCharaCall(owner_, "Foot.Update");
  if (owner_ == nullptr) return;
  // Characters the world made for a cut step only while the cut lets them.
  bool allowed = true;
  if (!owner_->IsPaired()) {
    const TalmereActorContainer* container = owner_->GetContainer();
    const CutManagerActor* cuts = container != nullptr ? container->GetCutManagerActor() : nullptr;
    allowed = cuts == nullptr || cuts->GetCutFootsteps();
  }
  contacts_.CountDown(delta);

  std::array<float, kFootCount> heights{};
  std::array<bool, kFootCount> present{};
  for (std::size_t i = 0; i < locators_.size(); ++i) {
    if (locators_[i] < 0) continue;
    Matrix local{};
    owner_->GetHierarchy().GetLocatorModelMatrix(local, locators_[i]);
    heights[i] = local.m[3][1];
    present[i] = true;
  }
  const std::int32_t touched =
      contacts_.Detect(heights, present, owner_->IsVisible() || owner_->IsFocusActor());
  if (allowed && touched >= 0 && owner_->GetTalmereCharacterController() != nullptr) {
    const std::int32_t group = owner_->GetVisual().GetModelGroupIndex();
    if (group != kPlainGroupA && group != kPlainGroupB) {
      PlayLayered(touched);
    } else if (const std::int32_t t = CurrentGroundType(); t >= 0) {
      PlayPlain(touched, PlainSound(t));
    }
    QueueFootstepAction(touched);
  }

  if (motionFeet_[0] >= 0 && motionFeet_[1] >= 0) {
    Matrix right{};
    Matrix left{};
    owner_->GetHierarchy().GetLocatorModelMatrix(right, motionFeet_[0]);
    owner_->GetHierarchy().GetLocatorModelMatrix(left, motionFeet_[1]);
    contacts_.TrackLead(right.m[3][2], left.m[3][2]);
  }
}

void CharaFootController::PlayFootSound(std::int32_t sound, std::int32_t foot, bool withAction) {
  TraceCharaCall(owner_, "Foot.PlayFootSound");
  if (owner_ == nullptr) return;
  const std::int32_t group = owner_->GetVisual().GetModelGroupIndex();
  if (group == kPlainGroupA || group == kPlainGroupB) {
    std::int32_t index = sound;
    if (sound == -1) {
      // The ground type itself, 0 without a character controller.
      index = owner_->GetTalmereCharacterController() != nullptr ? CurrentGroundType() : 0;
      if (index < 0) return;
    }
    PlayPlain(foot, index);
  } else if (owner_->GetTalmereCharacterController() != nullptr) {
    PlayLayered(foot);
  }
  if (withAction) QueueFootstepAction(foot);
}

void CharaFootController::StartFootLoop(std::uint8_t sound, std::uint8_t foot) {
  if (owner_ == nullptr) return;
  CheckRumble();
  owner_->GetSound().PlaySound(kSoundKind, sound, LocatorOf(foot), CharaSoundController::kHeldChannel);
}

void CharaFootController::EndFootLoop(std::uint8_t sound) {
  if (owner_ == nullptr) return;
  CheckRumble();
  owner_->GetSound().ReleaseSound(kSoundKind, sound);
}

}  // namespace Application::Scene::Actor::Chara::Core
