#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/XAudio2/Mixer.h"

namespace Platform::XAudio2 {

namespace {

constexpr UINT32 kBusChannels = 8;

bool IsIdentity(const std::vector<float>& matrix, UINT32 sources, UINT32 destinations) {
  if (sources != destinations) return false;
  for (UINT32 d = 0; d < destinations; ++d) {
    for (UINT32 c = 0; c < sources; ++c) {
      if (matrix[static_cast<std::size_t>(d) * sources + c] != (c == d ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

WAVEFORMATEX FloatFormat(UINT32 channels, UINT32 rate) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<WORD>(channels * 4);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

bool ValidFilter(const XAUDIO2_FILTER_PARAMETERS& parameters) {
  return parameters.Type <= NotchFilter && parameters.Frequency >= 0.0f &&
         parameters.Frequency <= XAUDIO2_MAX_FILTER_FREQUENCY && parameters.OneOverQ > 0.0f &&
         parameters.OneOverQ <= XAUDIO2_MAX_FILTER_ONEOVERQ;
}

}  // namespace

Voice::Voice(Engine& engine, VoiceKind kind, UINT32 channels, UINT32 sampleRate, UINT32 flags)
    : engine_(engine),
      kind_(kind),
      channels_(channels),
      sampleRate_(sampleRate),
      flags_(flags),
      channelVolumes_(channels, 1.0f) {
  if (kind != VoiceKind::Source)
    input_.assign(static_cast<std::size_t>(engine.GetFramesPerBlock()) * channels, 0.0f);
}

Voice::~Voice() {
  ReleaseEffects();
}

UINT32 Voice::OutputChannels() const {
  return effects_.empty() ? channels_ : effects_.back().outputChannels;
}

void Voice::ClearInput() {
  std::fill(input_.begin(), input_.end(), 0.0f);
  receivedInput_ = false;
}

std::vector<float> Voice::DefaultMatrix(UINT32 sources, UINT32 destinations) {
  std::vector<float> matrix(static_cast<std::size_t>(sources) * destinations, 0.0f);
  if (sources == 1 && destinations >= 2) {
    matrix[0] = 1.0f;
    matrix[1] = 1.0f;
  } else if (sources == 2 && destinations == 1) {
    matrix[0] = 0.5f;
    matrix[1] = 0.5f;
  } else {
    for (UINT32 c = 0; c < sources && c < destinations; ++c)
      matrix[static_cast<std::size_t>(c) * sources + c] = 1.0f;
  }
  return matrix;
}

HRESULT Voice::SetSends(const XAUDIO2_VOICE_SENDS* sends) {
  std::vector<Send> made;
  if (sends == nullptr) {
    // The default: the mastering voice alone.
    if (kind_ != VoiceKind::Mastering && engine_.Master() != nullptr) {
      Send send;
      send.destination = engine_.Master();
      made.push_back(std::move(send));
    }
  } else {
    if (sends->SendCount > 0 && sends->pSends == nullptr) return E_INVALIDARG;
    for (UINT32 i = 0; i < sends->SendCount; ++i) {
      Voice* destination = engine_.FindVoice(sends->pSends[i].pOutputVoice);
      if (destination == nullptr || destination == this || destination->Kind() == VoiceKind::Source) {
        return XAUDIO2_E_INVALID_CALL;
      }
      // A send that closes a loop would never finish a pass.
      if (engine_.Reaches(destination, this)) return XAUDIO2_E_INVALID_CALL;
      if ((sends->pSends[i].Flags & ~XAUDIO2_SEND_USEFILTER) != 0) return E_INVALIDARG;
      Send send;
      send.destination = destination;
      send.flags = sends->pSends[i].Flags;
      made.push_back(std::move(send));
    }
  }
  for (Send& send : made) {
    send.matrix = DefaultMatrix(OutputChannels(), send.destination->InputChannels());
    send.identity = IsIdentity(send.matrix, OutputChannels(), send.destination->InputChannels());
  }
  sends_ = std::move(made);
  engine_.Reorder();
  return S_OK;
}

HRESULT Voice::SetEffects(const XAUDIO2_EFFECT_CHAIN* chain) {
  std::vector<Effect> made;
  UINT32 channels = channels_;
  const UINT32 rate = engine_.MixRate();
  const UINT32 maxFrames = engine_.GetFramesPerBlock();
  auto undo = [&made] {
    for (Effect& effect : made) {
      effect.xapo->UnlockForProcess();
      if (effect.parameters != nullptr) effect.parameters->Release();
      effect.xapo->Release();
    }
  };
  if (chain != nullptr && chain->EffectCount > 0) {
    if (chain->pEffectDescriptors == nullptr) return E_INVALIDARG;
    for (UINT32 i = 0; i < chain->EffectCount; ++i) {
      const XAUDIO2_EFFECT_DESCRIPTOR& descriptor = chain->pEffectDescriptors[i];
      Effect effect;
      void* xapo = nullptr;
      if (descriptor.pEffect == nullptr || descriptor.OutputChannels == 0 ||
          descriptor.OutputChannels > XAUDIO2_MAX_AUDIO_CHANNELS ||
          Failed(descriptor.pEffect->QueryInterface(IID_IXAPO, &xapo))) {
        undo();
        return XAUDIO2_E_INVALID_CALL;
      }
      effect.xapo = static_cast<IXAPO*>(xapo);
      void* parameters = nullptr;
      if (Succeeded(descriptor.pEffect->QueryInterface(IID_IXAPOParameters, &parameters))) {
        effect.parameters = static_cast<IXAPOParameters*>(parameters);
      }
      effect.enabled = descriptor.InitialState != FALSE;
      effect.inputChannels = channels;
      effect.outputChannels = descriptor.OutputChannels;
      effect.inputFormat = FloatFormat(channels, rate);
      effect.outputFormat = FloatFormat(descriptor.OutputChannels, rate);
      XAPO_REGISTRATION_PROPERTIES* properties = nullptr;
      if (Succeeded(effect.xapo->GetRegistrationProperties(&properties)) && properties != nullptr) {
        effect.inPlace =
            channels == descriptor.OutputChannels &&
            (properties->Flags & (XAPO_FLAG_INPLACE_SUPPORTED | XAPO_FLAG_INPLACE_REQUIRED)) != 0;
        CoTaskMemFree(properties);
      }
      // Every effect learns the largest block it will be given.
      const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS input{&effect.inputFormat, maxFrames};
      const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS output{&effect.outputFormat, maxFrames};
      if (Failed(effect.xapo->LockForProcess(1, &input, 1, &output))) {
        if (effect.parameters != nullptr) effect.parameters->Release();
        effect.xapo->Release();
        undo();
        return XAUDIO2_E_XAPO_CREATION_FAILED;
      }
      channels = descriptor.OutputChannels;
      made.push_back(effect);
    }
  }
  ReleaseEffects();
  effects_ = std::move(made);
  const std::size_t frames = maxFrames;
  for (auto& buffer : effectBuffers_) buffer.assign(frames * XAUDIO2_MAX_AUDIO_CHANNELS, 0.0f);
  // Sends follow the new output width.
  for (Send& send : sends_) {
    send.matrix = DefaultMatrix(OutputChannels(), send.destination->InputChannels());
    send.identity = IsIdentity(send.matrix, OutputChannels(), send.destination->InputChannels());
  }
  return S_OK;
}

void Voice::ReleaseEffects() {
  for (Effect& effect : effects_) {
    effect.xapo->UnlockForProcess();
    if (effect.parameters != nullptr) effect.parameters->Release();
    effect.xapo->Release();
  }
  effects_.clear();
}

bool Voice::QueueFilter(float* data, FilterLanes& lanes) {
  if ((flags_ & XAUDIO2_VOICE_USEFILTER) == 0 || filter_.IsBypass()) return false;
  for (UINT32 c = 0; c < channels_; ++c) lanes.Add(data + c, channels_, filter_, c);
  return true;
}

float* Voice::ProcessChain(float* data, UINT32 frames, bool valid, bool filtered) {
  if ((flags_ & XAUDIO2_VOICE_USEFILTER) != 0 && !filtered) filter_.Process(data, frames, channels_);
  float* current = data;
  UINT32 channels = channels_;
  int next = 0;
  XAPO_BUFFER_FLAGS flag = valid ? XAPO_BUFFER_VALID : XAPO_BUFFER_SILENT;
  for (Effect& effect : effects_) {
    float* target = effect.inPlace ? current : effectBuffers_[next].data();
    XAPO_PROCESS_BUFFER_PARAMETERS in{current, flag, frames};
    XAPO_PROCESS_BUFFER_PARAMETERS out{target, flag, frames};
    effect.xapo->Process(1, &in, 1, &out, effect.enabled ? TRUE : FALSE);
    flag = out.BufferFlags;
    if (flag == XAPO_BUFFER_SILENT) {
      std::fill(target, target + static_cast<std::size_t>(frames) * effect.outputChannels, 0.0f);
    }
    if (!effect.inPlace) next ^= 1;
    current = target;
    channels = effect.outputChannels;
  }
  processedSilence_ =
      !valid && flag == XAPO_BUFFER_SILENT && ((flags_ & XAUDIO2_VOICE_USEFILTER) == 0 || filter_.IsBypass());
  if (processedSilence_) return current;
  for (UINT32 c = 0; c < channels; ++c) {
    const float gain = volume_ * (c < channelVolumes_.size() ? channelVolumes_[c] : 1.0f);
    if (gain == 1.0f) continue;
    for (UINT32 i = 0; i < frames; ++i) current[static_cast<std::size_t>(i) * channels + c] *= gain;
  }
  return current;
}

void Voice::SendOut(const float* data, UINT32 frames, bool silent) {
  for (std::size_t i = 0; i < sends_.size(); ++i) SendTo(i, data, frames, silent);
}

bool Voice::IsPlainMonoBusSend(std::size_t index) const {
  const Send& send = sends_[index];
  return OutputChannels() == 1 && send.destination->InputChannels() == kBusChannels &&
         ((send.flags & XAUDIO2_SEND_USEFILTER) == 0 || send.filter.IsBypass());
}

void Voice::SendMonoToBus(const MonoBusSend* sends, std::size_t count, UINT32 frames) {
  // Up to four voices per pass over the bus: each frame of the bus is read
  // and written once for all of them, and still gets their contributions
  // one after the other in the given order (as separate sends would add).
  constexpr std::size_t kTogether = 4;
  for (std::size_t first = 0; first < count; first += kTogether) {
    const std::size_t n = std::min(kTogether, count - first);
    const MonoBusSend* group = sends + first;
    Voice& destination = *group[0].voice->sends_[group[0].send].destination;
    float* to = destination.Input();
    destination.MarkInput();
    float rows[kTogether][kBusChannels] = {};
    const float* from[kTogether] = {};
    for (std::size_t k = 0; k < n; ++k) {
      const float* levels = group[k].voice->sends_[group[k].send].matrix.data();
      std::copy(levels, levels + kBusChannels, rows[k]);
      from[k] = group[k].data;
    }
    if (n == kTogether) {
      for (UINT32 i = 0; i < frames; ++i) {
        float* out = to + static_cast<std::size_t>(i) * kBusChannels;
        const float v0 = from[0][i];
        const float v1 = from[1][i];
        const float v2 = from[2][i];
        const float v3 = from[3][i];
        for (UINT32 d = 0; d < kBusChannels; ++d)
          out[d] = out[d] + rows[0][d] * v0 + rows[1][d] * v1 + rows[2][d] * v2 + rows[3][d] * v3;
      }
      continue;
    }
    for (std::size_t k = 0; k < n; ++k) {
      const float* in = from[k];
      const float* row = rows[k];
      for (UINT32 i = 0; i < frames; ++i) {
        const float value = in[i];
        float* out = to + static_cast<std::size_t>(i) * kBusChannels;
        for (UINT32 d = 0; d < kBusChannels; ++d) out[d] += row[d] * value;
      }
    }
  }
}

void Voice::SendTo(std::size_t index, const float* data, UINT32 frames, bool silent) {
  const UINT32 sources = OutputChannels();
  Send& send = sends_[index];
  if (silent && ((send.flags & XAUDIO2_SEND_USEFILTER) == 0 || send.filter.IsBypass())) {
    send.destination->MarkInput();
    return;
  }
  const float* from = data;
  if ((send.flags & XAUDIO2_SEND_USEFILTER) != 0 && !send.filter.IsBypass()) {
    sendScratch_.assign(data, data + static_cast<std::size_t>(frames) * sources);
    send.filter.Process(sendScratch_.data(), frames, sources);
    from = sendScratch_.data();
  }
  Voice& destination = *send.destination;
  const UINT32 outputs = destination.InputChannels();
  float* to = destination.Input();
  destination.MarkInput();
  if (sources == 1) {
    // A mono source: one pass over the frames, every destination in turn
    // (eight destinations, the buses' width, unrolled).
    const float* levels = send.matrix.data();
    if (outputs == kBusChannels) {
      float row[kBusChannels];
      std::copy(levels, levels + kBusChannels, row);
      for (UINT32 i = 0; i < frames; ++i) {
        const float value = from[i];
        float* out = to + static_cast<std::size_t>(i) * kBusChannels;
        for (UINT32 d = 0; d < kBusChannels; ++d) out[d] += row[d] * value;
      }
      return;
    }
    for (UINT32 i = 0; i < frames; ++i) {
      const float value = from[i];
      float* out = to + static_cast<std::size_t>(i) * outputs;
      for (UINT32 d = 0; d < outputs; ++d) out[d] += levels[d] * value;
    }
    return;
  }
  if (send.identity) {
    // Same width, no mixing between channels: one flat add.
    const std::size_t samples = static_cast<std::size_t>(frames) * outputs;
    for (std::size_t i = 0; i < samples; ++i) to[i] += from[i];
    return;
  }
  for (UINT32 d = 0; d < outputs; ++d) {
    const float* row = send.matrix.data() + static_cast<std::size_t>(d) * sources;
    for (UINT32 s = 0; s < sources; ++s) {
      const float level = row[s];
      if (level == 0.0f) continue;
      const float* in = from + s;
      float* out = to + d;
      for (UINT32 i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i) * outputs] += level * in[static_cast<std::size_t>(i) * sources];
    }
  }
}

Send* Voice::FindSend(IXAudio2Voice* destination) {
  Voice* voice = engine_.FindVoice(destination);
  if (destination == nullptr && sends_.size() == 1) return &sends_[0];
  for (Send& send : sends_) {
    if (send.destination == voice) return &send;
  }
  return nullptr;
}

void Voice::DoGetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) {
  if (details == nullptr) return;
  details->CreationFlags = flags_;
  details->InputChannels = channels_;
  details->InputSampleRate = sampleRate_;
}

HRESULT Voice::DoEnableEffect(UINT32 index, bool enable) {
  if (index >= effects_.size()) return E_INVALIDARG;
  effects_[index].enabled = enable;
  return S_OK;
}

void Voice::DoGetEffectState(UINT32 index, BOOL* enabled) {
  if (enabled == nullptr) return;
  *enabled = index < effects_.size() && effects_[index].enabled ? TRUE : FALSE;
}

HRESULT Voice::DoSetEffectParameters(UINT32 index, const void* parameters, UINT32 bytes) {
  if (index >= effects_.size() || effects_[index].parameters == nullptr || parameters == nullptr)
    return E_FAIL;
  effects_[index].parameters->SetParameters(parameters, bytes);
  return S_OK;
}

HRESULT Voice::DoGetEffectParameters(UINT32 index, void* parameters, UINT32 bytes) {
  if (index >= effects_.size() || effects_[index].parameters == nullptr || parameters == nullptr)
    return E_FAIL;
  effects_[index].parameters->GetParameters(parameters, bytes);
  return S_OK;
}

HRESULT Voice::DoSetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters) {
  if ((flags_ & XAUDIO2_VOICE_USEFILTER) == 0) return XAUDIO2_E_INVALID_CALL;
  if (parameters == nullptr || !ValidFilter(*parameters)) return E_INVALIDARG;
  filter_.SetParameters(*parameters);
  return S_OK;
}

void Voice::DoGetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) {
  if (parameters != nullptr) *parameters = filter_.GetParameters();
}

HRESULT Voice::DoSetOutputFilterParameters(IXAudio2Voice* destination,
                                           const XAUDIO2_FILTER_PARAMETERS* parameters) {
  Send* send = FindSend(destination);
  if (send == nullptr || (send->flags & XAUDIO2_SEND_USEFILTER) == 0) return XAUDIO2_E_INVALID_CALL;
  if (parameters == nullptr || !ValidFilter(*parameters)) return E_INVALIDARG;
  send->filter.SetParameters(*parameters);
  return S_OK;
}

void Voice::DoGetOutputFilterParameters(IXAudio2Voice* destination, XAUDIO2_FILTER_PARAMETERS* parameters) {
  Send* send = FindSend(destination);
  if (send != nullptr && parameters != nullptr) *parameters = send->filter.GetParameters();
}

HRESULT Voice::DoSetVolume(float volume) {
  if (!(std::fabs(volume) <= XAUDIO2_MAX_VOLUME_LEVEL)) return E_INVALIDARG;
  volume_ = volume;
  return S_OK;
}

void Voice::DoGetVolume(float* volume) {
  if (volume != nullptr) *volume = volume_;
}

HRESULT Voice::DoSetChannelVolumes(UINT32 channels, const float* volumes) {
  if (volumes == nullptr || channels != OutputChannels()) return E_INVALIDARG;
  for (UINT32 c = 0; c < channels; ++c) {
    if (!(std::fabs(volumes[c]) <= XAUDIO2_MAX_VOLUME_LEVEL)) return E_INVALIDARG;
  }
  channelVolumes_.assign(volumes, volumes + channels);
  return S_OK;
}

void Voice::DoGetChannelVolumes(UINT32 channels, float* volumes) {
  if (volumes == nullptr) return;
  for (UINT32 c = 0; c < channels; ++c) volumes[c] = c < channelVolumes_.size() ? channelVolumes_[c] : 1.0f;
}

HRESULT Voice::DoSetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                 UINT32 destinationChannels, const float* levels) {
  Send* send = FindSend(destination);
  if (send == nullptr || levels == nullptr) return E_INVALIDARG;
  if (sourceChannels != OutputChannels() || destinationChannels != send->destination->InputChannels()) {
    return E_INVALIDARG;
  }
  const std::size_t count = static_cast<std::size_t>(sourceChannels) * destinationChannels;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(std::fabs(levels[i]) <= XAUDIO2_MAX_VOLUME_LEVEL)) return E_INVALIDARG;
  }
  send->matrix.assign(levels, levels + count);
  send->identity = IsIdentity(send->matrix, sourceChannels, destinationChannels);
  return S_OK;
}

void Voice::DoGetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                              float* levels) {
  Send* send = FindSend(destination);
  if (send == nullptr || levels == nullptr) return;
  if (sourceChannels != OutputChannels() || destinationChannels != send->destination->InputChannels()) return;
  std::copy(send->matrix.begin(), send->matrix.end(), levels);
}

}  // namespace Platform::XAudio2
