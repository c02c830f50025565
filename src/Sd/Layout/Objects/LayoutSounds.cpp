#include "src/Sd/Layout/Objects/LayoutSounds.h"

#include <cmath>

#include "src/Sd/Driver/Controllers.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Layout/LayoutSoundPort.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr float kMovedDistance = 0.1f;
constexpr float kDirectionRadius = 20.0f;
constexpr float kCentreOnly = 1.0f;
constexpr std::uint8_t kFrontPairOnly = 0x02;
constexpr std::uint8_t kChannel3Only = 0x08;
constexpr RangeLayout kNoRange{0, 0, 0};
constexpr RangeLayout kPointLayout{48, 88, 92};
constexpr RangeLayout kPointDirLayout{72, 108, 112};
constexpr std::size_t kMsPerSecond = 1000;
constexpr std::int32_t kPositioning3D = 1;

// The distance gain of a traced path.
float PathGain(float d, float outer, float inner, float level) {
  if (d > outer) return 0.0f;
  if (d < inner) return level + (1.0f - d / inner) * (1.0f - level);
  if (outer == inner) return 0.0f;
  return (1.0f - (d - inner) / (outer - inner)) * level;
}

float Proximity(float range, float d) {
  return range == 0.0f || range < d ? 0.0f : 1.0f - d / range;
}
}  // namespace

bool RangeGain(float d, float inner, float outer, float level, float& gain) {
  if (d >= outer) return false;
  if (d < inner) {
    gain = level + (1.0f - d / inner) * (1.0f - level);
  } else {
    gain = (1.0f - (d - inner) / (outer - inner)) * level;
  }
  return true;
}

float AngleToPan(float angle) {
  if (angle < 0.0f) angle += LayoutSound::kTwoPi;
  float pan = angle * 2.0f / LayoutSound::kPi - 3.0f;
  if (pan < -2.0f) pan += 4.0f;
  return pan;
}

LayoutSound::LayoutSound(void* record, std::size_t size, SoundPage* page, std::int32_t id, bool copy,
                         RangeLayout layout)
    : LayoutObject(record, size, page, id, copy), layout_(layout) {
  SetActive((Flags1() & RecordHeader::kStartInactive) == 0);
  // Placed by the layout: a sound that loses its voice keeps its place.
  SetLooped(true);
}

LayoutSound::LayoutSound(const RecordBytes& defaults, std::size_t size, SoundPage* page, std::int32_t id,
                         RangeLayout layout)
    : LayoutObject(defaults, size, page, id), layout_(layout) {
  SetLooped(true);
}

bool LayoutSound::HasListenerMatrix(Math::Matrix& out) const {
  const LayoutManager* manager = Manager();
  return manager != nullptr && manager->GetListenerMatrix(out);
}

bool LayoutSound::GetListenerHeight(float& out) const {
  const LayoutManager* manager = Manager();
  Vec4 position;
  if (manager == nullptr || !manager->GetListenerPosition(position)) return false;
  out = position.y;
  return true;
}

bool LayoutSound::IsPositional() const {
  return Kind() != ObjectKind::kAmbient && Kind() != ObjectKind::kDirection;
}

bool LayoutSound::Update(std::int32_t elapsedMs) {
  voiced_ = false;
  if (IsGivenUp()) return false;
  if (!SoundObject::Update(elapsedMs)) return true;
  // The emission point of the last frame: the Doppler pitch compares it with
  // this frame's.
  if (IsPositional()) PushMotionHistory(emission_);
  float gain = 0.0f;
  if (!ComputeEmission(gain)) {
    if (IsPositional()) ClearMotionHistory();
    // A point sound may keep bidding out of range (flag byte 1 bit 6);
    // otherwise it lets go, unless the layout placed it for good.
    if (Kind() != ObjectKind::kPoint) return true;
    if ((Flags1() & RecordHeader::kKeepOutOfRange) == 0) return IsLooped();
  }
  return Bid(gain);
}

bool LayoutSound::Bid(float gain) {
  LayoutManager* manager = Manager();
  if (manager != nullptr) {
    gain *= GetVolumeSetFactor(manager->GetVolumeSetIndex());
    if (GetABGroupNo() != 0) gain *= manager->GetABGroupVolume(GetABGroupNo());
  }
  gain_ = gain;
  if ((Flags2() & RecordHeader::kFixedVolume) != 0) gain_ = gain = Volume();
  if (manager == nullptr) return true;
  // Without a driver there is no bank to resolve against: the object bids
  // on the bus it was given.
  if (!IsResolved() && manager->GetSoundDriver() != nullptr && !ResolveSound()) return true;
  const VoiceRequest request{this, static_cast<std::uint8_t>(GetBus()), GetPriority(), gain};
  return manager->RegisterVoice(request) || IsLooped();
}

