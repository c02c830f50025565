#include "src/Sd/Driver/XA2/ReverbXA2.h"

#include <algorithm>

#include "platform/Shell/Com.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

namespace XAudio2 = Platform::XAudio2;

// WetDryMix, Room, RoomHF, RoomRolloffFactor, DecayTime, DecayHFRatio,
// Reflections, ReflectionsDelay, Reverb, ReverbDelay, Diffusion, Density,
// HFReference.
constexpr std::array<ReverbI3DL2Parameters, ReverbXA2::kPresetCount> kPresets = {{
    {50.0f, -5000, 0, 0.0f, 1.9f, 0.83f, -2602, 0.003f, 200, 0.089f, 0.0f, 22.0f, 20.0f},
    {60.0f, -3500, 0, 0.0f, 1.9f, 0.83f, -2602, 0.003f, 200, 0.089f, 0.0f, 22.0f, 20.0f},
    {100.0f, -200, -500, 0.0f, 2.2f, 0.85f, -2602, 0.03f, 1000, 0.025f, 100.0f, 100.0f, 5000.0f},
    {100.0f, -1580, -3663, 0.0f, 0.3f, 2.0f, -197, 0.13f, -1550, 0.1f, 70.0f, 100.0f, 15500.0f},
}};
constexpr ReverbI3DL2Parameters kDefault = {80.0f,  -2800, 0,      0.0f,  1.7f,  0.59f, -2602,
                                            0.009f, 200,   0.069f, 28.0f, 46.0f, 20.0f};

// The voice's send: the level on the front and rear pairs, nothing on the
// centre, LFE and side pair.
constexpr std::array<bool, ReverbXA2::kOutputChannels> kSendChannels = {true, true, false, false,
                                                                        true, true, false, false};

std::uint32_t FadeWord(std::int32_t fadeMs) {
  return static_cast<std::uint32_t>(fadeMs) & DynamicValue::kDurationMask;
}

std::int32_t ClampInt(float value, float low, float high) {
  return static_cast<std::int32_t>(std::clamp(value, low, high));
}

}  // namespace

const ReverbI3DL2Parameters& ReverbXA2::GetPresetBlock(std::int32_t preset) {
  return kPresets[static_cast<std::size_t>(std::clamp(preset, 1, kPresetCount) - 1)];
}

const ReverbI3DL2Parameters& ReverbXA2::GetDefaultBlock() {
  return kDefault;
}

ReverbXA2::ReverbXA2(std::int32_t index, const ReverbEntry& entry) : index_(index), entry_(entry) {
  IXAudio2* engine = GetAudioEngine();
  IXAudio2MasteringVoice* master = GetMainOutputVoice();
  if (engine && IsAudioEngineCreated() && master) {
    void* effect = nullptr;
    if (Platform::Failed(Platform::CoCreateInstance(XAudio2::CLSID_AudioReverb, nullptr,
                                                    Platform::CLSCTX_INPROC_SERVER, Platform::IID_IUnknown,
                                                    &effect))) {
      effect = nullptr;
    }
    XAudio2::XAUDIO2_SEND_DESCRIPTOR send{XAudio2::XAUDIO2_SEND_USEFILTER, master};
    XAudio2::XAUDIO2_VOICE_SENDS sends{1, &send};
    XAudio2::XAUDIO2_EFFECT_DESCRIPTOR descriptor{static_cast<Platform::IUnknown*>(effect), 1, 1};
    XAudio2::XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
    XAudio2::IXAudio2SubmixVoice* voice = nullptr;
    if (effect && Platform::Failed(engine->CreateSubmixVoice(
                      &voice, 1, kVoiceRate, XAudio2::XAUDIO2_VOICE_USEFILTER, 0, &sends, &chain))) {
      voice = nullptr;
    }
    // The voice holds the effect now.
    if (effect) static_cast<Platform::IUnknown*>(effect)->Release();
    voice_ = voice;
  }
  preset_ = kStartPreset - 1;
  parameters_ = GetPresetBlock(kStartPreset);
  Apply();
  if (voice_) {
    voice_->EnableEffect(0, XAudio2::XAUDIO2_COMMIT_NOW);
    voice_->SetVolume(1.0f, XAudio2::XAUDIO2_COMMIT_NOW);
    AddReverbVoice(voice_);
  }
}

ReverbXA2::~ReverbXA2() {
  if (voice_) voice_->DestroyVoice();
}

void ReverbXA2::SetBypass(bool on) {
  if (!voice_) return;
  if (on) {
    voice_->DisableEffect(0, XAudio2::XAUDIO2_COMMIT_NOW);
    voice_->SetVolume(0.0f, XAudio2::XAUDIO2_COMMIT_NOW);
  } else {
    voice_->EnableEffect(0, XAudio2::XAUDIO2_COMMIT_NOW);
    voice_->SetVolume(1.0f, XAudio2::XAUDIO2_COMMIT_NOW);
  }
}

bool ReverbXA2::IsBypassed() const {
  if (!voice_) return false;
  Platform::BOOL enabled = 0;
  voice_->GetEffectState(0, &enabled);
  return enabled == 0;
}

