#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/XAudio2/XAudio2Fx.h"

namespace Platform::XAudio2 {

const CLSID CLSID_AudioVolumeMeter = {
    0xC7338B95, 0x52B8, 0x4542, {0xAA, 0x79, 0x42, 0xEB, 0x01, 0x6C, 0x8C, 0x1C}};
const CLSID CLSID_AudioReverb = {
    0x8BB7778B, 0x645B, 0x4475, {0x9A, 0x73, 0x1D, 0xE3, 0x17, 0x0B, 0xD3, 0xAF}};

void ReverbConvertI3DL2ToNative(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS* i3dl2,
                                XAUDIO2FX_REVERB_PARAMETERS* native) {
  native->RearDelay = XAUDIO2FX_REVERB_DEFAULT_REAR_DELAY;
  native->PositionLeft = XAUDIO2FX_REVERB_DEFAULT_POSITION;
  native->PositionRight = XAUDIO2FX_REVERB_DEFAULT_POSITION;
  native->PositionMatrixLeft = XAUDIO2FX_REVERB_DEFAULT_POSITION_MATRIX;
  native->PositionMatrixRight = XAUDIO2FX_REVERB_DEFAULT_POSITION_MATRIX;
  native->RoomSize = XAUDIO2FX_REVERB_DEFAULT_ROOM_SIZE;
  native->LowEQCutoff = XAUDIO2FX_REVERB_DEFAULT_LOW_EQ_CUTOFF;
  native->HighEQCutoff = XAUDIO2FX_REVERB_DEFAULT_HIGH_EQ_CUTOFF;
  native->RoomFilterMain = static_cast<float>(i3dl2->Room) / 100.0f;
  native->RoomFilterHF = static_cast<float>(i3dl2->RoomHF) / 100.0f;
  if (i3dl2->DecayHFRatio >= 1.0f) {
    int index = static_cast<int>(-4.0 * std::log10(i3dl2->DecayHFRatio));
    if (index < -8) index = -8;
    native->LowEQGain = static_cast<BYTE>(index < 0 ? index + 8 : 8);
    native->HighEQGain = 8;
    native->DecayTime = i3dl2->DecayTime * i3dl2->DecayHFRatio;
  } else {
    int index = static_cast<int>(4.0 * std::log10(i3dl2->DecayHFRatio));
    if (index < -8) index = -8;
    native->LowEQGain = 8;
    native->HighEQGain = static_cast<BYTE>(index < 0 ? index + 8 : 8);
    native->DecayTime = i3dl2->DecayTime;
  }
  float reflectionsDelay = i3dl2->ReflectionsDelay * 1000.0f;
  if (reflectionsDelay >= XAUDIO2FX_REVERB_MAX_REFLECTIONS_DELAY) {
    reflectionsDelay = static_cast<float>(XAUDIO2FX_REVERB_MAX_REFLECTIONS_DELAY - 1);
  } else if (reflectionsDelay <= 1) {
    reflectionsDelay = 1;
  }
  native->ReflectionsDelay = static_cast<UINT32>(reflectionsDelay);
  float reverbDelay = i3dl2->ReverbDelay * 1000.0f;
  if (reverbDelay >= XAUDIO2FX_REVERB_MAX_REVERB_DELAY) {
    reverbDelay = static_cast<float>(XAUDIO2FX_REVERB_MAX_REVERB_DELAY - 1);
  }
  native->ReverbDelay = static_cast<BYTE>(reverbDelay);
  native->ReflectionsGain = static_cast<float>(i3dl2->Reflections) / 100.0f;
  native->ReverbGain = static_cast<float>(i3dl2->Reverb) / 100.0f;
  native->EarlyDiffusion = static_cast<BYTE>(15.0f * i3dl2->Diffusion / 100.0f);
  native->LateDiffusion = native->EarlyDiffusion;
  native->Density = i3dl2->Density;
  native->RoomFilterFreq = i3dl2->HFReference;
  native->WetDryMix = i3dl2->WetDryMix;
}

namespace {

XAPO_REGISTRATION_PROPERTIES Properties(const CLSID& clsid, const char16_t* name, UINT32 flags) {
  XAPO_REGISTRATION_PROPERTIES properties;
  properties.clsid = clsid;
  for (std::size_t i = 0; name[i] != u'\0' && i + 1 < XAPO_REGISTRATION_STRING_LENGTH; ++i) {
    properties.FriendlyName[i] = name[i];
  }
  properties.MajorVersion = 1;
  properties.Flags = flags;
  properties.MinInputBufferCount = properties.MaxInputBufferCount = 1;
  properties.MinOutputBufferCount = properties.MaxOutputBufferCount = 1;
  return properties;
}

// A built-in effect: the base's plumbing plus IXAPOParameters.
class BuiltInEffect : public CXAPOBase, public IXAPOParameters {
 public:
  using CXAPOBase::CXAPOBase;
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object != nullptr && iid == IID_IXAPOParameters) {
      *object = static_cast<IXAPOParameters*>(this);
      CXAPOBase::AddRef();
      return S_OK;
    }
    return CXAPOBase::QueryInterface(iid, object);
  }
  ULONG AddRef() override { return CXAPOBase::AddRef(); }
  ULONG Release() override { return CXAPOBase::Release(); }

