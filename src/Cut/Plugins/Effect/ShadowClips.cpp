#include "src/Cut/Plugins/Effect/ShadowClips.h"

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

constexpr std::size_t kFlagWord = 20;
constexpr std::uint32_t kFlagMask = (1u << 22) - 1;
constexpr unsigned kEnable = 0, kKeyed = 1, kByte1 = 2, kByte112 = 3, kWeight = 21;

// A row of the shadow table: its flag bit, the record field and the value's
// offset per layout (0: absent in that layout).
struct ShadowRow {
  unsigned bit;
  std::uint16_t field;
  std::uint16_t at[3];  // versions 0/1, 2, 3 and later
};
// Applied in both modes.
constexpr ShadowRow kBothRows[] = {
    {9, 96, {24, 24, 24}}, {10, 100, {28, 28, 28}}, {11, 104, {32, 32, 32}}, {12, 108, {36, 36, 36}},
    {13, 12, {0, 40, 40}}, {14, 16, {0, 44, 44}},   {15, 24, {0, 48, 48}},   {16, 28, {0, 0, 52}},
    {17, 32, {0, 0, 56}},  {18, 36, {0, 0, 60}},    {19, 20, {0, 0, 64}},    {20, 40, {0, 0, 68}},
};
// Fixed mode only; keyed mode animates them (channel index into tx..ry).
struct KeyedRow {
  unsigned bit;
  std::uint16_t field;
  std::uint16_t at[3];
  int channel;
};
constexpr KeyedRow kKeyedRows[] = {
    {4, 80, {40, 72, 72}, 1}, {5, 84, {44, 76, 76}, 2}, {6, 88, {48, 80, 80}, 3},
    {7, 92, {52, 84, 84}, 4}, {8, 4, {56, 88, 88}, 0},
};
constexpr ShadowRow kWeightRow = {kWeight, 44, {60, 92, 92}};
constexpr std::uint16_t kResourceAt[3] = {40, 72, 72};
constexpr std::size_t kRecordSize[3] = {64, 96, 96};

int LayoutOf(const Scheduler::ClipBase& clip) {
  const std::uint8_t version = clip.GetClipType() != nullptr ? clip.GetClipType()->attribute : 0;
  return version >= 3 ? 2 : version == 2 ? 1 : 0;
}

}  // namespace

std::int32_t ShadowClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

const std::uint8_t* ShadowClip::GetRecordEnd() const {
  return data_ + kRecordSize[LayoutOf(*this)];
}

void ShadowClip::Unbind() {
  keyed_.Close();
  group_ = nullptr;
  for (auto& channel : channels_) channel = nullptr;
}

void ShadowClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  Unbind();
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  FieldRecord<ShadowRecord> out(listener->GetShadow(this));
  const RecordView record(*this);
  flags_ = record.U32(kFlagWord) & kFlagMask;
  const int layout = LayoutOf(*this);
  auto bit = [this](unsigned b) { return (flags_ >> b) & 1u; };

  out.Set<std::uint8_t>(1, static_cast<std::uint8_t>(bit(kByte1)));
  out.Set<std::uint8_t>(112, static_cast<std::uint8_t>(bit(kByte112)));
  for (const ShadowRow& row : kBothRows)
    if (row.at[layout] != 0 && bit(row.bit) != 0) out.Set<float>(row.field, record.F32(row.at[layout]));

  if (bit(kKeyed) != 0) {
    if (keyed_.Open(parameter.scheduler, record.U16(kResourceAt[layout]))) {
      group_ = keyed_.FindGroup("DepthBufferShadow");
      for (int c = 0; c < 5; ++c) channels_[c] = KeyedCurves::FindChannel(group_, kChannelNames[c]);
    }
  } else {
    for (const KeyedRow& row : kKeyedRows)
      if (bit(row.bit) != 0) out.Set<float>(row.field, record.F32(row.at[layout]));
    out.Set<float>(kWeightRow.field, bit(kWeight) != 0 ? record.F32(kWeightRow.at[layout]) : 1.0f);
  }
  out.Set<std::uint8_t>(0, (bit(kByte112) != 0 || bit(kEnable) != 0) ? 1 : 0);
  listener->SetShadow(this, out.Get());
}

void ShadowClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (group_ == nullptr || ((flags_ >> kKeyed) & 1u) == 0) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  const float x = static_cast<float>(GetLocalTime()) / static_cast<float>(TicksPerFrame(parameter));
  FieldRecord<ShadowRecord> out(listener->GetShadow(this));
  for (const KeyedRow& row : kKeyedRows) {
    float value = 0.0f;
    if (((flags_ >> row.bit) & 1u) != 0 && EvaluateChannel(channels_[row.channel], x, value))
      out.Set<float>(row.field, value);
  }
  listener->SetShadow(this, out.Get());
}

void ShadowClip::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  Unbind();
}

void ShadowOnOffClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  const RecordView record(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  character->SetShadowSwitch1(this, actor, record.U8(16) != 0);
  character->SetShadowSwitch2(this, actor, record.U8(17) != 0);
  character->SetShadowSwitch3(this, actor, record.U8(18) != 0);
  character->SetShadowSwitch4(this, actor, record.U8(19) != 0);
}

std::int32_t IndividualShadowClip::GetEndFrame() const {
  const RecordView record(*this);
  return record.U8(16) != 0 ? GetStartFrame() : record.I32(36);
}

void IndividualShadowClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  const RecordView record(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(record.I32(32));
  if (actor == nullptr) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  listener->SetIndividualShadow1(this, actor, record.U8(19) == 0 ? 1 : 0, record.F32(28));
  listener->SetIndividualShadow2(this, actor, record.U8(17) == 0 ? 1 : 0, record.F32(20));
  listener->SetIndividualShadow3(this, actor, record.U8(18) == 0 ? 1 : 0, record.F32(24));
}

void IndividualShadowClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(RecordView(*this).I32(32));
  if (actor == nullptr) return;
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  listener->SetIndividualShadow1(this, actor, 0, 1.0f);
  listener->SetIndividualShadow2(this, actor, 0, 1.0f);
  listener->SetIndividualShadow3(this, actor, 0, 1.0f);
}

void CullingOnOffClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutCameraListener* camera = CameraListenerOf(*this);
  if (camera == nullptr) return;
  camera->SetCameraDrawFlag(
      this, parameter.GetActor(GetActorIndex()),
      parameter.scheduler != nullptr ? parameter.scheduler->GetResourceReference() : nullptr,
      RecordView(*this).U8(16) != 0 ? 1 : 0);
}

void ClippingClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  character->ShowModel(this, parameter.GetActor(GetActorIndex()), RecordView(*this).U8(16) != 0);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
