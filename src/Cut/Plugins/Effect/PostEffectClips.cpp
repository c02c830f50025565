#include "src/Cut/Plugins/Effect/PostEffectClips.h"

#include <cstddef>
#include <cstring>

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Effect/ClipLinks.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

using Kind = Selector::Kind;
using Value = FieldSpec::Value;

constexpr std::size_t kEndTime = 16;
constexpr std::size_t kFlagWord = 20;

constexpr Selector Bit(std::uint8_t bit) {
  return Selector{Kind::kFlagBit, bit};
}
constexpr Selector Byte(std::uint8_t at) {
  return Selector{Kind::kByte, at};
}
constexpr Selector Always() {
  return Selector{Kind::kAlways, 0};
}

constexpr std::int8_t tx = 0, ty = 1, tz = 2, rx = 3, ry = 4, rz = 5;

bool ReadSelector(const RecordView& record, const Selector& selector) {
  switch (selector.kind) {
    case Kind::kAlways:
      return true;
    case Kind::kFlagBit:
      return record.Bit(kFlagWord, selector.at);
    case Kind::kByte:
      return record.U8(selector.at) != 0;
  }
  return false;
}

float ClipFrames(const Scheduler::ClipBase& clip, const ClipParameter& parameter) {
  return static_cast<float>(clip.GetLocalTime()) / static_cast<float>(TicksPerFrame(parameter));
}

template <class R>
void WriteField(FieldRecord<R>& out, const RecordView& record, const FieldSpec& field) {
  switch (field.value) {
    case Value::kFloat:
      out.template Set<float>(field.recordAt, record.F32(field.fixedAt));
      break;
    case Value::kInt8AsInt32:
      out.template Set<std::int32_t>(field.recordAt, record.I8(field.fixedAt));
      break;
    case Value::kFlagBitAsByte:
      out.template Set<std::uint8_t>(field.recordAt,
                                     record.Bit(kFlagWord, static_cast<unsigned>(field.fixedAt)) ? 1 : 0);
      break;
  }
}

}  // namespace

// The filters' tables.