 protected:
  HRESULT LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         UINT32 outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override {
    const HRESULT result = CXAPOBase::LockForProcess(inputCount, inputs, outputCount, outputs);
    if (Succeeded(result)) {
      channels_ = inputs->pFormat->nChannels;
      rate_ = inputs->pFormat->nSamplesPerSec;
      Prepare();
    }
    return result;
  }
  virtual void Prepare() {}

  UINT32 channels_ = 0;
  UINT32 rate_ = 0;
};

class VolumeMeter final : public BuiltInEffect {
 public:
  VolumeMeter()
      : BuiltInEffect([] {
          static const XAPO_REGISTRATION_PROPERTIES properties =
              Properties(CLSID_AudioVolumeMeter, u"VolumeMeter",
                         XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH |
                             XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH | XAPO_FLAG_BUFFERCOUNT_MUST_MATCH |
                             XAPO_FLAG_INPLACE_SUPPORTED);
          return &properties;
        }()) {}

  void Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, UINT32,
               XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) override {
    const UINT32 frames = inputs->ValidFrameCount;
    const auto* in = static_cast<const float*>(inputs->pBuffer);
    if (outputs->pBuffer != inputs->pBuffer) {
      ProcessThru(in, static_cast<float*>(outputs->pBuffer), frames, channels_, channels_, false);
    }
    outputs->BufferFlags = inputs->BufferFlags;
    outputs->ValidFrameCount = frames;
    if (!isEnabled) return;
    std::fill(peak_.begin(), peak_.end(), 0.0f);
    std::fill(rms_.begin(), rms_.end(), 0.0f);
    if (inputs->BufferFlags == XAPO_BUFFER_SILENT || frames == 0) return;
    // Frame by frame, every channel its own sum (each still added in frame
    // order): the channels' additions overlap instead of waiting on one
    // another.
    std::fill(sums_.begin(), sums_.end(), 0.0);
    for (UINT32 i = 0; i < frames; ++i) {
      const float* frame = in + static_cast<std::size_t>(i) * channels_;
      for (UINT32 c = 0; c < channels_; ++c) {
        const float value = frame[c];
        peak_[c] = std::max(peak_[c], std::fabs(value));
        sums_[c] += static_cast<double>(value) * value;
      }
    }
    for (UINT32 c = 0; c < channels_; ++c) rms_[c] = static_cast<float>(std::sqrt(sums_[c] / frames));
  }

  void SetParameters(const void*, UINT32) override {}
  void GetParameters(void* parameters, UINT32 bytes) override {
    if (parameters == nullptr || bytes < sizeof(XAUDIO2FX_VOLUMEMETER_LEVELS)) return;
    XAUDIO2FX_VOLUMEMETER_LEVELS levels;
    std::memcpy(static_cast<void*>(&levels), parameters, sizeof levels);
    for (UINT32 c = 0; c < levels.ChannelCount; ++c) {
      const bool known = c < peak_.size();
      if (levels.pPeakLevels != nullptr) levels.pPeakLevels[c] = known ? peak_[c] : 0.0f;
      if (levels.pRMSLevels != nullptr) levels.pRMSLevels[c] = known ? rms_[c] : 0.0f;
    }
  }

 private:
  void Prepare() override {
    peak_.assign(channels_, 0.0f);
    rms_.assign(channels_, 0.0f);
    sums_.assign(channels_, 0.0);
  }
  std::vector<float> peak_;
  std::vector<float> rms_;
  std::vector<double> sums_;
};

