#include "src/Cut/Plugins/Flow/MessageValueClips.h"

#include <cstdio>
#include <cstring>

#include "src/Common/Random.h"
#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// TextLabelClip.

std::int32_t TextLabelClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void TextLabelClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  const std::uint8_t version = GetClipType() != nullptr ? GetClipType()->attribute : 0;
  const std::int32_t message = RecordView(*this).I32(52);
  ICutResourceListener* resources = ResourceListenerOf(*this);
  if (version < 2 || message == 0 || resources == nullptr) return;
  static constexpr char kEmptyName[16] = {};
  if (!resources->CheckMessage(this, parameter.GetActor(GetActorIndex()), kEmptyName, 0, message))
    SetFinishRequest(true);
}

// FadeScreenClip.

std::int32_t FadeScreenClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void FadeScreenClip::Unbind() {
  keyed_.Close();
  for (auto& curve : colour_) curve = nullptr;
  alpha_ = nullptr;
}

void FadeScreenClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  Unbind();
  if (!keyed_.Open(parameter.scheduler, RecordView(*this).U16(20))) return;
  const KeyedCurves::CurveList* colour = keyed_.FindGroup("Color");
  for (int c = 0; c < 3; ++c) colour_[c] = KeyedCurves::FindChannel(colour, kChannelNames[c]);
  alpha_ = KeyedCurves::FindChannel(keyed_.FindGroup("Alpha"), "tx");
}

void FadeScreenClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  ICutPostEffectListener* listener = PostEffectListenerOf(*this);
  if (listener == nullptr) return;
  const float x = static_cast<float>(GetLocalTime()) / static_cast<float>(TicksPerFrame(parameter));
  // A curve the data lacks reads as 0.
  Math::Vector colour{0.0f, 0.0f, 0.0f, 0.0f};
  EvaluateChannel(colour_[0], x, colour.x);
  EvaluateChannel(colour_[1], x, colour.y);
  EvaluateChannel(colour_[2], x, colour.z);
  EvaluateChannel(alpha_, x, colour.w);
  listener->SetScreenFade(this, parameter.GetActor(GetActorIndex()), colour);
}

void FadeScreenClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  if (ICutPostEffectListener* listener = PostEffectListenerOf(*this))
    listener->SetScreenFade(this, parameter.GetActor(GetActorIndex()), Math::Vector{0.0f, 0.0f, 0.0f, 0.0f});
}

void FadeScreenClip::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  Unbind();
}

// RandomClip.

namespace {
constexpr std::size_t kBandCount = 16;
constexpr std::size_t kBands = 20;
constexpr std::size_t kBandSize = 8;
}  // namespace

const std::uint8_t* RandomClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(RANDOM_CLIP_DATA));
}

void RandomClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  const RecordView record(*this);
  const std::int32_t count = record.I32(kBandCount);
  const float r = Engine::Common::RandomFloat();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = kBands + kBandSize * static_cast<std::size_t>(i);
    if (!record.Has(at, kBandSize)) break;  // bands end with the record
    if (record.F32(at + 4) > r) {
      SetValue16(static_cast<std::int16_t>(Engine::Common::RandomInt(record.I16(at), record.I16(at + 2))));
      return;
    }
  }
}

// The value forms.

namespace {
constexpr std::size_t kFormFlags = 16;
constexpr std::uint8_t kStringForm = 1u << 0;
constexpr std::uint8_t kEndlessFlag = 1u << 1;
constexpr std::size_t kFirstNumber = 20;
constexpr std::size_t kSecondNumber = 24;
constexpr std::size_t kNumberEnd = 28;
constexpr std::size_t kFirstText = 20;
constexpr std::size_t kSecondText = 52;
constexpr std::size_t kTextEnd = 84;
constexpr std::size_t kStringRecordSize = 88;
}  // namespace

template <class DATA>
bool ValueFormClip<DATA>::IsStringForm() const {
  return (RecordView(*this).U8(kFormFlags) & kStringForm) != 0;
}

template <class DATA>
std::int32_t ValueFormClip<DATA>::GetEndFrame() const {
  const RecordView record(*this);
  if ((record.U8(kFormFlags) & kEndlessFlag) != 0) return kEndless;
  return record.I32(IsStringForm() ? kTextEnd : kNumberEnd);
}

template <class DATA>
const std::uint8_t* ValueFormClip<DATA>::GetRecordEnd() const {
  return this->data_ + (IsStringForm() ? kStringRecordSize : sizeof(DATA));
}

template <class DATA>
std::int32_t ValueFormClip<DATA>::First() const {
  return RecordView(*this).I32(kFirstNumber);
}

template <class DATA>
std::int32_t ValueFormClip<DATA>::Second() const {
  return RecordView(*this).I32(kSecondNumber);
}

template <class DATA>
void ValueFormClip<DATA>::Texts(char (&first)[kTextSize + 1], char (&second)[kTextSize + 1]) const {
  const RecordView record(*this);
  std::memset(first, 0, sizeof(first));
  std::memset(second, 0, sizeof(second));
  if (const std::uint8_t* text = record.At(kFirstText, kTextSize)) std::memcpy(first, text, kTextSize);
  if (const std::uint8_t* text = record.At(kSecondText, kTextSize)) std::memcpy(second, text, kTextSize);
}

template class ValueFormClip<GETNUMBER_CLIP_DATA>;

void GetNumberClip::OnEnter(const ClipParameter& parameter) {
  ValueFormClip::OnEnter(parameter);
  if (IsStringForm()) {
    char first[kTextSize + 1];
    char second[kTextSize + 1];
    Texts(first, second);
    SetString(first, second, parameter);
  } else {
    SetNumber(First(), Second(), parameter);
  }
}

void GetNumberClip::SetNumber(std::int32_t first, std::int32_t, const ClipParameter&) {
  SetValue16(static_cast<std::int16_t>(first));
}

void GetNumberClip::SetString(const char* first, const char*, const ClipParameter&) {
  SetValue16(static_cast<std::int16_t>(first != nullptr ? std::strlen(first) : 0));
}

void GetStringClip::SetText(const char* text) {
  std::memset(text_, 0, sizeof(text_));
  if (text != nullptr) std::strncpy(text_, text, kTextSize);
}

void GetStringClip::SetNumber(std::int32_t first, std::int32_t, const ClipParameter&) {
  std::memset(text_, 0, sizeof(text_));
  std::snprintf(text_, sizeof(text_), "%d", first);
}

void GetStringClip::SetString(const char* first, const char*, const ClipParameter& parameter) {
  if (first != nullptr && std::strcmp(first, "Name") == 0) {
    Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
    SetText(actor != nullptr ? actor->GetName() : "");
    return;
  }
  SetText(first);
}

void SendMessageClip::OnIdle(const ClipParameter& parameter) {
  ValueFormClip::OnIdle(parameter);
  if (IsStringForm()) {
    char first[kTextSize + 1];
    char second[kTextSize + 1];
    Texts(first, second);
    SetString(first, second);
  } else {
    SetNumber(First(), Second());
  }
}

void SendMessageClip::SetNumber(std::int32_t, std::int32_t) {}
void SendMessageClip::SetString(const char*, const char*) {}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