namespace {
const char* const kDofGroups[] = {"DOFFocus", "DOFRange", "DOFLimit"};
const FieldSpec kDofFields[] = {
    {Bit(4), 24, 4, 0, tx},  {Bit(5), 28, 8, 0, ty},  {Bit(6), 32, 12, 0, tz},  {Bit(7), 36, 16, 1, tx},
    {Bit(8), 40, 20, 1, ty}, {Bit(9), 44, 24, 2, tx}, {Bit(10), 48, 28, 2, ty},
};

const char* const kGlareGroups[] = {"Glare"};
const FieldSpec kGlareFields[] = {
    {Byte(22), 32, 8, 0, tx},
    {Byte(23), 36, 12, 0, ty},
    {Byte(24), 40, 16, 0, tz},
    {Byte(25), 26, 4, -1, -1, true, Value::kInt8AsInt32},
};

const char* const kLatitudeGroups[] = {"Latitude"};
const FieldSpec kLatitudeFields[] = {
    {Byte(21), 28, 0, 0, tz},
    {Byte(22), 32, 4, 0, rx},
};

const char* const kBlurGroups[] = {"BlurPos", "BlurColor"};
const FieldSpec kBlurFields[] = {
    {Byte(22), 32, 16, 0, tx}, {Byte(23), 36, 20, 0, ty}, {Byte(24), 40, 32, 0, tz},
    {Byte(25), 44, 48, 1, tx}, {Byte(26), 48, 52, 1, ty}, {Byte(27), 52, 56, 1, tz},
    {Byte(28), 56, 60, 1, rx},
};

const char* const kColorGroups[] = {"ColorBalance", "Noise", "Vignetting"};
const FieldSpec kColorFields[] = {
    {Bit(4), 28, 16, 0, tx},
    {Bit(5), 32, 20, 0, ty},
    {Bit(6), 36, 24, 0, tz},
    {Bit(7), 40, 32, 0, rx},
    {Bit(8), 44, 36, 0, ry},
    {Bit(9), 48, 40, 1, tx},
    {Bit(10), 52, 44, 1, ty},
    {Bit(12), 56, 64, 2, tx},
    {Bit(13), 60, 68, 2, ty},
    {Bit(14), 64, 80, 2, tz},
    // Whenever the clip is enabled: bit 11 as a byte at +48, the mode byte at +52.
    {Always(), 11, 48, -1, -1, true, Value::kFlagBitAsByte},
    {Always(), 24, 52, -1, -1, true, Value::kInt8AsInt32},
};

const char* const kVolumetricGroups[] = {"VolumetricLight", "SunColor", "SunArea", "SunPosition"};
const FieldSpec kVolumetricFields[] = {
    {Bit(4), 40, 24, 0, tx},         {Bit(5), 24, 96, -1, -1, true, Value::kInt8AsInt32},
    {Bit(6), 44, 4, 0, ty},          {Bit(7), 48, 8, 0, tz},
    {Bit(8), 28, 12, -1, -1, true},  {Bit(9), 52, 16, 0, rx},
    {Bit(10), 32, 20, -1, -1, true}, {Bit(11), 25, 100, -1, -1, true, Value::kInt8AsInt32},
    {Bit(12), 56, 104, 0, ry},       {Bit(13), 60, 48, 1, tx},
    {Bit(14), 64, 52, 1, ty},        {Bit(15), 68, 56, 1, tz},
    {Bit(16), 72, 64, 1, rx},        {Bit(17), 76, 68, 1, ry},
    {Bit(18), 80, 72, 1, rz},        {Bit(19), 84, 28, 2, tx},
    {Bit(20), 36, 32, -1, -1, true}, {Bit(21), 88, 36, 2, ty},
    {Bit(22), 92, 80, 3, tx},        {Bit(23), 96, 84, 3, ty},
    {Bit(24), 100, 88, 3, tz},
};

const char* const kShadowDirectionGroups[] = {"ShadowDirection"};
const FieldSpec kShadowDirectionFields[] = {
    {Bit(2), 24, 48, 0, tx},
    {Bit(3), 28, 52, 0, ty},
    {Bit(4), 32, 56, 0, tz},
};

template <std::size_t G, std::size_t F>
constexpr FilterSpec MakeSpec(Selector enable, Selector keyed, std::uint16_t resourceAt,
                              const char* const (&groups)[G], const FieldSpec (&fields)[F], bool needsGroup) {
  static_assert(F <= kMaxFields && G <= 8);
  FilterSpec spec;
  spec.enable = enable;
  spec.keyed = keyed;
  spec.resourceAt = resourceAt;
  spec.groups = groups;
  spec.groupCount = G;
  spec.fields = fields;
  spec.fieldCount = F;
  spec.keyedNeedsGroup = needsGroup;
  return spec;
}

FilterSpec LatitudeSpec() {
  FilterSpec spec = MakeSpec(Always(), Byte(20), 28, kLatitudeGroups, kLatitudeFields, true);
  spec.hasEnableByte = false;
  spec.switchOff = false;
  return spec;
}

FilterSpec ShadowDirectionSpec() {
  FilterSpec spec = MakeSpec(Bit(0), Bit(1), 24, kShadowDirectionGroups, kShadowDirectionFields, true);
  spec.enableAt = 2;  // the direction's own enable byte
  return spec;
}
}  // namespace

const FilterSpec kDepthOfFieldSpec = MakeSpec(Bit(0), Bit(1), 24, kDofGroups, kDofFields, false);
const FilterSpec kGlareSpec = MakeSpec(Byte(20), Byte(21), 32, kGlareGroups, kGlareFields, true);
const FilterSpec kLatitudeSpec = LatitudeSpec();
const FilterSpec kBlurSpec = MakeSpec(Byte(20), Byte(21), 32, kBlurGroups, kBlurFields, true);
const FilterSpec kColorCorrectionSpec = MakeSpec(Bit(0), Bit(1), 28, kColorGroups, kColorFields, false);
const FilterSpec kVolumetricLightSpec =
    MakeSpec(Bit(0), Bit(1), 40, kVolumetricGroups, kVolumetricFields, false);
const FilterSpec kShadowDirectionSpec = ShadowDirectionSpec();

// ParameterClip.

template <class DATA, class Access, const FilterSpec& Spec>
bool ParameterClip<DATA, Access, Spec>::Selected(const Selector& selector) const {
  return ReadSelector(RecordView(*this), selector);
}

