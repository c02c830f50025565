#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/XAudio2/VoiceFace.h"

namespace Platform::XAudio2 {

class SourceVoice::PublicFace final : public VoiceFace<IXAudio2SourceVoice, SourceVoice> {
 public:
  using VoiceFace::VoiceFace;
  HRESULT Start(UINT32 flags, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoStart(flags);
  }
  HRESULT Stop(UINT32 flags, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoStop(flags);
  }
  HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSubmit(buffer, wma);
  }
  HRESULT FlushSourceBuffers() override {
    Lock lock(engine_.StateLock());
    return owner_.DoFlush();
  }
  HRESULT Discontinuity() override {
    Lock lock(engine_.StateLock());
    return owner_.DoDiscontinuity();
  }
  HRESULT ExitLoop(UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoExitLoop();
  }
  void GetState(XAUDIO2_VOICE_STATE* state) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetState(state);
  }
  HRESULT SetFrequencyRatio(float ratio, UINT32) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetFrequencyRatio(ratio);
  }
  void GetFrequencyRatio(float* ratio) override {
    Lock lock(engine_.StateLock());
    owner_.DoGetFrequencyRatio(ratio);
  }
  HRESULT SetSourceSampleRate(UINT32 rate) override {
    Lock lock(engine_.StateLock());
    return owner_.DoSetSourceSampleRate(rate);
  }
};

class SubmixVoice::PublicFace final : public VoiceFace<IXAudio2SubmixVoice, SubmixVoice> {
 public:
  using VoiceFace::VoiceFace;
};

class MasteringVoice::PublicFace final : public VoiceFace<IXAudio2MasteringVoice, MasteringVoice> {
 public:
  using VoiceFace::VoiceFace;
};

SubmixVoice::SubmixVoice(Engine& engine, UINT32 channels, UINT32 sampleRate, UINT32 flags, UINT32 stage)
    : Voice(engine, VoiceKind::Submix, channels, sampleRate, flags),
      face_(std::make_unique<PublicFace>(engine, *this)),
      stage_(stage) {}

SubmixVoice::~SubmixVoice() = default;

IXAudio2Voice* SubmixVoice::Face() {
  return face_.get();
}

MasteringVoice::MasteringVoice(Engine& engine, UINT32 channels, UINT32 sampleRate)
    : Voice(engine, VoiceKind::Mastering, channels, sampleRate, 0),
      face_(std::make_unique<PublicFace>(engine, *this)) {}

MasteringVoice::~MasteringVoice() = default;

IXAudio2Voice* MasteringVoice::Face() {
  return face_.get();
}

SourceVoice::SourceVoice(Engine& engine, const WAVEFORMATEX& format, UINT32 flags, float maxRatio,
                         IXAudio2VoiceCallback* callback)
    : Voice(engine, VoiceKind::Source, format.nChannels, format.nSamplesPerSec, flags),
      face_(std::make_unique<PublicFace>(engine, *this)),
      callback_(callback),
      sourceRate_(format.nSamplesPerSec),
      maxRatio_(maxRatio) {}

SourceVoice::~SourceVoice() = default;

IXAudio2Voice* SourceVoice::Face() {
  return face_.get();
}

