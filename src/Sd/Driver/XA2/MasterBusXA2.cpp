#include "src/Sd/Driver/XA2/MasterBusXA2.h"

#include <atomic>

#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/XAPOPrologicIIz.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

namespace XAudio2 = Platform::XAudio2;

std::atomic<MasterBusXA2::EncoderCreator> gEncoderCreator{&XAPOPrologicIIz::Create};

}  // namespace

void MasterBusXA2::SetEncoderCreator(EncoderCreator creator) {
  gEncoderCreator.store(creator);
}

MasterBusXA2::MasterBusXA2(const BusEntry& entry) : MasterBus(entry) {
  IXAudio2* engine = GetAudioEngine();
  if (!engine || !IsAudioEngineCreated()) return;
  Platform::IUnknown* encoder = nullptr;
  if (EncoderCreator creator = gEncoderCreator.load()) encoder = creator();
  void* meter = nullptr;
  if (Platform::Failed(Platform::CoCreateInstance(XAudio2::CLSID_AudioVolumeMeter, nullptr,
                                                  Platform::CLSCTX_INPROC_SERVER, Platform::IID_IUnknown,
                                                  &meter))) {
    meter = nullptr;
  }
  XAudio2::XAUDIO2_EFFECT_DESCRIPTOR effects[2];
  std::uint32_t count = 0;
  if (encoder) {
    encoderIndex_ = static_cast<std::int32_t>(count);
    effects[count++] = {encoder, 0, kEffectOutputChannels};
  }
  if (meter) {
    meterIndex_ = static_cast<std::int32_t>(count);
    // The meter cannot change the width: it takes the encoder's 6 outputs,
    // or the voice's 8 inputs when there is no encoder.
    effects[count++] = {static_cast<Platform::IUnknown*>(meter), 1,
                        encoder ? kEffectOutputChannels : kInputChannels};
  }
  XAudio2::XAUDIO2_EFFECT_CHAIN chain{count, effects};
  XAudio2::IXAudio2MasteringVoice* voice = nullptr;
  if (Platform::Failed(engine->CreateMasteringVoice(&voice, kInputChannels, GetDeviceSampleRate(), 0, 0,
                                                    count != 0 ? &chain : nullptr))) {
    voice = nullptr;
  }
  // The voice holds the effects now.
  if (encoder) encoder->Release();
  if (meter) static_cast<Platform::IUnknown*>(meter)->Release();
  voice_ = voice;
  if (!voice_) {
    encoderIndex_ = -1;
    meterIndex_ = -1;
  }
  SetMainOutputVoice(voice_);
}

MasterBusXA2::~MasterBusXA2() {
  if (!voice_) return;
  if (encoderIndex_ >= 0)
    voice_->DisableEffect(static_cast<std::uint32_t>(encoderIndex_), XAudio2::XAUDIO2_COMMIT_NOW);
  if (GetMainOutputVoice() == voice_) SetMainOutputVoice(nullptr);
  voice_->DestroyVoice();
  voice_ = nullptr;
}

void MasterBusXA2::SetVolume(float volume, std::int32_t fadeMs) {
  if (fadeMs != 0) {
    volume_.SetTarget(volume, static_cast<std::uint32_t>(fadeMs) & DynamicValue::kDurationMask);
    return;
  }
  if (voice_) voice_->SetVolume(volume, XAudio2::XAUDIO2_COMMIT_NOW);
  volume_.SetImmediate(volume_.GetValue());
}

void MasterBusXA2::Update(std::int32_t ms) {
  if (volume_.IsChanging()) {
    volume_.Advance(ms);
    if (voice_) voice_->SetVolume(volume_.GetValue(), XAudio2::XAUDIO2_COMMIT_NOW);
  }
  if (voice_ && meterIndex_ >= 0) {
    XAudio2::XAUDIO2FX_VOLUMEMETER_LEVELS levels{peakLevels_.data(), rmsLevels_.data(), kMeterChannels};
    voice_->GetEffectParameters(static_cast<std::uint32_t>(meterIndex_), &levels, sizeof(levels));
  }
}

void MasterBusXA2::SetSurroundEncoder(bool on) {
  if (!voice_ || encoderIndex_ < 0) return;
  if (on) {
    voice_->EnableEffect(static_cast<std::uint32_t>(encoderIndex_), XAudio2::XAUDIO2_COMMIT_NOW);
  } else {
    voice_->DisableEffect(static_cast<std::uint32_t>(encoderIndex_), XAudio2::XAUDIO2_COMMIT_NOW);
  }
}

bool MasterBusXA2::IsSurroundEncoderOn() const {
  if (!voice_ || encoderIndex_ < 0) return false;
  Platform::BOOL enabled = 0;
  voice_->GetEffectState(static_cast<std::uint32_t>(encoderIndex_), &enabled);
  return enabled != 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