template <class DATA, class Access, const FilterSpec& Spec>
void ParameterClip<DATA, Access, Spec>::Unbind() {
  keyed_.Close();
  for (auto& group : groups_) group = nullptr;
  for (auto& channel : channels_) channel = nullptr;
}

template <class DATA, class Access, const FilterSpec& Spec>
void ParameterClip<DATA, Access, Spec>::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl<DATA>::OnEnter(parameter);
  Unbind();
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<typename Access::Record> out(Access::Current(*listener, this));
  const RecordView record(*this);
  const bool enabled = Selected(Spec.enable);
  if (enabled) {
    if (Selected(Spec.keyed)) {
      if (keyed_.Open(parameter.scheduler, record.U16(Spec.resourceAt))) {
        for (std::uint8_t g = 0; g < Spec.groupCount; ++g) groups_[g] = keyed_.FindGroup(Spec.groups[g]);
        for (std::uint8_t f = 0; f < Spec.fieldCount; ++f) {
          const FieldSpec& field = Spec.fields[f];
          if (field.group >= 0 && field.channel >= 0)
            channels_[f] = KeyedCurves::FindChannel(groups_[field.group], kChannelNames[field.channel]);
        }
      }
    } else {
      for (std::uint8_t f = 0; f < Spec.fieldCount; ++f) {
        const FieldSpec& field = Spec.fields[f];
        if (!field.bothModes && Selected(field.use)) WriteField(out, record, field);
      }
    }
    for (std::uint8_t f = 0; f < Spec.fieldCount; ++f) {
      const FieldSpec& field = Spec.fields[f];
      if (field.bothModes && Selected(field.use)) WriteField(out, record, field);
    }
  }
  if (Spec.hasEnableByte) out.template Set<std::uint8_t>(Spec.enableAt, enabled ? 1 : 0);
  Access::Hand(*listener, this, out.Get());
}

template <class DATA, class Access, const FilterSpec& Spec>
void ParameterClip<DATA, Access, Spec>::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl<DATA>::OnIdle(parameter);
  if (!Selected(Spec.enable) || !Selected(Spec.keyed) || !keyed_.IsOpen()) return;
  if (Spec.keyedNeedsGroup) {
    bool any = false;
    for (std::uint8_t g = 0; g < Spec.groupCount; ++g) any = any || groups_[g] != nullptr;
    if (!any) return;
  }
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  const float x = ClipFrames(*this, parameter);
  FieldRecord<typename Access::Record> out(Access::Current(*listener, this));
  for (std::uint8_t f = 0; f < Spec.fieldCount; ++f) {
    float value = 0.0f;
    if (Selected(Spec.fields[f].use) && EvaluateChannel(channels_[f], x, value))
      out.template Set<float>(Spec.fields[f].recordAt, value);
  }
  Access::Hand(*listener, this, out.Get());
}

template <class DATA, class Access, const FilterSpec& Spec>
void ParameterClip<DATA, Access, Spec>::OnExit(const ClipParameter& parameter) {
  BaseClipImpl<DATA>::OnExit(parameter);
  if (!Spec.switchOff || !Selected(Spec.enable) || !Selected(Spec.keyed)) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<typename Access::Record> out(Access::Current(*listener, this));
  out.template Set<std::uint8_t>(Spec.enableAt, 0);
  Access::Hand(*listener, this, out.Get());
}

template <class DATA, class Access, const FilterSpec& Spec>
void ParameterClip<DATA, Access, Spec>::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl<DATA>::OnFinish(parameter);
  Unbind();
}

template <class DATA, class Access, const FilterSpec& Spec>
std::int32_t ParameterClip<DATA, Access, Spec>::GetEndFrame() const {
  return RecordView(*this).I32(kEndTime);
}

template class ParameterClip<DEPTHOFFIELD_CLIP_DATA, DepthOfFieldAccess, kDepthOfFieldSpec>;
template class ParameterClip<GLARE_CLIP_DATA, GlareAccess, kGlareSpec>;
template class ParameterClip<LATITUDE_CLIP_DATA, LatitudeAccess, kLatitudeSpec>;
template class ParameterClip<BLUR_CLIP_DATA, BlurAccess, kBlurSpec>;
template class ParameterClip<COLORCORRECTION_CLIP_DATA, ColorCorrectionAccess, kColorCorrectionSpec>;
template class ParameterClip<VOLUMETRICLIGHT_CLIP_DATA, VolumetricLightAccess, kVolumetricLightSpec>;
template class ParameterClip<SHADOWDIRECTION_CLIP_DATA, ShadowAccess, kShadowDirectionSpec>;

