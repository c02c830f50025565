#include "Application/Scene/Cut/Clip/Background/TalmereBgClips.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Application/Scene/Cut/Clip/Background/BgClipRecordLayouts.h"
#include "Application/Scene/Cut/Clip/Background/ClipRecordFields.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Cut::Clip {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

constexpr std::int32_t kHoldNormal = static_cast<std::int32_t>(Sch::HoldMode::kNormal);
constexpr std::int32_t kHoldTimeline = static_cast<std::int32_t>(Sch::HoldMode::kHoldTimeline);
constexpr std::int32_t kHoldPastEnd = static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd);

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kMinutesPerHour = 60;
constexpr std::int64_t kHoursPerDay = 24;
constexpr std::int64_t kMinutesPerDay = kMinutesPerHour * kHoursPerDay;
constexpr std::int64_t kSecondsPerHour = kSecondsPerMinute * kMinutesPerHour;
constexpr std::int64_t kSecondsPerDay = kSecondsPerHour * kHoursPerDay;
constexpr std::int64_t kClockDays = 32;

std::uint8_t TypeVersion(const Sch::ClipBase& clip) {
  return clip.GetClipType() != nullptr ? clip.GetClipType()->attribute : 0;
}

using Fields::Field;
using Fields::StringOf;

template <class Clip>
std::string NameField(const Clip& clip, const Sch::ClipParameter& parameter, std::size_t offset) {
  const char* text = StringOf(parameter, Field<std::int32_t>(clip, offset, -1));
  return text != nullptr ? text : "";
}

template <class Clip>
BgVector VectorField(const Clip& clip, std::size_t offset, float w) {
  return {Field<float>(clip, offset, 0.0f), Field<float>(clip, offset + 4, 0.0f),
          Field<float>(clip, offset + 8, 0.0f), w};
}

bool MapFailed(const IBackgroundMap* map, std::string& reason) {
  if (map == nullptr) return false;
  const IBackgroundMap::LoadResult result = map->GetLoadResult();
  if (result.state != IBackgroundMap::LoadState::kFailed) return false;
  reason = result.reason != nullptr ? result.reason : "no reason given";
  return true;
}

}  // namespace

// --- Clock -------------------------------------------------------------------

void SetWeatherClock(Interfaces::IWeatherManager* weather, std::int32_t day, std::int32_t hour,
                     std::int32_t minute, std::int32_t weatherTime) {
  if (weather == nullptr) return;
  if (day >= 0 || hour >= 0 || minute >= 0) {
    Interfaces::WeatherClock clock = weather->GetClock();
    const std::int64_t seconds = clock.seconds;
    const std::int64_t useMinute = minute >= 0 ? minute : (seconds / kSecondsPerMinute) % kMinutesPerHour;
    const std::int64_t useHour = hour >= 0 ? hour : (seconds / kSecondsPerHour) % kHoursPerDay;
    const std::int64_t useDay = day >= 0 ? day : (seconds / kSecondsPerDay) % kClockDays;
    clock.seconds = seconds % kSecondsPerMinute +
                    (useMinute + useHour * kMinutesPerHour + useDay * kMinutesPerDay) * kSecondsPerMinute;
    weather->SetClock(clock);
  }
  if (weatherTime >= 0) {
    if (auto* time = dynamic_cast<IBackgroundWeather*>(weather)) time->SetWeatherTime(weatherTime);
  }
}

std::int32_t GetWeatherClockDay(const Interfaces::IWeatherManager* weather) {
  if (weather == nullptr) return 0;
  return static_cast<std::int32_t>((weather->GetClock().seconds / kSecondsPerDay) % kClockDays);
}

BackgroundScene BackgroundScene::Of(const Sch::ClipParameter& parameter) {
  BackgroundScene scene;
  ICutSceneWorld* world = CutSceneWorldOf(parameter.scheduler);
  if (world == nullptr) return scene;
  scene.map = world->GetMapLayoutActor();
  scene.mapState = dynamic_cast<IBackgroundMap*>(scene.map);
  scene.control = dynamic_cast<IBackgroundCutControl*>(world->GetCutManagerServices());
  scene.camera = world->GetCameraActor();
  return scene;
}

// --- Set-up ------------------------------------------------------------------