float LayoutSound::GetPitch() const {
  if (!IsPositional()) return PitchValue();
  return GetDopplerFactor(F(layout_.range + kDopplerOffset), Is3D(), emission_) * PitchValue();
}

Vec4 LayoutSound::StartPosition() const {
  return Vec4{0.0f, 0.0f, 0.0f, 1.0f};
}

bool LayoutSound::UpdateSound() {
  voiced_ = true;
  const bool alive = SoundObject::UpdateSound();
  if (IsGivenUp()) return false;
  LayoutManager* manager = Manager();
  ILayoutSoundPort* port = manager != nullptr ? manager->GetSoundPort() : nullptr;
  // Without the driver side only the voice tables are kept.
  if (port == nullptr) return true;
  bool started = false;
  // A sound that ended by itself (its handle was not let go by the layout)
  // is not started again: the object gives up.
  if (!alive && GetVoiceHandle() != 0) {
    SetVoiceHandle(0);
    SetGivenUp(true);
    return false;
  }
  if (!alive) {
    Driver::ISoundDriver* driver = manager->GetSoundDriver();
    if (driver == nullptr || !driver->HasBank(GetResolvedBank())) {
      SetGivenUp(true);
      return false;
    }
    // Not ready yet: tried again next frame.
    if (!driver->GetBankController(GetResolvedBank()).IsReady()) return true;
    const Vec4 start = StartPosition();
    const float position[4] = {start.x, start.y, start.z, start.w};
    const std::int32_t handle =
        port->CreateSound(GetResolvedBank(), GetResolvedSound(), position, parameterLow_, parameterHigh_);
    if (handle == 0 || !port->IsAlive(handle)) return Kind() != ObjectKind::kPoint || IsStreamBank();
    SetVoiceHandle(handle);
    if ((Flags1() & RecordHeader::kFixedDirection) != 0 &&
        (Flags2() & RecordHeader::kFirstFixedDirection) != 0)
      angle_ = WorldAngleToListener(FixedAngle());
    started = true;
  }
  const std::int32_t handle = GetVoiceHandle();
  if (!port->IsAlive(handle)) {
    SetGivenUp(true);
    return false;
  }
  PushOutput(*port, *manager, handle);
  if (!started) return true;
  port->SetVolume(handle, GetObjectVolume(), 0);
  port->SetPitch(handle, GetObjectPitch(), 0);
  port->SetPitchFactor(handle, PitchValue());
  port->SetParameter(handle, GetSendLevel());
  if (IsPaused()) port->Pause(handle, 0);
  if (IsPlayRequested() && GetPlayFade() > 0) {
    port->PlayFaded(handle, GetPlayFade(), GetObjectVolume(), GetStartVolume());
  } else {
    port->Play(handle);
  }
  ClearPlayRequest();
  return true;
}

void LayoutSound::PushOutput(ILayoutSoundPort& port, const LayoutManager& manager, std::int32_t handle) {
  const bool ambient = Kind() == ObjectKind::kAmbient;
  if (manager.GetPositioningMode() == kPositioning3D) {
    if (ambient) {
      port.SetVolumeFactor(handle, gain_ * GetFadeVolume());
    } else {
      Vec4 direction;
      const float volume = ComputeSpread(direction, pan_, gain_, closeness_);
      const float position[4] = {direction.x, direction.y, direction.z, direction.w};
      port.SetVolumeFactor(handle, volume * GetFadeVolume());
      port.SetPosition(handle, position);
    }
  } else if (ambient) {
    port.SetMix(handle, LayoutMix{});
    port.SetVolumeFactor(handle, gain_ * GetFadeVolume());
  } else {
    const PanResult pan = ComputePan();
    port.SetMix(handle, LayoutMix{pan.pan, pan.elevation, pan.closeness, pan.centre, pan.flags});
    port.SetVolumeFactor(handle, port.CurveGain(gain_) * GetFadeVolume());
  }
  // The Doppler pitch is held while the listener or the object jumped.
  if (!IsPositional()) {
    port.SetPitchFactor(handle, PitchValue());
  } else if (!IsDiscontinuous()) {
    port.SetPitchFactor(handle, GetPitch());
  }
  float hicut = GetHicutScale() * filter_;
  if (Kind() == ObjectKind::kPoint) hicut *= distanceFilter_;
  port.SetHicut(handle, hicut);
}