bool SourceVoice::Prepare(const WAVEFORMATEX& format, const char** reason) {
  auto refuse = [reason](const char* why) {
    *reason = why;
    return false;
  };
  if (format.nChannels == 0 || format.nChannels > XAUDIO2_MAX_AUDIO_CHANNELS) return refuse("channel count");
  if (format.nSamplesPerSec < XAUDIO2_MIN_SAMPLE_RATE || format.nSamplesPerSec > XAUDIO2_MAX_SAMPLE_RATE) {
    return refuse("sample rate");
  }
  switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
      if (format.wBitsPerSample != 16) return refuse("PCM needs 16 bits per sample");
      if (format.nBlockAlign != format.nChannels * 2) return refuse("PCM block align");
      codec_ = Codec::Pcm16;
      break;
    case WAVE_FORMAT_IEEE_FLOAT:
      if (format.wBitsPerSample != 32) return refuse("float needs 32 bits per sample");
      if (format.nBlockAlign != format.nChannels * 4) return refuse("float block align");
      codec_ = Codec::Float;
      break;
    case WAVE_FORMAT_ADPCM:
      if (!CheckMsAdpcmFormat(format, &adpcm_, reason)) return false;
      adpcmBlock_.assign(static_cast<std::size_t>(adpcm_.samplesPerBlock) * adpcm_.channels, 0);
      codec_ = Codec::Adpcm;
      break;
    case WAVE_FORMAT_WMAUDIO2:
    case WAVE_FORMAT_WMAUDIO3: {
      std::string why;
      xwma_ = XwmaDecoder::Create(format, &why);
      if (xwma_ == nullptr) return refuse("xWMA format refused");
      codec_ = Codec::Xwma;
      break;
    }
    default:
      return refuse("format tag");
  }
  blockAlign_ = format.nBlockAlign;
  if (!(maxRatio_ >= XAUDIO2_MIN_FREQ_RATIO && maxRatio_ <= XAUDIO2_MAX_FREQ_RATIO))
    return refuse("frequency ratio");
  return true;
}

HRESULT SourceVoice::DoStart(UINT32 flags) {
  if (flags != 0) return E_INVALIDARG;
  started_ = true;
  return S_OK;
}

HRESULT SourceVoice::DoStop(UINT32 flags) {
  if ((flags & ~XAUDIO2_PLAY_TAILS) != 0) return E_INVALIDARG;
  // A source voice keeps no tail beyond the block being mixed: with or
  // without tails it stops consuming its buffers at once.
  started_ = false;
  return S_OK;
}

HRESULT SourceVoice::DoSubmit(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) {
  if (buffer == nullptr) return E_INVALIDARG;
  if ((buffer->Flags & ~XAUDIO2_END_OF_STREAM) != 0) return E_INVALIDARG;
  if (buffer->pAudioData == nullptr || buffer->AudioBytes == 0 ||
      buffer->AudioBytes > XAUDIO2_MAX_BUFFER_BYTES) {
    return XAUDIO2_E_INVALID_CALL;
  }
  if (queue_.size() >= XAUDIO2_MAX_QUEUED_BUFFERS) return XAUDIO2_E_INVALID_CALL;
  Queued queued;
  queued.buffer = *buffer;
  // Whole blocks (frames, ADPCM blocks or xWMA packets) only: nothing is
  // ever read past the buffer's last byte.
  if (buffer->AudioBytes % blockAlign_ != 0) return XAUDIO2_E_INVALID_CALL;
  switch (codec_) {
    case Codec::Pcm16:
    case Codec::Float:
      if (wma != nullptr) return XAUDIO2_E_INVALID_CALL;
      queued.totalFrames = buffer->AudioBytes / blockAlign_;
      break;
    case Codec::Adpcm:
      if (wma != nullptr) return XAUDIO2_E_INVALID_CALL;
      if (static_cast<UINT64>(buffer->AudioBytes / blockAlign_) * adpcm_.samplesPerBlock > 0xFFFFFFFFu) {
        return XAUDIO2_E_INVALID_CALL;
      }
      queued.totalFrames = buffer->AudioBytes / blockAlign_ * adpcm_.samplesPerBlock;
      break;
    case Codec::Xwma: {
      if (wma == nullptr) return XAUDIO2_E_INVALID_CALL;
      const char* reason = nullptr;
      queued.totalFrames = CheckXwmaPacketTable(wma->pDecodedPacketCumulativeBytes, wma->PacketCount,
                                                buffer->AudioBytes, blockAlign_, channels_, &reason);
      if (queued.totalFrames == 0) return XAUDIO2_E_INVALID_CALL;
      queued.packets.assign(wma->pDecodedPacketCumulativeBytes,
                            wma->pDecodedPacketCumulativeBytes + wma->PacketCount);
      break;
    }
  }
  const UINT32 total = queued.totalFrames;
  if (buffer->PlayBegin >= total) return XAUDIO2_E_INVALID_CALL;
  queued.playBegin = buffer->PlayBegin;
  if (buffer->PlayLength == 0) {
    queued.playEnd = total;
  } else {
    if (static_cast<UINT64>(buffer->PlayBegin) + buffer->PlayLength > total) return XAUDIO2_E_INVALID_CALL;
    queued.playEnd = buffer->PlayBegin + buffer->PlayLength;
  }
  if (buffer->LoopCount > XAUDIO2_LOOP_INFINITE) return XAUDIO2_E_INVALID_CALL;
  queued.loopCount = buffer->LoopCount;
  if (buffer->LoopCount > 0) {
    if (codec_ == Codec::Xwma) {
      // A compressed stream loops as a whole: its play region.
      queued.loopBegin = queued.playBegin;
      queued.loopEnd = queued.playEnd;
    } else {
      const UINT64 loopEnd = buffer->LoopLength == 0
                                 ? queued.playEnd
                                 : static_cast<UINT64>(buffer->LoopBegin) + buffer->LoopLength;
      if (buffer->LoopBegin >= queued.playEnd || loopEnd > queued.playEnd || loopEnd <= queued.playBegin ||
          loopEnd <= buffer->LoopBegin) {
        return XAUDIO2_E_INVALID_CALL;
      }
      queued.loopBegin = buffer->LoopBegin;
      queued.loopEnd = static_cast<UINT32>(loopEnd);
    }
  }
  queued.position = queued.playBegin;
  queue_.push_back(std::move(queued));
  return S_OK;
}