// LUTColorCorrectionClip.

namespace {
constexpr std::size_t kLutEnable0 = 16;
constexpr std::size_t kLutTable0 = 20;
constexpr std::size_t kLutEnable = 20;
constexpr std::size_t kLutTable = 24;
constexpr std::size_t kLutFlags = 792;
constexpr std::size_t kLutResource = 796;
constexpr std::size_t kLutRecordSize1 = 800;
const char* const kLutGroup = "LutCC";
}  // namespace

bool LUTColorCorrectionClip::IsVersion0() const {
  return GetClipType() == nullptr || GetClipType()->attribute == 0;
}
bool LUTColorCorrectionClip::Enabled() const {
  return RecordView(*this).U8(IsVersion0() ? kLutEnable0 : kLutEnable) != 0;
}
bool LUTColorCorrectionClip::Keyed() const {
  return !IsVersion0() && (RecordView(*this).U32(kLutFlags) & 1u) != 0;
}

std::int32_t LUTColorCorrectionClip::GetEndFrame() const {
  return IsVersion0() ? GetStartFrame() : RecordView(*this).I32(16);
}

const std::uint8_t* LUTColorCorrectionClip::GetRecordEnd() const {
  return data_ + (IsVersion0() ? sizeof(LUTCC_CLIP_DATA) : kLutRecordSize1);
}

void LUTColorCorrectionClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  keyed_.Close();
  group_ = nullptr;
  for (auto& channel : channels_) channel = nullptr;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<ColorLutRecord> out(listener->GetColorLut(this));
  const RecordView record(*this);
  const bool enabled = Enabled();
  if (enabled) {
    const std::uint8_t* table = record.At(IsVersion0() ? kLutTable0 : kLutTable, kTableSize);
    if (table != nullptr) std::memcpy(out.Get().table, table, kTableSize);
    if (Keyed() && keyed_.Open(parameter.scheduler, record.U16(kLutResource))) {
      group_ = keyed_.FindGroup(kLutGroup);
      for (int c = 0; c < 3; ++c) channels_[c] = KeyedCurves::FindChannel(group_, kChannelNames[c]);
    }
  }
  out.Get().enabled = enabled ? 1 : 0;
  listener->SetColorLut(this, out.Get());
}

void LUTColorCorrectionClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (IsVersion0() || !Keyed() || !keyed_.IsOpen()) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  // The bound channels drive no field: the current record goes back as it is.
  FieldRecord<ColorLutRecord> out(listener->GetColorLut(this));
  listener->SetColorLut(this, out.Get());
}

void LUTColorCorrectionClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  if (IsVersion0() || !Enabled() || !Keyed()) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<ColorLutRecord> out(listener->GetColorLut(this));
  out.Get().enabled = 0;
  listener->SetColorLut(this, out.Get());
}

void LUTColorCorrectionClip::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  keyed_.Close();
  group_ = nullptr;
  for (auto& channel : channels_) channel = nullptr;
}

// FogClip.

namespace {
constexpr std::size_t kFogCount = 24;
constexpr std::size_t kFogHeader = 28;
constexpr std::size_t kFogResource = 52;
constexpr std::size_t kFogEntries = 52;
constexpr std::size_t kFogEntrySize = 48;
constexpr unsigned kFogSceneSwitch = 6;
// Fog record entry fields in the order of the use-mask bits.
constexpr std::size_t kFogEntryFields[11] = {16, 20, 24, 0, 4, 8, 12, 32, 36, 40, 44};

static_assert(sizeof(EnvironmentRecord::entries[0]) == kFogEntrySize);
constexpr std::size_t kFogRecordEntries = offsetof(EnvironmentRecord, entries);
constexpr std::size_t kFogRecordHeader = offsetof(EnvironmentRecord, values);

void* ViewOf(const ClipParameter& parameter) {
  return parameter.scheduler != nullptr ? CutViewObject(*parameter.scheduler) : nullptr;
}
}  // namespace

std::int32_t FogClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}
const std::uint8_t* FogClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(FOG_CLIP_DATA));
}

