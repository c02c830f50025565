#include "src/Sd/Driver/XA2/BusXA2.h"

#include "src/Sd/Driver/XA2/AudioEngine.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

namespace XAudio2 = Platform::XAudio2;

}  // namespace

BusXA2::BusXA2(std::int32_t number, const BusEntry& entry, BusXA2* parent) : Bus(number, entry) {
  IXAudio2* engine = GetAudioEngine();
  XAudio2::IXAudio2Voice* target = nullptr;
  if (parent && parent->voice_) {
    target = parent->voice_;
    SetParent(parent);
  } else {
    target = GetMainOutputVoice();
  }
  if (!engine || !IsAudioEngineCreated() || !target) return;
  XAudio2::XAUDIO2_SEND_DESCRIPTOR send{XAudio2::XAUDIO2_SEND_USEFILTER, target};
  XAudio2::XAUDIO2_VOICE_SENDS sends{1, &send};
  XAudio2::IXAudio2SubmixVoice* voice = nullptr;
  if (Platform::Failed(engine->CreateSubmixVoice(&voice, kChannels, entry.sampleRate, 0, 0, &sends, nullptr)))
    voice = nullptr;
  voice_ = voice;
  if (voice_) AddSubmixVoice(voice_);
}

BusXA2::~BusXA2() {
  if (voice_) voice_->DestroyVoice();
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