std::int32_t ReverbXA2::SetLevel(float level, std::int32_t fadeMs) {
  std::int32_t result = 0;
  if (fadeMs > 0) {
    levelFade_ = fadeMs;
    result = level_.SetTarget(level, FadeWord(fadeMs));
  } else {
    levelFade_ = 0;
    level_.SetImmediate(level);
    Refresh();
  }
  Apply();
  return result;
}

void ReverbXA2::SetPreset(std::int32_t preset) {
  if (preset < 1 || preset > kPresetCount) return;
  preset_ = preset - 1;
  parameters_ = GetPresetBlock(preset);
  Apply();
}

void ReverbXA2::ApplyBlock(const ReverbI3DL2Parameters& block, std::int32_t fadeMs) {
  if (fadeMs <= 0) {
    parameterFade_ = 0;
    parameters_ = block;
    Apply();
    return;
  }
  // Only these eight fade; the other five keep their current values.
  const std::array<std::pair<float, float>, kFadingCount> ends = {{
      {parameters_.WetDryMix, block.WetDryMix},
      {static_cast<float>(parameters_.Room), static_cast<float>(block.Room)},
      {parameters_.DecayTime, block.DecayTime},
      {parameters_.DecayHFRatio, block.DecayHFRatio},
      {parameters_.ReflectionsDelay, block.ReflectionsDelay},
      {parameters_.ReverbDelay, block.ReverbDelay},
      {parameters_.Diffusion, block.Diffusion},
      {parameters_.Density, block.Density},
  }};
  for (std::size_t i = 0; i < kFadingCount; ++i) {
    fading_[i].SetImmediate(ends[i].first);
    fading_[i].SetTarget(ends[i].second, FadeWord(fadeMs));
  }
  parameterFade_ = fadeMs;
}

void ReverbXA2::Update(std::int32_t ms) {
  bool changed = false;
  if (levelFade_ != 0) {
    levelFade_ = std::max(levelFade_ - ms, 0);
    level_.Advance(ms);
    Refresh();
    changed = true;
  }
  if (parameterFade_ != 0) {
    parameterFade_ = std::max(parameterFade_ - ms, 0);
    for (DynamicModulateValue& value : fading_) value.Advance(ms);
    parameters_.WetDryMix = fading_[kFadeWetDryMix].GetValue();
    parameters_.Room = static_cast<std::int32_t>(fading_[kFadeRoom].GetValue());
    parameters_.DecayTime = fading_[kFadeDecayTime].GetValue();
    parameters_.DecayHFRatio = fading_[kFadeDecayHFRatio].GetValue();
    parameters_.ReflectionsDelay = fading_[kFadeReflectionsDelay].GetValue();
    parameters_.ReverbDelay = fading_[kFadeReverbDelay].GetValue();
    parameters_.Diffusion = fading_[kFadeDiffusion].GetValue();
    parameters_.Density = fading_[kFadeDensity].GetValue();
    changed = true;
  }
  if (changed) Apply();
}

void ReverbXA2::SetParameter(float value, std::int32_t kind) {
  ReverbI3DL2Parameters& p = parameters_;
  switch (kind) {
    case kRoom:
      p.Room = ClampInt(value, -10000.0f, 0.0f);
      break;
    case kRoomHF:
      p.RoomHF = ClampInt(value, -10000.0f, 0.0f);
      break;
    case kDecayTime:
      p.DecayTime = std::clamp(value, 0.1f, 20.0f);
      break;
    case kDecayHFRatio:
      p.DecayHFRatio = std::clamp(value, 0.1f, 2.0f);
      break;
    case kReflections:
      p.Reflections = ClampInt(value, -10000.0f, 1000.0f);
      break;
    case kReflectionsDelay:
      p.ReflectionsDelay = std::clamp(value, 0.0f, 0.3f);
      break;
    case kReverb:
      p.Reverb = ClampInt(value, -10000.0f, 2000.0f);
      break;
    case kReverbDelay:
      p.ReverbDelay = std::clamp(value, 0.0f, 0.1f);
      break;
    case kDiffusion:
      p.Diffusion = std::clamp(value, 0.0f, 100.0f);
      break;
    case kDensity:
      p.Density = std::clamp(value, 0.0f, 100.0f);
      break;
    case kHFReference:
      p.HFReference = std::clamp(value, 20.0f, 20000.0f);
      break;
    case kWetDryMix:
      p.WetDryMix = std::clamp(value, 0.0f, 100.0f);
      break;
    case kRoomRolloffFactor:
      p.RoomRolloffFactor = std::clamp(value, 0.0f, 10.0f);
      break;
    default:
      break;
  }
  Apply();
}

void ReverbXA2::Apply() {
  if (!voice_) return;
  const float level = level_.GetValue();
  XAudio2::XAUDIO2FX_REVERB_PARAMETERS native;
  XAudio2::ReverbConvertI3DL2ToNative(&parameters_, &native);
  native.WetDryMix *= level;
  voice_->SetEffectParameters(0, &native, sizeof native, XAudio2::XAUDIO2_COMMIT_NOW);
  std::array<float, kOutputChannels> matrix{};
  for (std::size_t c = 0; c < kOutputChannels; ++c) matrix[c] = kSendChannels[c] ? level : 0.0f;
  if (IXAudio2MasteringVoice* master = GetMainOutputVoice())
    voice_->SetOutputMatrix(master, 1, kOutputChannels, matrix.data(), XAudio2::XAUDIO2_COMMIT_NOW);
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