std::int32_t FogClip::Count() const {
  const std::int8_t count = RecordView(*this).I8(kFogCount);
  return count < 0 ? 0 : (count > kMaxEntries ? kMaxEntries : count);
}

void FogClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  keyed_.Close();
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<EnvironmentRecord> out(listener->GetEnvironment(this));
  const RecordView record(*this);
  if (!record.Bit(kFlagWord, 0)) {
    out.Get().lightCount = 0;
    listener->SetEnvironment(this, out.Get(), 0);
    return;
  }
  const std::int32_t count = Count();
  out.Get().lightCount = count;
  for (unsigned i = 0; i < 4; ++i)
    if (record.Bit(kFlagWord, 2 + i))
      out.Set<float>(kFogRecordHeader + 4 * i, record.F32(kFogHeader + 4 * i));
  listener->SetViewFlag(this, ViewOf(parameter), record.Bit(kFlagWord, kFogSceneSwitch) ? 1 : 0);
  if (record.Bit(kFlagWord, 1)) {
    keyed_.Open(parameter.scheduler, record.U16(kFogResource));
  } else {
    for (std::int32_t i = 0; i < count; ++i) {
      const std::size_t entry = kFogEntries + kFogEntrySize * static_cast<std::size_t>(i);
      if (!record.Has(entry, kFogEntrySize)) break;  // entries end with the record
      const std::uint32_t mask = record.U32(entry);
      for (unsigned k = 0; k < 11; ++k) {
        if ((mask & (1u << k)) != 0)
          out.Set<float>(kFogRecordEntries + kFogEntrySize * static_cast<std::size_t>(i) + kFogEntryFields[k],
                         record.F32(entry + 4 + 4 * k));
      }
    }
  }
  listener->SetEnvironment(this, out.Get(), 1);
}

void FogClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  const RecordView record(*this);
  const std::int32_t count = Count();
  if (count <= 0 || !record.Bit(kFlagWord, 1) || !keyed_.IsOpen()) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  const std::int32_t root = keyed_.FindGroupIndex("Root");
  if (root < 0) return;
  const float x = ClipFrames(*this, parameter);
  FieldRecord<EnvironmentRecord> out(listener->GetEnvironment(this));
  // Three groups per entry after "Root": entry fields in the fixed order
  // (bits 0-2), (3-6), (7-10).
  static constexpr unsigned kFirstBit[3] = {0, 3, 7};
  static constexpr unsigned kChannels[3] = {3, 4, 4};
  for (std::int32_t i = 0; i < count; ++i) {
    for (unsigned g = 0; g < 3; ++g) {
      const KeyedCurves::CurveList* group = keyed_.GetGroup(root + 2 + 4 * i + static_cast<std::int32_t>(g));
      for (unsigned c = 0; c < kChannels[g]; ++c) {
        const unsigned bit = kFirstBit[g] + c;
        float value = 0.0f;
        if (record.Bit(kFlagWord, bit) &&
            EvaluateChannel(KeyedCurves::FindChannel(group, kChannelNames[c]), x, value))
          out.Set<float>(
              kFogRecordEntries + kFogEntrySize * static_cast<std::size_t>(i) + kFogEntryFields[bit], value);
      }
    }
  }
  listener->SetEnvironment(this, out.Get(), 1);
}

void FogClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  const RecordView record(*this);
  if (!record.Bit(kFlagWord, 0) || !record.Bit(kFlagWord, 1)) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<EnvironmentRecord> out(listener->GetEnvironment(this));
  listener->SetEnvironment(this, out.Get(), 0);
}

void FogClip::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  keyed_.Close();
}

// CrossFadeClip.

std::int32_t CrossFadeClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void CrossFadeClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr || parameter.scheduler == nullptr) return;
  const RecordView record(*this);
  const std::int32_t duration = GetEndFrame() - GetStartFrame();
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  void* view = ViewOf(parameter);
  const char* camera = nullptr;
  if (record.U8(20) == 1) camera = CameraNameOfClip(parameter.scheduler->GetClip(record.I16(22)));
  if (camera != nullptr)
    listener->StartCrossFade(this, actor, view, camera, duration);
  else
    listener->StartCrossFadeUnnamed(this, actor, view, duration);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