bool LayoutSound::ComputePositionalGains(const Vec4& emission, float* volume, float* hicut, float outerRange,
                                         float innerRange, float rangeVolume, float filterRange) {
  LayoutManager* manager = Manager();
  if (manager == nullptr) return false;
  const std::int32_t mode = manager->GetObstructionMode();
  // Mode 2 names a sampled method that never changes the gains; modes
  // other than 1-3 do no obstruction processing: both answer false.
  if (!manager->TracesObstructions()) return false;
  Math::Matrix matrix;
  if (!manager->GetListenerMatrix(matrix)) return false;

  Vec4 s = emission;
  const float range = outerRange * filterRange;
  float gainPass = 1.0f;
  float gainLine = 1.0f;
  float hicutLine = 1.0f;
  float pathLength = 0.0f;
  Vec4 firstHit;
  auto track = [&](Vec4 point) {
    if (!manager->GetMovementTracking()) return;
    point.w = 1.0f;
    if (Length3(point - emissionWorld_) > kMovedDistance) moved_ = true;
    emissionWorld_ = point;
  };
  if ((Flags2() & RecordHeader::kNoObstruction) == 0 &&
      manager->TracePath(&s, &gainPass, hicut, &firstHit, &gainLine, &hicutLine, &pathLength)) {
    closeness_ = 0.0f;
    float d = pathLength;
    if ((outerRange != 0.0f || innerRange != 0.0f) && (gainPass != 0.0f || gainLine != 0.0f)) {
      gainPass *= PathGain(d, outerRange, innerRange, rangeVolume);
      closeness_ = Proximity(range, d);
      gainLine *= *volume;
    }
    if (gainPass < gainLine) {
      s = firstHit;
      *volume = gainLine;
      *hicut = hicutLine;
      d = Length3(Transform(matrix, emission));
    } else {
      *volume = gainPass;
    }
    UpdateDistanceFilter(d);
    if (manager->GetMovementTracking()) {
      track(s);
      emission_ = Transform(matrix, emissionWorld_);
    }
    return mode == 1;
  }
  const float d = Length3(Transform(matrix, s));
  closeness_ = Proximity(range, d);
  UpdateDistanceFilter(d);
  if (manager->GetMovementTracking()) {
    track(s);
    hicutGain_ = 1.0f;
  }
  return false;
}

bool LayoutSound::AttenuateForRooms(float* volume, float* hicut) {
  if ((Flags2() & RecordHeader::kNoObstruction) != 0) {
    *hicut = 1.0f;
    return false;
  }
  LayoutManager* manager = Manager();
  return manager != nullptr && manager->AttenuateListenerInRooms(volume, hicut);
}

void LayoutSound::UpdateDistanceFilter(float distance) {
  if ((Flags2() & RecordHeader::kUseDistanceFilters) == 0) return;
  const LayoutManager* manager = Manager();
  float nearDistance = 400.0f;
  float farDistance = 2000.0f;
  if (manager != nullptr) manager->GetDistanceFilterRange(&nearDistance, &farDistance);
  if (distance > farDistance) {
    distanceFilter_ = 0.0f;
  } else if (distance < nearDistance) {
    distanceFilter_ = 1.0f;
  } else {
    distanceFilter_ = (1.0f - (distance - nearDistance) / (farDistance - nearDistance)) * 0.9375f;
  }
}

float LayoutSound::ApplyRearAttenuation(const Vec4& p, float* volume, float* hicut) {
  const LayoutManager* manager = Manager();
  if (manager == nullptr || manager->GetPanMode() == 0) return 0.0f;
  const float horizontal = std::sqrt(p.x * p.x + p.z * p.z);
  const float r = horizontal == 0.0f ? 0.0f : p.z / horizontal;
  if (r < 0.0f) return 0.0f;
  *volume = std::max(0.0f, (1.0f - r * manager->GetRearVolumeAttenuation()) * *volume);
  *hicut = std::max(0.0f, (1.0f - r * manager->GetRearHicutAttenuation()) * *hicut);
  return r;
}