HRESULT SourceVoice::DoFlush() {
  // A playing voice keeps the buffer it is in.
  const std::size_t keep = started_ && !queue_.empty() && queue_.front().begun ? 1 : 0;
  xwmaContinues_ = false;
  xwmaBroken_ = true;
  std::vector<void*> removed;
  while (queue_.size() > keep) {
    removed.push_back(queue_.back().buffer.pContext);
    queue_.pop_back();
  }
  // Reported in queue order.
  flushed_.insert(flushed_.end(), removed.rbegin(), removed.rend());
  return S_OK;
}

void SourceVoice::TakeFlushed(std::vector<VoiceEvent>& events) {
  for (void* context : flushed_) events.push_back({VoiceEvent::BufferEnd, this, context, S_OK});
  flushed_.clear();
}

HRESULT SourceVoice::DoDiscontinuity() {
  if (!queue_.empty()) queue_.back().buffer.Flags |= XAUDIO2_END_OF_STREAM;
  return S_OK;
}

HRESULT SourceVoice::DoExitLoop() {
  if (!queue_.empty()) queue_.front().exitLoop = true;
  return S_OK;
}

void SourceVoice::DoGetState(XAUDIO2_VOICE_STATE* state) {
  if (state == nullptr) return;
  state->pCurrentBufferContext = queue_.empty() ? nullptr : queue_.front().buffer.pContext;
  state->BuffersQueued = static_cast<UINT32>(queue_.size());
  state->SamplesPlayed = samplesPlayed_;
}

HRESULT SourceVoice::DoSetFrequencyRatio(float ratio) {
  if (std::isnan(ratio)) return E_INVALIDARG;
  if ((flags_ & XAUDIO2_VOICE_NOPITCH) != 0) return XAUDIO2_E_INVALID_CALL;
  ratio_ = std::clamp(ratio, XAUDIO2_MIN_FREQ_RATIO, maxRatio_);
  return S_OK;
}

void SourceVoice::DoGetFrequencyRatio(float* ratio) {
  if (ratio != nullptr) *ratio = ratio_;
}