namespace {
// Record offsets of the set-up clip.
constexpr std::size_t kSetupMap = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, map);
static_assert(kSetupMap == 20);
constexpr std::size_t kSetupName = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, objectName);
static_assert(kSetupName == 24);
constexpr std::size_t kSetupDistance = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, distance);
static_assert(kSetupDistance == 28);
constexpr std::size_t kSetupFlags = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, flags);
static_assert(kSetupFlags == 32);
constexpr std::size_t kSetupMapMode = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, mapMode);
static_assert(kSetupMapMode == 34);
constexpr std::size_t kSetupOffset = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, offset);
static_assert(kSetupOffset == 36);
constexpr std::size_t kSetupOffsetV1 = 40;
constexpr std::size_t kSetupMapParameter = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, mapParameter);
static_assert(kSetupMapParameter == 48);
constexpr std::size_t kSetupDay = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, day);
static_assert(kSetupDay == 52);
constexpr std::size_t kSetupHour = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, hour);
static_assert(kSetupHour == 56);
constexpr std::size_t kSetupMinute = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, minute);
static_assert(kSetupMinute == 60);
constexpr std::size_t kSetupNameCount = offsetof(TalmereBgSetupClip_CLIP_DATA_HEADER, nameCount);
static_assert(kSetupNameCount == 64);
constexpr std::size_t kSetupNames = sizeof(TalmereBgSetupClip_CLIP_DATA_HEADER);
static_assert(kSetupNames == 68);
constexpr std::uint16_t kSetupMapOptionBit = 1u << 0;
constexpr std::uint16_t kSetupFocusOptionBit = 1u << 2;
}  // namespace

std::uint8_t TalmereBgSetupClip::Version() const {
  return TypeVersion(*this);
}

std::string TalmereBgSetupClip::ObjectName(const ClipParameter& parameter) const {
  if (Version() != 1) return NameField(*this, parameter, kSetupName);
  // Version 1 holds the name inline, up to its terminator within the record.
  const std::size_t size = GetRecordBytes();
  if (size <= kSetupName) return {};
  const char* text = reinterpret_cast<const char*>(data_ + kSetupName);
  const std::size_t room = size - kSetupName;
  const void* end = std::memchr(text, 0, room);
  return end != nullptr ? std::string(text) : std::string();
}

void TalmereBgSetupClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  phase_ = kPhaseDone;
  const std::uint8_t version = Version();
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (version < 1 || version > 6 || scene.map == nullptr || scene.control == nullptr) return;
  const auto flags = Field<std::uint16_t>(*this, kSetupFlags, 0);
  if (version == 6 && scene.mapState != nullptr) {
    scene.mapState->SetMapMode(Field<std::uint16_t>(*this, kSetupMapMode, 0));
    // Only the names the record really holds.
    const std::int32_t count = Field<std::int32_t>(*this, kSetupNameCount, 0);
    const std::size_t size = GetRecordBytes();
    const std::size_t room = size > kSetupNames ? (size - kSetupNames) / sizeof(std::int32_t) : 0;
    const std::size_t names = count > 0 ? std::min(static_cast<std::size_t>(count), room) : 0;
    for (std::size_t i = 0; i < names; ++i) {
      const char* name = StringOf(parameter, Field<std::int32_t>(*this, kSetupNames + 4 * i, -1));
      if (name != nullptr) scene.mapState->AddMapObjectName(name);
    }
  }
  const std::int32_t parameterWord = version >= 3 ? Field<std::int32_t>(*this, kSetupMapParameter, 0) : 0;
  const std::int32_t option = version == 6 ? (flags & kSetupMapOptionBit) : 1;
  scene.control->SetMapCommand(Field<std::int32_t>(*this, kSetupMap, 0), parameterWord, option);
  phase_ = kPhaseLayouts;
  waitedPasses_ = 0;
  SetHoldMode(kHoldPastEnd);
}

void TalmereBgSetupClip::StopWaiting(std::string message) {
  stopMessage_ = std::move(message);
  Platform::OutputDebugStringA(("TalmereBgSetupClip: " + stopMessage_ + "\n").c_str());
  phase_ = kPhaseDone;
  SetHoldMode(kHoldNormal);
}