void LayoutSound::ApplyRear(float& gain) {
  const LayoutManager* manager = Manager();
  const Math::Matrix* secondary = manager != nullptr ? manager->SecondaryMatrix() : nullptr;
  if (secondary != nullptr) {
    rear_ = ApplyRearAttenuation(Transform(*secondary, emissionWorld_), &gain, &filter_);
  } else {
    rear_ = ApplyRearAttenuation(pan_, &gain, &filter_);
  }
}

bool LayoutSound::ClampToHeightBand(float value, float& reference, float above, float below) const {
  const float d = value - reference;
  if (d > 0.0f) {
    if ((Flags1() & RecordHeader::kTopInfinity) != 0 || d <= above) {
      reference = value;
      return true;
    }
    reference += above;
    return false;
  }
  if ((Flags1() & RecordHeader::kBottomInfinity) != 0 || -d <= below) {
    reference = value;
    return true;
  }
  reference -= below;
  return false;
}

bool LayoutSound::GetHeightBandGain(float value, float& reference, float above, float below, float nearRange,
                                    float farRange, float nearVolume, float& gain) const {
  const float d = value - reference;
  float h = 0.0f;
  if (d > 0.0f) {
    if ((Flags1() & RecordHeader::kTopInfinity) != 0) {
      reference = value;
      return true;
    }
    if (d > above + farRange) {
      reference += above + farRange;
      return false;
    }
    reference = value;
    h = d - above;
  } else {
    if ((Flags1() & RecordHeader::kBottomInfinity) != 0) {
      reference = value;
      return true;
    }
    if (d < -below - farRange) {
      reference -= below + farRange;
      return false;
    }
    reference = value;
    h = -d - below;
  }
  if (h <= 0.0f) return true;
  if (h >= farRange) {
    gain = 0.0f;
    return false;
  }
  if (h < nearRange) {
    gain = nearVolume + (1.0f - h / nearRange) * (1.0f - nearVolume);
  } else {
    gain = (1.0f - (h - nearRange) / (farRange - nearRange)) * nearVolume;
  }
  return true;
}

float LayoutSound::WorldAngleToListener(float angle) const {
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return 0.0f;
  const Vec4 p =
      Transform(matrix, Point(kDirectionRadius * std::cos(angle), 0.0f, kDirectionRadius * std::sin(angle)));
  const float a = std::atan2(p.z, p.x);
  return a < 0.0f ? a + kTwoPi : a;
}

float LayoutSound::ListenerAngleToWorld(float angle) const {
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return 0.0f;
  const Vec4 p = Manager()->ListenerToWorld(
      Point(kDirectionRadius * std::cos(angle), 0.0f, kDirectionRadius * std::sin(angle)));
  const float a = std::atan2(p.z, p.x);
  return a < 0.0f ? a + kTwoPi : a;
}

void LayoutSound::Rotate(std::int32_t elapsedMs, float speed) {
  const LayoutManager* manager = Manager();
  if ((Flags1() & RecordHeader::kFixedDirection) != 0 || speed == 0.0f ||
      (manager != nullptr && manager->IsAnimationPaused())) {
    return;
  }
  angle_ += speed * static_cast<float>(elapsedMs) / static_cast<float>(kMsPerSecond);
  if (angle_ > kTwoPi) {
    angle_ -= kTwoPi;
  } else if (angle_ <= 0.0f) {
    angle_ += kTwoPi;
  }
}

float LayoutSound::FixedPanAngle() const {
  if ((Flags2() & RecordHeader::kFirstFixedDirection) != 0) return ListenerAngleToWorld(angle_);
  return FixedAngle();
}

void LayoutSound::FinishPan(PanResult& result, float angle, float elevation) {
  result.pan = AngleToPan(angle);
  result.elevation = elevation * 2.0f / kPi;
}

PanResult LayoutSound::ComputePan() {
  PanResult result;
  if (nonPositional_) {
    result.flags = kFrontPairOnly;
    gain_ = 1.0f;
    return result;
  }
  float angle = 0.0f;
  float elevation = 0.0f;
  if ((Flags1() & RecordHeader::kFixedDirection) != 0) {
    closeness_ = 0.0f;
    angle = FixedPanAngle();
  } else {
    angle = std::atan2(pan_.z, pan_.x);
    result.closeness = closeness_;
    const ObjectKind kind = Kind();
    if (kind == ObjectKind::kLine || kind == ObjectKind::kPolyLine) {
      elevation = std::atan2(-pan_.y, std::sqrt(pan_.x * pan_.x + pan_.z * pan_.z));
    }
  }
  FinishPan(result, angle, elevation);
  if (Kind() != ObjectKind::kLine && Kind() != ObjectKind::kPolyLine) result.elevation = 0.0f;
  return result;
}