HRESULT SourceVoice::DoSetSourceSampleRate(UINT32 rate) {
  if (rate < XAUDIO2_MIN_SAMPLE_RATE || rate > XAUDIO2_MAX_SAMPLE_RATE) return E_INVALIDARG;
  if (!queue_.empty()) return XAUDIO2_E_INVALID_CALL;
  sourceRate_ = rate;
  return S_OK;
}

UINT32 SourceVoice::BytesRequired(UINT32 frames, UINT32 outputRate) const {
  if (codec_ != Codec::Pcm16 && codec_ != Codec::Float) return 0;
  const double step = static_cast<double>(sourceRate_) * ratio_ / outputRate;
  const UINT64 needed = static_cast<UINT64>(std::ceil(phase_ + frames * step)) + 1;
  UINT64 queued = stagedFrames_;
  for (const Queued& q : queue_) queued += q.playEnd - q.position;
  return needed > queued ? static_cast<UINT32>((needed - queued) * blockAlign_) : 0;
}

// Moves past the buffer boundaries at the front: loops, ends, starts.
void SourceVoice::Settle(std::vector<VoiceEvent>& events) {
  while (!queue_.empty()) {
    Queued& front = queue_.front();
    if (!front.begun) {
      front.begun = true;
      front.position = front.playBegin;
      if (codec_ == Codec::Xwma) {
        const UINT32 cached = static_cast<UINT32>(xwmaFrames_.size() / channels_);
        const UINT32 cacheEnd = xwmaFirstFrame_ + cached;
        if (xwmaContinues_ && cacheEnd > xwmaPreviousEnd_) {
          // The decoder's frames past the last buffer's end are this one's first.
          const UINT32 drop =
              std::min(cached, xwmaPreviousEnd_ - std::min(xwmaPreviousEnd_, xwmaFirstFrame_));
          xwmaFrames_.erase(xwmaFrames_.begin(),
                            xwmaFrames_.begin() + static_cast<std::ptrdiff_t>(drop) * channels_);
        } else {
          xwmaFrames_.clear();
          if (!xwmaContinues_) xwma_->Reset();
        }
        xwmaFirstFrame_ = 0;
        xwmaNextPacket_ = 0;
        xwmaContinues_ = false;
        xwmaBroken_ = false;
      }
      events.push_back({VoiceEvent::BufferStart, this, front.buffer.pContext, S_OK});
    }
    const bool looping = front.loopCount > 0 && !front.exitLoop &&
                         (front.loopCount == XAUDIO2_LOOP_INFINITE || front.loopsDone < front.loopCount);
    const UINT32 limit = looping ? front.loopEnd : front.playEnd;
    if (front.position < limit) return;
    if (looping) {
      front.position = front.loopBegin;
      ++front.loopsDone;
      events.push_back({VoiceEvent::LoopEnd, this, front.buffer.pContext, S_OK});
      continue;
    }
    void* context = front.buffer.pContext;
    const bool endOfStream = (front.buffer.Flags & XAUDIO2_END_OF_STREAM) != 0;
    if (codec_ == Codec::Xwma) {
      xwmaContinues_ = !endOfStream && !xwmaBroken_ && !front.failed && front.loopCount == 0 &&
                       front.playEnd == front.totalFrames && xwmaNextPacket_ == front.packets.size();
      xwmaPreviousEnd_ = front.playEnd;
      xwmaBroken_ = false;
    }
    queue_.pop_front();
    events.push_back({VoiceEvent::BufferEnd, this, context, S_OK});
    if (endOfStream) {
      events.push_back({VoiceEvent::StreamEnd, this, nullptr, S_OK});
      samplesPlayed_ = 0;
    }
  }
}

