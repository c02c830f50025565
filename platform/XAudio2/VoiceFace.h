#pragma once

// The public voice objects: every call takes the engine's state lock and
// forwards to the voice. Internal to platform/XAudio2.

#include <mutex>

#include "platform/XAudio2/Mixer.h"

namespace Platform::XAudio2 {

template <typename Interface, typename Owner>
class VoiceFace : public Interface {
 public:
  VoiceFace(Engine& engine, Owner& owner) : engine_(engine), owner_(owner) {}
  virtual ~VoiceFace() = default;

  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetVoiceDetails(details);
  }
  HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) override {
    Lock lock(engine_.StateLock());
    return owner_.SetSends(sends);
  }
  HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN* chain) override {
    Lock lock(engine_.StateLock());
    return owner_.SetEffects(chain);
  }
  HRESULT EnableEffect(UINT32 index, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoEnableEffect(index, true);
  }
  HRESULT DisableEffect(UINT32 index, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoEnableEffect(index, false);
  }
  void GetEffectState(UINT32 index, BOOL* enabled) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetEffectState(index, enabled);
  }
  HRESULT SetEffectParameters(UINT32 index, const void* parameters, UINT32 bytes, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetEffectParameters(index, parameters, bytes);
  }
  HRESULT GetEffectParameters(UINT32 index, void* parameters, UINT32 bytes) override {
    Lock lock(engine_.StateLock());
    return owner_.DoGetEffectParameters(index, parameters, bytes);
  }
  HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetFilterParameters(parameters);
  }
  void GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetFilterParameters(parameters);
  }
  HRESULT SetOutputFilterParameters(IXAudio2Voice* destination, const XAUDIO2_FILTER_PARAMETERS* parameters,
                                    UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetOutputFilterParameters(destination, parameters);
  }
  void GetOutputFilterParameters(IXAudio2Voice* destination, XAUDIO2_FILTER_PARAMETERS* parameters) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetOutputFilterParameters(destination, parameters);
  }
  HRESULT SetVolume(float volume, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetVolume(volume);
  }
  void GetVolume(float* volume) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetVolume(volume);
  }
  HRESULT SetChannelVolumes(UINT32 channels, const float* volumes, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetChannelVolumes(channels, volumes);
  }
  void GetChannelVolumes(UINT32 channels, float* volumes) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetChannelVolumes(channels, volumes);
  }
  HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                          const float* levels, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetOutputMatrix(destination, sourceChannels, destinationChannels, levels);
  }
  void GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                       float* levels) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetOutputMatrix(destination, sourceChannels, destinationChannels, levels);
  }
  void DestroyVoice() override { engine_.DestroyVoice(&owner_); }

 protected:
  using Lock = std::lock_guard<std::recursive_mutex>;
  Engine& engine_;
  Owner& owner_;
};

}  // namespace Platform::XAudio2