void LayoutSound::WriteRangeText(std::string& out) const {
  AppendFormat(out, "MaxRange = %f\n", Inner());
  AppendFormat(out, "MinRange = %f\n", Outer());
  AppendFormat(out, "Height[%d] = %f\n", 0, Above());
  AppendFormat(out, "Height[%d] = %f\n", 1, Below());
  AppendFormat(out, "RangeVolume = %f\n", RangeVolume());
  AppendFormat(out, "Volume = %f\n", F(layout_.range + 20));
  AppendFormat(out, "Pitch = %f\n", F(layout_.range + 24));
  AppendFormat(out, "ReverbFac = %f\n", F(layout_.range + 28));
  AppendFormat(out, "DopplerFac = %f\n", F(layout_.range + 32));
}

bool LayoutSound::ReadRangeKey(std::string_view key, KeyValues& values, bool& handled) {
  static constexpr const char* kKeys[] = {"MaxRange", "MinRange", nullptr,     nullptr,     "RangeVolume",
                                          "Volume",   "Pitch",    "ReverbFac", "DopplerFac"};
  handled = true;
  if (key == "Height") return ReadHeight(values, layout_.range + 8);
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    if (kKeys[i] != nullptr && key == kKeys[i]) return ReadFloat(values, layout_.range + 4 * i);
  }
  handled = false;
  return false;
}

// AmbientSound.

AmbientSound::AmbientSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, kNoRange) {}

AmbientSound::AmbientSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kAmbient), kSize, page, id, kNoRange) {}

bool AmbientSound::ComputeEmission(float& gain) {
  gain = 1.0f;
  filter_ = 1.0f;
  AttenuateForRooms(&gain, &filter_);
  gain *= Volume();
  gain_ = gain;
  return gain != 0.0f;
}

void AmbientSound::WriteText(std::string& out) const {
  AppendFormat(out, "Volume = %f\n", F(32));
  AppendFormat(out, "Pitch = %f\n", F(36));
  AppendFormat(out, "ReverbFac = %f\n", F(40));
  out += kEndOfObject;
}

bool AmbientSound::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Volume") return ReadFloat(values, 32);
  if (key == "Pitch") return ReadFloat(values, 36);
  if (key == "ReverbFac") return ReadFloat(values, 40);
  return SoundObject::ReadKey(key, values);
}

// DirectionSound.

DirectionSound::DirectionSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, {0, 0, kDirection}) {
  if (copy && U8(RecordHeader::kVersion) == 0) SetF(kSpeed, 0.0f);
  angle_ = F(kDirection);
}

DirectionSound::DirectionSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kDirection), kSize, page, id, {0, 0, kDirection}) {}

bool DirectionSound::Update(std::int32_t elapsedMs) {
  if (!IsGivenUp()) Rotate(elapsedMs, F(kSpeed));
  return LayoutSound::Update(elapsedMs);
}

bool DirectionSound::ComputeEmission(float& gain) {
  const Vec4 v = Point(20.0f * std::cos(angle_), 0.0f, 20.0f * std::sin(angle_));
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return false;
  emission_ = pan_ = Transform(matrix, v);
  gain = 1.0f;
  filter_ = 1.0f;
  ComputePositionalGains(Manager()->ListenerToWorld(emission_), &gain, &filter_, 0.0f, 0.0f, 0.0f, 0.0f);
  gain *= Volume();
  ApplyRear(gain);
  gain_ = gain;
  return gain != 0.0f;
}

PanResult DirectionSound::ComputePan() {
  return LayoutSound::ComputePan();
}

void DirectionSound::WriteText(std::string& out) const {
  AppendFormat(out, "Volume = %f\n", F(32));
  AppendFormat(out, "Pitch = %f\n", F(36));
  AppendFormat(out, "ReverbFac = %f\n", F(40));
  AppendFormat(out, "Direction = %f\n", F(kDirection));
  out += kEndOfObject;
}