void SourceVoice::Fetch(float* out, UINT32 frames, std::vector<VoiceEvent>& events) {
  const UINT32 channels = channels_;
  while (frames > 0) {
    Settle(events);
    if (queue_.empty()) {
      std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
      return;
    }
    Queued& front = queue_.front();
    const bool looping = front.loopCount > 0 && !front.exitLoop &&
                         (front.loopCount == XAUDIO2_LOOP_INFINITE || front.loopsDone < front.loopCount);
    const UINT32 limit = looping ? front.loopEnd : front.playEnd;
    const UINT32 count = std::min(frames, limit - front.position);
    Read(front, front.position, count, out, events);
    front.position += count;
    samplesPlayed_ += count;
    out += static_cast<std::size_t>(count) * channels;
    frames -= count;
  }
  // A buffer that ended exactly here ends in this pass.
  Settle(events);
}

void SourceVoice::Read(Queued& queued, UINT32 position, UINT32 frames, float* out,
                       std::vector<VoiceEvent>& events) {
  const UINT32 channels = channels_;
  const std::size_t samples = static_cast<std::size_t>(frames) * channels;
  if (queued.failed) {
    std::fill(out, out + samples, 0.0f);
    return;
  }
  switch (codec_) {
    case Codec::Pcm16: {
      const BYTE* from = queued.buffer.pAudioData + static_cast<std::size_t>(position) * blockAlign_;
      for (std::size_t i = 0; i < samples; ++i) {
        std::int16_t value;
        std::memcpy(&value, from + i * 2, 2);
        out[i] = value * (1.0f / 32768.0f);
      }
      break;
    }
    case Codec::Float:
      std::memcpy(out, queued.buffer.pAudioData + static_cast<std::size_t>(position) * blockAlign_,
                  samples * sizeof(float));
      break;
    case Codec::Adpcm:
      while (frames > 0) {
        const UINT32 block = position / adpcm_.samplesPerBlock;
        const UINT32 offset = position % adpcm_.samplesPerBlock;
        if (adpcmCachedBuffer_ != queued.buffer.pAudioData || adpcmCachedBlock_ != block) {
          const BYTE* data = queued.buffer.pAudioData + static_cast<std::size_t>(block) * blockAlign_;
          if (!DecodeMsAdpcmBlock(adpcm_, data, adpcmBlock_.data())) {
            events.push_back({VoiceEvent::Error, this, queued.buffer.pContext, E_FAIL});
          }
          adpcmCachedBuffer_ = queued.buffer.pAudioData;
          adpcmCachedBlock_ = block;
        }
        const UINT32 count = std::min(frames, adpcm_.samplesPerBlock - offset);
        const std::int16_t* from = adpcmBlock_.data() + static_cast<std::size_t>(offset) * channels;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) * channels; ++i)
          out[i] = from[i] * (1.0f / 32768.0f);
        out += static_cast<std::size_t>(count) * channels;
        position += count;
        frames -= count;
      }
      break;
    case Codec::Xwma:
      ReadXwma(queued, position, frames, out, events);
      break;
  }
}

void SourceVoice::ReadXwma(Queued& queued, UINT32 position, UINT32 frames, float* out,
                           std::vector<VoiceEvent>& events) {
  const UINT32 channels = channels_;
  if (position < xwmaFirstFrame_) {
    // Back to the start (a loop): packets decode in order only.
    xwma_->Reset();
    xwmaFrames_.clear();
    xwmaFirstFrame_ = 0;
    xwmaNextPacket_ = 0;
  }
  while (frames > 0) {
    const UINT32 cached = static_cast<UINT32>(xwmaFrames_.size() / channels);
    if (position < xwmaFirstFrame_ + cached) {
      const UINT32 offset = position - xwmaFirstFrame_;
      const UINT32 count = std::min(frames, cached - offset);
      std::memcpy(out, xwmaFrames_.data() + static_cast<std::size_t>(offset) * channels,
                  static_cast<std::size_t>(count) * channels * sizeof(float));
      out += static_cast<std::size_t>(count) * channels;
      position += count;
      frames -= count;
      continue;
    }
    if (xwmaNextPacket_ >= queued.packets.size()) {
      // The stream decoded to fewer frames than its table says.
      std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
      return;
    }
    xwmaFirstFrame_ += cached;
    xwmaFrames_.clear();
    const BYTE* packet = queued.buffer.pAudioData + static_cast<std::size_t>(xwmaNextPacket_) * blockAlign_;
    ++xwmaNextPacket_;
    if (!xwma_->DecodePacket(packet, blockAlign_, xwmaFrames_)) {
      queued.failed = true;
      events.push_back({VoiceEvent::Error, this, queued.buffer.pContext, XAUDIO2_E_XMA_DECODER_ERROR});
      std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
      return;
    }
  }
}