float DecibelsToGain(float decibels) {
  return std::pow(10.0f, decibels / 20.0f);
}

// A small room reverb over the native parameters: early reflections after
// ReflectionsDelay, a late tail of four damped combs (their feedback set by
// DecayTime, their damping by RoomFilterHF at RoomFilterFreq) and two
// diffusing all-passes after ReverbDelay more, mixed by WetDryMix.
class Reverb final : public BuiltInEffect {
 public:
  Reverb()
      : BuiltInEffect([] {
          static const XAPO_REGISTRATION_PROPERTIES properties =
              Properties(CLSID_AudioReverb, u"Reverb",
                         XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH |
                             XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH | XAPO_FLAG_BUFFERCOUNT_MUST_MATCH |
                             XAPO_FLAG_INPLACE_SUPPORTED);
          return &properties;
        }()) {}

  void SetParameters(const void* parameters, UINT32 bytes) override {
    if (parameters == nullptr || bytes != sizeof(XAUDIO2FX_REVERB_PARAMETERS)) return;
    std::memcpy(static_cast<void*>(&parameters_), parameters, sizeof parameters_);
    Derive();
  }
  void GetParameters(void* parameters, UINT32 bytes) override {
    if (parameters != nullptr && bytes == sizeof(XAUDIO2FX_REVERB_PARAMETERS)) {
      std::memcpy(parameters, &parameters_, sizeof parameters_);
    }
  }