bool DirectionSound::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Volume") return ReadFloat(values, 32);
  if (key == "Pitch") return ReadFloat(values, 36);
  if (key == "ReverbFac") return ReadFloat(values, 40);
  if (key == "Direction") return ReadFloat(values, kDirection);
  return SoundObject::ReadKey(key, values);
}

// PointSound.

PointSound::PointSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, kPointLayout) {
  if (copy && U8(RecordHeader::kVersion) == 0) {
    SetF(kFadeOuter, 0.0f);
    SetF(kFadeInner, 0.0f);
    SetF(104, 0.0f);
  }
  interior_ = F(kInteriorFac) * kInteriorScale;
}

PointSound::PointSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kPoint), kSize, page, id, kPointLayout) {
  interior_ = F(kInteriorFac);
}

void PointSound::SetPosition(const Vec4& position) {
  if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z)) return;
  SoundObject::SetPosition(position);
  SetP(kPosition, position);
}

void PointSound::SetPositionQuietly(const Vec4& position) {
  if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z)) return;
  SetP(kPosition, position);
}

void PointSound::Translate(const Vec4& offset) {
  if (std::isnan(offset.x) || std::isnan(offset.y) || std::isnan(offset.z)) return;
  TranslatePoints(kPosition, 1, offset);
}

bool PointSound::Update(std::int32_t elapsedMs) {
  if (!nonPositional_) return LayoutSound::Update(elapsedMs);
  voiced_ = false;
  if (IsGivenUp()) return false;
  if (!SoundObject::Update(elapsedMs)) return true;
  return Bid(1.0f);
}

Vec4 PointSound::StartPosition() const {
  return P(kPosition);
}

void PointSound::SetPlayParameter(std::int32_t low, std::int32_t high) {
  parameterLow_ = static_cast<std::uint32_t>(low);
  parameterHigh_ = static_cast<std::uint32_t>(high);
}

bool PointSound::ComputeEmission(float& gain) {
  const LayoutManager* manager = Manager();
  const Math::Matrix* matrix = manager != nullptr ? manager->ListenerMatrix() : nullptr;
  if (matrix == nullptr) return false;
  Vec4 p = P(kPosition);
  if (!Is3D()) {
    float height = 0.0f;
    float reference = p.y;
    if (!GetListenerHeight(height) || !ClampToHeightBand(height, reference, Above(), Below())) return false;
    p.y = reference;
  }
  emission_ = pan_ = Transform(*matrix, p);
  emissionWorld_ = p;
  const float d = Length3(emission_);
  if (!RangeGain(d, Inner(), Outer(), RangeVolume(), gain)) return false;
  const float fadeOuter = F(kFadeOuter);
  const float fadeInner = F(kFadeInner);
  if (d < fadeOuter) {
    if (d < fadeInner) return false;
    gain *= (d - fadeInner) / (fadeOuter - fadeInner);
  }
  filter_ = 1.0f;
  // Asked only where it can change the gains.
  if (manager->TracesObstructions())
    ComputePositionalGains(p, &gain, &filter_, Outer(), Inner(), RangeVolume(), FilterRange());
  gain *= Volume();
  ApplyRear(gain);
  gain_ = gain;
  return gain != 0.0f;
}

PanResult PointSound::ComputePan() {
  PanResult result;
  result.centre = F(kCenterFac);
  if ((Flags2() & RecordHeader::kNoPan) != 0) {
    result.flags |= kChannel3Only;
    return result;
  }
  if (F(kCenterFac) == kCentreOnly || nonPositional_) {
    gain_ = 1.0f;
    return result;
  }
  float angle = 0.0f;
  float elevation = 0.0f;
  if ((Flags1() & RecordHeader::kFixedDirection) != 0) {
    closeness_ = 0.0f;
    angle = FixedPanAngle();
  } else {
    angle = std::atan2(pan_.z, pan_.x);
    result.closeness = closeness_;
    elevation = std::atan2(pan_.y, std::sqrt(pan_.x * pan_.x + pan_.z * pan_.z));
  }
  FinishPan(result, angle, elevation);
  return result;
}

void PointSound::WriteText(std::string& out) const {
  const Vec4 p = P(kPosition);
  AppendFormat(out, "Position = %f %f %f\n", p.x, p.y, p.z);
  WriteRangeText(out);
  AppendFormat(out, "CenterFac = %f\n", F(kCenterFac));
  AppendFormat(out, "InteriorFac = %f\n", interior_);
  AppendFormat(out, "Direction = %f\n", F(kDirection));
  out += kEndOfObject;
}