void TalmereBgSetupClip::PlaceAtObject(const ClipParameter& parameter, const BackgroundScene& scene) {
  const std::uint8_t version = Version();
  const std::string name = ObjectName(parameter);
  float distance = version >= 5 ? Field<float>(*this, kSetupDistance, 0.0f) : 0.0f;
  if (distance == 0.0f) distance = scene.mapState->GetDefaultDistance(name.c_str());
  bool option = false;
  if (version == 6) {
    scene.mapState->SetMapMode(Field<std::uint16_t>(*this, kSetupMapMode, 0));
    option = (Field<std::uint16_t>(*this, kSetupFlags, 0) & kSetupFocusOptionBit) != 0;
  }
  BgVector position;
  if (!scene.mapState->GetObjectPosition(name.c_str(), position)) return;
  parameter.scheduler->SetRootPosition(position);
  const BgVector offset = VectorField(*this, version == 1 ? kSetupOffsetV1 : kSetupOffset, 0.0f);
  const BgVector point{position.x + offset.x, position.y + offset.y, position.z + offset.z, 1.0f};
  scene.control->FocusOnPosition(name.c_str(), distance, point, option);
  if (auto* camera = dynamic_cast<IBackgroundCamera*>(scene.camera)) camera->SetFocusPoint(point);
}

void TalmereBgSetupClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (phase_ == kPhaseDone) return;
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (scene.map == nullptr || scene.mapState == nullptr || scene.control == nullptr) return;
  std::string reason;
  if (MapFailed(scene.mapState, reason)) {
    StopWaiting("the map failed to load (" + reason + "); the cut goes on without it");
    return;
  }
  if (++waitedPasses_ > kMaxWaitPasses) {
    StopWaiting(phase_ == kPhaseLayouts ? "the map's layouts never got loaded; the cut goes on without them"
                                        : "the map never finished loading; the cut goes on");
    return;
  }
  if (phase_ == kPhaseLayouts) {
    if (scene.camera == nullptr || !scene.mapState->AreLayoutsLoaded()) return;
    PlaceAtObject(parameter, scene);
    phase_ = kPhaseLoading;
    return;
  }
  if (scene.mapState->IsLoading()) return;
  const std::uint8_t version = Version();
  const bool clock = version >= 3;
  SetWeatherClock(scene.map->GetWeatherManager(),
                  clock ? Field<std::int32_t>(*this, kSetupDay, kKeepClockField) : kKeepClockField,
                  clock ? Field<std::int32_t>(*this, kSetupHour, kKeepClockField) : kKeepClockField,
                  clock ? Field<std::int32_t>(*this, kSetupMinute, kKeepClockField) : kKeepClockField, 0);
  SetHoldMode(kHoldNormal);
  phase_ = kPhaseDone;
}

// --- Show/hide and action ------------------------------------------------------

namespace {
constexpr std::size_t kShowHideHeaderWord = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, headerWord);
static_assert(kShowHideHeaderWord == 16);
constexpr std::size_t kShowHideName = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, objectName);
static_assert(kShowHideName == 20);
constexpr std::size_t kShowHideKind = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, kind);
static_assert(kShowHideKind == 24);
constexpr std::size_t kShowHideSecond = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, secondName);
static_assert(kShowHideSecond == 28);
constexpr std::size_t kShowHideValue = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, value);
static_assert(kShowHideValue == 32);
constexpr std::size_t kShowHideShow = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, show);
static_assert(kShowHideShow == 36);
constexpr std::size_t kShowHideOption = offsetof(TalmereBgShowHideClip_CLIP_DATA_HEADER, option);
static_assert(kShowHideOption == 37);
constexpr std::int32_t kOldKind = 17;
constexpr std::int32_t kNewKind = 18;

constexpr std::size_t kActionName = offsetof(TalmereBgActionClip_CLIP_DATA_HEADER, objectName);
static_assert(kActionName == 20);
constexpr std::size_t kActionAction = offsetof(TalmereBgActionClip_CLIP_DATA_HEADER, actionName);
static_assert(kActionAction == 24);
constexpr std::size_t kActionValue = offsetof(TalmereBgActionClip_CLIP_DATA_HEADER, value);
static_assert(kActionValue == 28);
constexpr std::size_t kActionOption = offsetof(TalmereBgActionClip_CLIP_DATA_HEADER, option);
static_assert(kActionOption == 32);
constexpr std::size_t kActionType = offsetof(TalmereBgActionClip_CLIP_DATA_HEADER, actionType);
static_assert(kActionType == 33);
}  // namespace

void TalmereBgShowHideClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (scene.control == nullptr) return;
  std::int32_t kind = Field<std::int32_t>(*this, kShowHideKind, 0);
  if (TypeVersion(*this) == 0 && Field<std::int32_t>(*this, kShowHideHeaderWord, 0) == 0 && kind == kOldKind)
    kind = kNewKind;
  const std::string name = NameField(*this, parameter, kShowHideName);
  const std::string second = NameField(*this, parameter, kShowHideSecond);
  scene.control->ShowHideMapObject(
      name.c_str(), kind, second.c_str(), Field<std::uint8_t>(*this, kShowHideShow, 0) != 0,
      Field<std::int32_t>(*this, kShowHideValue, 0), Field<std::uint8_t>(*this, kShowHideOption, 0));
}

std::int32_t TalmereBgActionClip::ActionKindOf(std::uint8_t actionType) {
  switch (actionType) {
    case 1:
      return 110;
    case 2:
      return 111;
    case 3:
      return 112;
    default:
      return 109;
  }
}

void TalmereBgActionClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (scene.control == nullptr) return;
  const std::string name = NameField(*this, parameter, kActionName);
  const std::string action = NameField(*this, parameter, kActionAction);
  scene.control->PlayMapObjectAction(
      name.c_str(), action.c_str(), Field<std::uint8_t>(*this, kActionOption, 0),
      Field<std::int32_t>(*this, kActionValue, 0), ActionKindOf(Field<std::uint8_t>(*this, kActionType, 0)));
}

// --- Focus and load ---------------------------------------------------------------

void BgWaitForMapClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (GetHoldMode() == kHoldNormal) return;
  if (!checking_) {
    checking_ = true;
    return;
  }
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  std::string reason;
  // A map that is gone, failed or done loading lets the cut go on.
  if (scene.mapState == nullptr || MapFailed(scene.mapState, reason) || !scene.mapState->IsLoading())
    SetHoldMode(kHoldNormal);
}

namespace {
constexpr std::size_t kFocusName = offsetof(TalmereBgFocusClip_CLIP_DATA_HEADER, objectName);
static_assert(kFocusName == 20);
constexpr std::size_t kFocusDistanceV2 = offsetof(TalmereBgFocusClip_CLIP_DATA_HEADER, distance);
static_assert(kFocusDistanceV2 == 24);
constexpr std::size_t kFocusFlagsV2 = offsetof(TalmereBgFocusClip_CLIP_DATA_HEADER, flags);
static_assert(kFocusFlagsV2 == 28);
constexpr std::size_t kFocusModeV2 = offsetof(TalmereBgFocusClip_CLIP_DATA_HEADER, mode);
static_assert(kFocusModeV2 == 29);
constexpr std::size_t kFocusDataV2 = offsetof(TalmereBgFocusClip_CLIP_DATA_HEADER, modeData);
static_assert(kFocusDataV2 == 32);
constexpr std::size_t kFocusDistanceV1 = 28;
constexpr std::size_t kFocusHoldV1 = 36;
constexpr std::size_t kFocusModeV1 = 37;
constexpr std::size_t kFocusDataV1 = 40;
constexpr std::uint8_t kFocusHoldBit = 1u << 0;
constexpr std::uint8_t kFocusOptionBit = 1u << 1;
constexpr std::int8_t kFocusValue = 0;
constexpr std::int8_t kFocusCharacter = 1;
constexpr std::int8_t kFocusPosition = 2;

constexpr std::size_t kLoadName = offsetof(TalmereBgLoadClip_CLIP_DATA_HEADER, objectName);
static_assert(kLoadName == 20);
constexpr std::size_t kLoadSlot = offsetof(TalmereBgLoadClip_CLIP_DATA_HEADER, slot);
static_assert(kLoadSlot == 24);
constexpr std::size_t kLoadRadius = offsetof(TalmereBgLoadClip_CLIP_DATA_HEADER, radius);
static_assert(kLoadRadius == 28);
constexpr std::size_t kLoadHold = offsetof(TalmereBgLoadClip_CLIP_DATA_HEADER, hold);
static_assert(kLoadHold == 32);
constexpr std::size_t kLoadMode = offsetof(TalmereBgLoadClip_CLIP_DATA_HEADER, mode);
static_assert(kLoadMode == 33);
constexpr std::size_t kLoadData = offsetof(TalmereBgLoadClip_CLIP_DATA_HEADER, modeData);
static_assert(kLoadData == 36);
constexpr std::int8_t kLoadAroundCharacter = 0;
constexpr std::int8_t kLoadAroundOffset = 1;

// The character bound to cut actor `index`; null when none.
YORB::Ulka::Engine::Fw::SceneObject::Actor* CharacterAt(const Sch::ClipParameter& parameter,
                                                        std::int32_t index) {
  if (index < 0) return nullptr;
  Sch::IScheduleActor* actor = parameter.GetActor(index);
  if (actor == nullptr || !actor->HasSceneObject()) return nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::Actor* object = actor->GetSceneObject();
  return dynamic_cast<Interfaces::ICharaActor*>(object) != nullptr ? object : nullptr;
}
}  // namespace

void TalmereBgFocusClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  checking_ = false;
  SetHoldMode(kHoldNormal);
  const std::uint8_t version = TypeVersion(*this);
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (version > 2 || scene.mapState == nullptr || scene.control == nullptr) return;
  const std::string name = NameField(*this, parameter, kFocusName);
  float distance = 0.0f;
  bool hold = false;
  bool option = false;
  std::int8_t mode = 0;
  std::size_t data = kFocusDataV1;
  if (version == 2) {
    distance = Field<float>(*this, kFocusDistanceV2, 0.0f);
    const auto flags = Field<std::uint8_t>(*this, kFocusFlagsV2, 0);
    hold = (flags & kFocusHoldBit) != 0;
    option = (flags & kFocusOptionBit) != 0;
    mode = Field<std::int8_t>(*this, kFocusModeV2, 0);
    data = kFocusDataV2;
  } else {
    if (version == 1) distance = Field<float>(*this, kFocusDistanceV1, 0.0f);
    hold = Field<std::uint8_t>(*this, kFocusHoldV1, 0) != 0;
    mode = Field<std::int8_t>(*this, kFocusModeV1, 0);
  }
  if (distance == 0.0f) distance = scene.mapState->GetDefaultDistance(name.c_str());
  const bool flag = Field<std::uint8_t>(*this, data + 4, 0) != 0;
  BgVector position;
  const bool known = scene.mapState->GetObjectPosition(name.c_str(), position);
  if (mode == kFocusValue) {
    scene.control->FocusOnValue(name.c_str(), distance, Field<std::int32_t>(*this, data, 0), flag, option);
  } else if (mode == kFocusCharacter) {
    auto* character = CharacterAt(parameter, Field<std::int32_t>(*this, data, -1));
    if (character == nullptr) return;
    scene.control->FocusOnCharacter(name.c_str(), distance, character, flag, option);
  } else if (mode == kFocusPosition) {
    if (known) {
      const BgVector offset = VectorField(*this, data, 0.0f);
      scene.control->FocusOnPosition(
          name.c_str(), distance, {position.x + offset.x, position.y + offset.y, position.z + offset.z, 1.0f},
          option);
    }
  } else {
    return;
  }
  if (known) parameter.scheduler->SetRootPosition(position);
  SetHoldMode(hold ? kHoldTimeline : kHoldPastEnd);
}

void TalmereBgLoadClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  checking_ = false;
  SetHoldMode(kHoldNormal);
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (TypeVersion(*this) != 0 || scene.mapState == nullptr || scene.control == nullptr) return;
  const std::string name = NameField(*this, parameter, kLoadName);
  BgVector objectPosition;
  if (!scene.mapState->GetObjectPosition(name.c_str(), objectPosition)) return;
  float radius = Field<float>(*this, kLoadRadius, 0.0f);
  if (radius == 0.0f) radius = scene.mapState->GetDefaultDistance(name.c_str());
  if (!(radius >= kMinimumRadius)) radius = kMinimumRadius;
  BgVector position;
  const auto mode = Field<std::int8_t>(*this, kLoadMode, 0);
  if (mode == kLoadAroundCharacter) {
    auto* character = CharacterAt(parameter, Field<std::int32_t>(*this, kLoadData, -1));
    if (character == nullptr) return;
    BgVector at;
    character->GetPosition(at);
    position = {at.x - objectPosition.x, at.y - objectPosition.y, at.z - objectPosition.z, 1.0f};
  } else if (mode == kLoadAroundOffset) {
    position = VectorField(*this, kLoadData, 1.0f);
  } else {
    return;
  }
  scene.control->LoadSlot(name.c_str(), Field<std::int32_t>(*this, kLoadSlot, -1), radius, position);
  SetHoldMode(Field<std::uint8_t>(*this, kLoadHold, 0) != 0 ? kHoldTimeline : kHoldPastEnd);
}