  void Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, UINT32,
               XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) override {
    const UINT32 frames = inputs->ValidFrameCount;
    const auto* in = static_cast<const float*>(inputs->pBuffer);
    auto* out = static_cast<float*>(outputs->pBuffer);
    outputs->ValidFrameCount = frames;
    const bool silent = inputs->BufferFlags == XAPO_BUFFER_SILENT;
    if (!isEnabled) {
      if (out != in) ProcessThru(in, out, frames, channels_, channels_, false);
      outputs->BufferFlags = inputs->BufferFlags;
      return;
    }
    // The tail keeps sounding after its input goes silent.
    outputs->BufferFlags = XAPO_BUFFER_VALID;
    for (UINT32 i = 0; i < frames; ++i) {
      for (UINT32 c = 0; c < channels_; ++c) {
        const std::size_t at = static_cast<std::size_t>(i) * channels_ + c;
        const float dry = silent ? 0.0f : in[at];
        out[at] = dry * (1.0f - wet_) + wet_ * Wet(states_[c], dry);
      }
    }
  }

 private:
  struct Line {
    std::vector<float> samples;
    std::size_t at = 0;
    // delay at most the line's length. The wraps are compares, not
    // divisions: a division per read and write took a third of a mixing pass.
    float Read(std::size_t delay) const {
      return samples[at >= delay ? at - delay : at + samples.size() - delay];
    }
    void Write(float value) {
      samples[at] = value;
      if (++at == samples.size()) at = 0;
    }
  };
  struct State {
    Line input;
    Line combs[4];
    float damping[4] = {};
    Line allpass[2];
  };
  static constexpr float kCombMilliseconds[4] = {29.7f, 37.1f, 41.1f, 43.7f};
  static constexpr float kAllpassMilliseconds[2] = {5.0f, 1.7f};

  std::size_t Frames(float milliseconds) const {
    return std::max<std::size_t>(1, static_cast<std::size_t>(milliseconds * rate_ / 1000.0f));
  }

  void Prepare() override {
    states_.assign(channels_, State{});
    const std::size_t inputFrames =
        Frames(XAUDIO2FX_REVERB_MAX_REFLECTIONS_DELAY + XAUDIO2FX_REVERB_MAX_REVERB_DELAY) + 1;
    for (State& state : states_) {
      state.input.samples.assign(inputFrames, 0.0f);
      for (int k = 0; k < 4; ++k) state.combs[k].samples.assign(Frames(kCombMilliseconds[k]) + 1, 0.0f);
      for (int k = 0; k < 2; ++k) state.allpass[k].samples.assign(Frames(kAllpassMilliseconds[k]) + 1, 0.0f);
    }
    Derive();
  }

  void Derive() {
    const XAUDIO2FX_REVERB_PARAMETERS& p = parameters_;
    wet_ = std::clamp(p.WetDryMix, 0.0f, 100.0f) / 100.0f;
    const float room = DecibelsToGain(std::min(p.RoomFilterMain, 0.0f));
    early_ = room * DecibelsToGain(std::min(p.ReflectionsGain, 20.0f));
    late_ = room * DecibelsToGain(std::min(p.ReverbGain, 20.0f)) * 0.25f;
    reflectionsFrames_ =
        Frames(static_cast<float>(std::min(p.ReflectionsDelay, XAUDIO2FX_REVERB_MAX_REFLECTIONS_DELAY)));
    reverbFrames_ = reflectionsFrames_ + Frames(static_cast<float>(std::min<UINT32>(p.ReverbDelay, 85)));
    const float size = std::clamp(p.RoomSize, 1.0f, 100.0f) / 100.0f;
    const float decay = std::max(p.DecayTime, 0.1f);
    for (int k = 0; k < 4; ++k) {
      combFrames_[k] =
          std::max<std::size_t>(1, static_cast<std::size_t>(Frames(kCombMilliseconds[k]) * size));
      // -60 dB after the decay time.
      feedback_[k] = std::pow(10.0f, -3.0f * combFrames_[k] / (decay * std::max<UINT32>(rate_, 1)));
    }
    const float cutoff = std::clamp(p.RoomFilterFreq, 20.0f, 20000.0f);
    const float hf = DecibelsToGain(std::min(p.RoomFilterHF, 0.0f));
    const float pole =
        std::exp(-2.0f * 3.14159265f * cutoff / std::max<float>(static_cast<float>(rate_), 1.0f));
    damping_ = (1.0f - hf) * pole;
    diffusion_ = 0.7f * std::min<BYTE>(p.LateDiffusion, 15) / 15.0f;
  }

  float Wet(State& state, float dry) {
    if (state.input.samples.empty()) return 0.0f;
    state.input.Write(dry);
    const float reflection = state.input.Read(reflectionsFrames_ + 1);
    const float delayed = state.input.Read(reverbFrames_ + 1);
    float tail = 0.0f;
    for (int k = 0; k < 4; ++k) {
      Line& comb = state.combs[k];
      const float echo = comb.Read(combFrames_[k]);
      state.damping[k] = echo * (1.0f - damping_) + state.damping[k] * damping_;
      comb.Write(delayed + state.damping[k] * feedback_[k]);
      tail += echo;
    }
    for (Line& allpass : state.allpass) {
      const std::size_t length = allpass.samples.size() - 1;
      const float buffered = allpass.Read(length);
      const float written = tail + buffered * diffusion_;
      allpass.Write(written);
      tail = buffered - written * diffusion_;
    }
    return reflection * early_ + tail * late_;
  }

  XAUDIO2FX_REVERB_PARAMETERS parameters_;
  std::vector<State> states_;
  float wet_ = 1.0f;
  float early_ = 1.0f;
  float late_ = 1.0f;
  std::size_t reflectionsFrames_ = 1;
  std::size_t reverbFrames_ = 1;
  std::size_t combFrames_[4] = {1, 1, 1, 1};
  float feedback_[4] = {};
  float damping_ = 0.0f;
  float diffusion_ = 0.0f;
};

template <typename Effect>
HRESULT Create(IUnknown** effect) {
  if (effect == nullptr) return E_POINTER;
  auto* made = new (std::nothrow) Effect();
  if (made == nullptr) return E_OUTOFMEMORY;
  *effect = static_cast<IXAPO*>(made);
  return S_OK;
}

}  // namespace

HRESULT XAudio2CreateVolumeMeter(IUnknown** effect) {
  return Create<VolumeMeter>(effect);
}

HRESULT XAudio2CreateReverb(IUnknown** effect) {
  return Create<Reverb>(effect);
}

}  // namespace Platform::XAudio2