bool PointSound::ReadKey(std::string_view key, KeyValues& values) {
  bool handled = false;
  const bool read = ReadRangeKey(key, values, handled);
  if (handled) return read;
  if (key == "Position") {
    for (std::size_t c = 0; c < 3; ++c) {
      if (!ReadFloat(values, kPosition + 4 * c)) return false;
    }
    return true;
  }
  if (key == "CenterFac") return ReadFloat(values, kCenterFac);
  if (key == "Direction") return ReadFloat(values, kDirection);
  if (key == "InteriorFac") {
    if (!ReadFloat(values, kInteriorFac)) return false;
    interior_ = F(kInteriorFac);
    return true;
  }
  return SoundObject::ReadKey(key, values);
}

// PointDirSound.

PointDirSound::PointDirSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, kPointDirLayout) {
  if (copy && U8(RecordHeader::kVersion) == 0) SetF(kPointDirLayout.fixedAngle, 0.0f);
  filterRange_ = F(kFilterRange) * kFilterScale;
}

PointDirSound::PointDirSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kPointDir), kSize, page, id, kPointDirLayout) {
  filterRange_ = F(kFilterRange);
}

void PointDirSound::Translate(const Vec4& offset) {
  TranslatePoints(kPosition, 1, offset);
}

bool PointDirSound::ComputeEmission(float& gain) {
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return false;
  Vec4 p = P(kPosition);
  float height = 0.0f;
  if (!Is3D()) {
    float reference = p.y;
    if (!GetListenerHeight(height) || !ClampToHeightBand(height, reference, Above(), Below())) return false;
    p.y = reference;
  }
  emission_ = pan_ = Transform(matrix, p);
  emissionWorld_ = p;
  const float d = Length3(emission_);
  if (!RangeGain(d, Inner(), Outer(), RangeVolume(), gain)) return false;

  const Vec4 direction = P(kDirection);
  Math::Matrix rotation;
  rotation.SetRotation(Math::Vector{direction.x, direction.y, direction.z, 0.0f});
  Vec4 listener;
  Manager()->GetListenerPosition(listener);
  Vec4 offset = listener - P(kPosition);
  offset.w = 1.0f;
  const Vec4 j = Transform(rotation, offset);
  const float halfX = F(kRangeX) / 2.0f;
  const float halfY = F(kRangeY) / 2.0f;
  const float vertical = std::atan2(j.y, j.x);
  const float horizontal = std::atan2(j.z, j.x);
  if ((!Is3D() && (vertical < -halfX || vertical > halfX)) || horizontal < -halfY || horizontal > halfY) {
    gain = 0.0f;
    return false;
  }
  filter_ = 1.0f;
  ComputePositionalGains(p, &gain, &filter_, Outer(), Inner(), RangeVolume(), FilterRange());
  gain *= Volume();
  ApplyRear(gain);
  gain_ = gain;
  return gain != 0.0f;
}

PanResult PointDirSound::ComputePan() {
  return LayoutSound::ComputePan();
}

void PointDirSound::WriteText(std::string& out) const {
  const Vec4 p = P(kPosition);
  const Vec4 direction = P(kDirection);
  AppendFormat(out, "Position = %f %f %f\n", p.x, p.y, p.z);
  AppendFormat(out, "Direction = %f %f %f\n", direction.x, direction.y, direction.z);
  AppendFormat(out, "RangeX = %f\n", F(kRangeX));
  AppendFormat(out, "RangeY = %f\n", F(kRangeY));
  WriteRangeText(out);
  out += kEndOfObject;
}

bool PointDirSound::ReadKey(std::string_view key, KeyValues& values) {
  bool handled = false;
  const bool read = ReadRangeKey(key, values, handled);
  if (handled) return read;
  if (key == "Position" || key == "Direction") {
    const std::size_t at = key == "Position" ? kPosition : kDirection;
    for (std::size_t c = 0; c < 3; ++c) {
      if (!ReadFloat(values, at + 4 * c)) return false;
    }
    return true;
  }
  if (key == "RangeX") return ReadFloat(values, kRangeX);
  if (key == "RangeY") return ReadFloat(values, kRangeY);
  return SoundObject::ReadKey(key, values);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