void SourceVoice::Resample(UINT32 frames, UINT32 outputRate, std::vector<VoiceEvent>& events) {
  const UINT32 channels = channels_;
  const double step = static_cast<double>(sourceRate_) * ratio_ / outputRate;
  // Frames needed: every output frame reads two neighbours.
  const double last = phase_ + (frames - 1) * step;
  const UINT32 needed = static_cast<UINT32>(last) + 2;
  if (staged_.size() < static_cast<std::size_t>(needed) * channels)
    staged_.resize(static_cast<std::size_t>(needed) * channels);
  if (needed > stagedFrames_) {
    Fetch(staged_.data() + static_cast<std::size_t>(stagedFrames_) * channels, needed - stagedFrames_,
          events);
    stagedFrames_ = needed;
  }
  mixed_.resize(static_cast<std::size_t>(frames) * channels);
  float* out = mixed_.data();
  const float* in = staged_.data();
  // Each frame's position from the start of the pass (not a running sum),
  // so the frames do not wait on one another.
  const double start = phase_;
  if (channels == 1) {
    // The positions of a stretch of frames first (a loop the compiler runs
    // two at a time), then the reads between neighbours.
    constexpr UINT32 kStretch = 64;
    std::int32_t indices[kStretch];
    float fractions[kStretch];
    for (UINT32 first = 0; first < frames; first += kStretch) {
      const UINT32 count = std::min(kStretch, frames - first);
      for (UINT32 k = 0; k < count; ++k) {
        const double position = start + static_cast<double>(first + k) * step;
        const auto index = static_cast<std::int32_t>(position);  // below the frames staged
        indices[k] = index;
        fractions[k] = static_cast<float>(position - static_cast<double>(index));
      }
      for (UINT32 k = 0; k < count; ++k) {
        const float* at = in + indices[k];
        out[first + k] = at[0] + (at[1] - at[0]) * fractions[k];
      }
    }
  } else {
    for (UINT32 i = 0; i < frames; ++i) {
      const double position = start + i * step;
      const UINT32 index = static_cast<UINT32>(position);
      const float fraction = static_cast<float>(position - index);
      const float* a = in + static_cast<std::size_t>(index) * channels;
      const float* b = a + channels;
      for (UINT32 c = 0; c < channels; ++c) out[c] = a[c] + (b[c] - a[c]) * fraction;
      out += channels;
    }
  }
  const double position = start + frames * step;
  // Keep the frames from the next read position on.
  const UINT32 consumed = static_cast<UINT32>(position);
  phase_ = position - consumed;
  if (consumed >= stagedFrames_) {
    std::vector<float> discard(static_cast<std::size_t>(consumed - stagedFrames_) * channels);
    if (!discard.empty()) Fetch(discard.data(), consumed - stagedFrames_, events);
    stagedFrames_ = 0;
  } else {
    std::memmove(staged_.data(), staged_.data() + static_cast<std::size_t>(consumed) * channels,
                 static_cast<std::size_t>(stagedFrames_ - consumed) * channels * sizeof(float));
    stagedFrames_ -= consumed;
  }
}

float* SourceVoice::ProcessPass(UINT32 frames, bool filtered) {
  return ProcessChain(mixed_.data(), frames, true, filtered);
}

}  // namespace Platform::XAudio2