// --- Weather and light target -----------------------------------------------------

namespace {
constexpr std::size_t kWeatherCommand = offsetof(TalmereBgWeatherClip_CLIP_DATA_HEADER, mapCommand);
static_assert(kWeatherCommand == 20);
constexpr std::size_t kWeatherDay = offsetof(TalmereBgWeatherClip_CLIP_DATA_HEADER, day);
static_assert(kWeatherDay == 24);
constexpr std::size_t kWeatherHour = offsetof(TalmereBgWeatherClip_CLIP_DATA_HEADER, hour);
static_assert(kWeatherHour == 28);
constexpr std::size_t kWeatherMinute = offsetof(TalmereBgWeatherClip_CLIP_DATA_HEADER, minute);
static_assert(kWeatherMinute == 32);
constexpr std::size_t kWeatherTimeV1 = offsetof(TalmereBgWeatherClip_CLIP_DATA_HEADER, weatherTime);
static_assert(kWeatherTimeV1 == 36);
constexpr std::size_t kWeatherTimeV0 = 44;

constexpr std::size_t kLightFlags = offsetof(TalmereBgLightTargetClip_CLIP_DATA_HEADER, flags);
static_assert(kLightFlags == 20);
constexpr std::uint32_t kCharacterUsed = 1u << 0;
constexpr std::uint32_t kCharacterValue = 1u << 1;
constexpr std::uint32_t kWeatherUsed = 1u << 2;
constexpr std::uint32_t kWeatherValue = 1u << 3;
constexpr std::uint32_t kCharacterCondition = 1u << 4;
constexpr std::uint32_t kWeatherCondition = 1u << 5;
}  // namespace

void TalmereBgWeatherClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (scene.map == nullptr || scene.control == nullptr) return;
  const std::size_t timeOffset = TypeVersion(*this) >= 1 ? kWeatherTimeV1 : kWeatherTimeV0;
  SetWeatherClock(scene.map->GetWeatherManager(), Field<std::int32_t>(*this, kWeatherDay, kKeepClockField),
                  Field<std::int32_t>(*this, kWeatherHour, kKeepClockField),
                  Field<std::int32_t>(*this, kWeatherMinute, kKeepClockField),
                  Field<std::int32_t>(*this, timeOffset, -1));
  const std::int32_t command = Field<std::int32_t>(*this, kWeatherCommand, 0);
  if (command != 0) scene.map->RunMapCommand(command, 0, Interfaces::MapLoadMode::kCut);
}

void TalmereBgLightTargetClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const BackgroundScene scene = BackgroundScene::Of(parameter);
  if (scene.control == nullptr) return;
  const std::uint8_t version = TypeVersion(*this);
  std::uint32_t flags = Field<std::uint32_t>(*this, kLightFlags, 0);
  if (version > 1) flags = kCharacterUsed;
  if (version == 0) flags |= kCharacterCondition | kWeatherCondition;
  if ((flags & kCharacterUsed) != 0) {
    scene.control->SetCharacterFlag1((flags & kCharacterValue) != 0);
    scene.control->SetCharacterFlag3A(
        ((flags & kCharacterCondition) == 0 || (flags & kCharacterValue) != 0) ? 1 : 0);
  }
  if ((flags & kWeatherUsed) != 0) {
    scene.control->SetCutWeather((flags & kWeatherValue) != 0);
    scene.control->SetCharacterFlag3B(((flags & kWeatherCondition) != 0 && (flags & kWeatherValue) == 0) ? 0
                                                                                                         : 1);
  }
}

}  // namespace Application::Scene::Cut::Clip
