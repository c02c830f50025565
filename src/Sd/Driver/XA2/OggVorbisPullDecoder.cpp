#include "src/Sd/Driver/XA2/OggVorbisPullDecoder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr Memory::AllocationTag kDecoderTag{kSoundAlignment, kSoundDriverCategory};
// Compressed bytes the decoder asks for at a time.
constexpr std::uint32_t kReadChunk = 4096;
constexpr std::uint32_t kHeaderPackets = 3;
constexpr float kPcmScale = 32768.0f;

constexpr float kPcmMin = -32768.0f;
constexpr float kPcmMax = 32767.0f;

// Rounded to nearest (halves away from zero), clipped; inline, with no call
// into the maths library per sample.
std::int16_t ToPcm16(float sample) {
  const float value = std::clamp(sample * kPcmScale, kPcmMin, kPcmMax);
  return static_cast<std::int16_t>(value + (value < 0.0f ? -0.5f : 0.5f));
}

}  // namespace

struct OggVorbisPullDecoder::Codec {
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool streamStarted = false;
  bool dspStarted = false;

  Codec() {
    ogg_sync_init(&sync);
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Codec() {
    if (dspStarted) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    if (streamStarted) {
      ogg_stream_clear(&stream);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_sync_clear(&sync);
  }
};

OggVorbisPullDecoder::~OggVorbisPullDecoder() {
  if (codec_ != nullptr) {
    codec_->~Codec();
    SdFree(codec_);
  }
}

void OggVorbisPullDecoder::RequestJump(std::int32_t value) {
  flags_ |= kJumpRequested;
  jumpValue_ = value;
}

std::uint32_t OggVorbisPullDecoder::Read(std::uint8_t* target, std::uint32_t wanted) {
  if ((flags_ & kJumpRequested) != 0) {
    flags_ |= kInputCut;
    return 0;
  }
  if (request_ == nullptr || request_->consumed >= request_->available) {
    return 0;
  }
  const std::uint32_t n = std::min(wanted, request_->available - request_->consumed);
  std::memcpy(target, request_->source + request_->consumed, n);
  request_->consumed += n;
  return n;
}

bool OggVorbisPullDecoder::PullPage() {
  ogg_page page;
  for (;;) {
    const int got = ogg_sync_pageout(&codec_->sync, &page);
    if (got > 0) {
      if (!codec_->streamStarted) {
        if (ogg_stream_init(&codec_->stream, ogg_page_serialno(&page)) != 0) {
          failed_ = true;
          return false;
        }
        codec_->streamStarted = true;
      }
      // Pages of another logical stream are skipped.
      if (ogg_page_serialno(&page) == codec_->stream.serialno) {
        ogg_stream_pagein(&codec_->stream, &page);
        return true;
      }
      continue;
    }
    if (got < 0) {
      continue;  // bytes skipped while resynchronising
    }
    char* buffer = ogg_sync_buffer(&codec_->sync, kReadChunk);
    if (buffer == nullptr) {
      failed_ = true;
      return false;
    }
    const std::uint32_t n = Read(reinterpret_cast<std::uint8_t*>(buffer), kReadChunk);
    if (n == 0) {
      return false;
    }
    ogg_sync_wrote(&codec_->sync, static_cast<long>(n));
  }
}

bool OggVorbisPullDecoder::ReadHeaderPacket() {
  ogg_packet packet;
  for (;;) {
    const int got = codec_->streamStarted ? ogg_stream_packetout(&codec_->stream, &packet) : 0;
    if (got > 0) {
      break;
    }
    if (got < 0 || !PullPage()) {
      // A hole inside the headers is as fatal as a damaged header.
      failed_ = failed_ || got < 0;
      return false;
    }
  }
  if (vorbis_synthesis_headerin(&codec_->info, &codec_->comment, &packet) != 0) {
    failed_ = true;
    return false;
  }
  headers_ += 1;
  if (headers_ == kHeaderPackets) {
    if (codec_->info.channels <= 0 || vorbis_synthesis_init(&codec_->dsp, &codec_->info) != 0) {
      failed_ = true;
      return false;
    }
    if (vorbis_block_init(&codec_->dsp, &codec_->block) != 0) {
      vorbis_dsp_clear(&codec_->dsp);
      failed_ = true;
      return false;
    }
    codec_->dspStarted = true;
    channels_ = static_cast<std::uint32_t>(codec_->info.channels);
    open_ = true;
  }
  return true;
}

std::uint32_t OggVorbisPullDecoder::DecodeSome(std::uint8_t* destination, std::uint32_t bytes) {
  if (failed_) {
    return 0;
  }
  if (codec_ == nullptr) {
    void* block = SdAllocate(sizeof(Codec), kDecoderTag);
    if (block == nullptr) {
      failed_ = true;
      return 0;
    }
    codec_ = new (block) Codec();
  }
  while (!open_) {
    if (!ReadHeaderPacket()) {
      return 0;
    }
  }
  const std::uint32_t frameBytes = channels_ * sizeof(std::int16_t);
  for (;;) {
    float** pcm = nullptr;
    const int frames = vorbis_synthesis_pcmout(&codec_->dsp, &pcm);
    if (frames > 0) {
      const std::uint32_t take = std::min(static_cast<std::uint32_t>(frames), bytes / frameBytes);
      if (take == 0) {
        return 0;
      }
      // Channel by channel into the interleaved frames (the destination is
      // a byte buffer, so each sample is stored whole with memcpy).
      for (std::uint32_t c = 0; c < channels_; ++c) {
        const float* in = pcm[c];
        std::uint8_t* at = destination + c * sizeof(std::int16_t);
        for (std::uint32_t f = 0; f < take; ++f, at += frameBytes) {
          const std::int16_t value = ToPcm16(in[f]);
          std::memcpy(at, &value, sizeof(value));
        }
      }
      vorbis_synthesis_read(&codec_->dsp, static_cast<int>(take));
      return take * frameBytes;
    }
    ogg_packet packet;
    const int got = ogg_stream_packetout(&codec_->stream, &packet);
    if (got > 0) {
      if (vorbis_synthesis(&codec_->block, &packet) == 0) {
        vorbis_synthesis_blockin(&codec_->dsp, &codec_->block);
      }
      continue;
    }
    if (got < 0) {
      continue;  // a hole in the data: decoding goes on after it
    }
    if (!PullPage()) {
      return 0;
    }
  }
}

void OggVorbisPullDecoder::ResetStream() {
  if (codec_ == nullptr) {
    return;
  }
  ogg_sync_reset(&codec_->sync);
  if (codec_->streamStarted) {
    ogg_stream_reset(&codec_->stream);
  }
  if (codec_->dspStarted) {
    vorbis_synthesis_restart(&codec_->dsp);
  }
}

void CrossfadeFrames(std::int16_t* tail, const std::int16_t* head, std::uint32_t frames,
                     std::uint32_t channels) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto w = static_cast<float>(static_cast<double>(i) / frames);
    const float v = 1.0f - w;
    for (std::uint32_t c = 0; c < channels; ++c) {
      std::int16_t old = 0;
      std::int16_t now = 0;
      std::memcpy(&old, tail + i * channels + c, sizeof(old));
      std::memcpy(&now, head + i * channels + c, sizeof(now));
      const auto mixed = static_cast<std::int16_t>(static_cast<float>(now) * w + static_cast<float>(old) * v);
      std::memcpy(tail + i * channels + c, &mixed, sizeof(mixed));
    }
  }
}

void OggVorbisPullDecoder::DecodeInto(DecodeRequest& request) {
  auto* out = reinterpret_cast<std::uint8_t*>(request.destination);
  const std::uint32_t frameBytes = channels_ * sizeof(std::int16_t);
  while (request.written < request.capacity) {
    std::uint8_t* at = out + request.written;
    const std::uint32_t n = DecodeSome(at, request.capacity - request.written);
    if (n == 0) {
      return;
    }
    std::uint32_t kept = n;
    if (crossfadePending_) {
      // The first block after the join: its head is mixed into the old
      // tail and appears only there.
      const std::uint32_t frames =
          std::min({kMaxCrossfadeFrames, n / frameBytes, request.written / frameBytes});
      CrossfadeFrames(reinterpret_cast<std::int16_t*>(at - frames * frameBytes),
                      reinterpret_cast<const std::int16_t*>(at), frames, channels_);
      kept = n - frames * frameBytes;
      std::memmove(at, at + frames * frameBytes, kept);
      crossfadePending_ = false;
    }
    request.written += kept;
  }
}

bool OggVorbisPullDecoder::Decode(DecodeRequest& request, bool keep) {
  request.consumed = 0;
  if (!keep) {
    request.written = 0;
  }
  request_ = &request;
  DecodeInto(request);
  if ((flags_ & kInputCut) != 0 && open_) {
    // The old data has drained: start again on the next page. A join with no
    // crossfade asked for jumps straight on (the request would otherwise stay
    // pending and end the input for good).
    const std::int32_t jump = jumpValue_;
    flags_ = 0;
    jumpValue_ = 0;
    ResetStream();
    const std::uint32_t frameBytes = channels_ * sizeof(std::int16_t);
    if (jump > 0 && request.written >= request.capacity && request.written >= frameBytes) {
      auto* out = reinterpret_cast<std::uint8_t*>(request.destination);
      alignas(8) std::uint8_t scratch[kScratchBytes];
      const std::uint32_t n = DecodeSome(scratch, kScratchBytes - kScratchBytes % frameBytes);
      const std::uint32_t frames =
          std::min({kMaxCrossfadeFrames, n / frameBytes, request.written / frameBytes});
      CrossfadeFrames(reinterpret_cast<std::int16_t*>(out + request.written - frames * frameBytes),
                      reinterpret_cast<const std::int16_t*>(scratch), frames, channels_);
    } else {
      // The mix waits for the first new block, also when the input given
      // now ends before one is complete.
      crossfadePending_ = jump > 0;
      DecodeInto(request);
    }
  } else if ((flags_ & kInputCut) != 0) {
    // Cut before the headers were complete: nothing to join, read on.
    flags_ = 0;
    jumpValue_ = 0;
  }
  request_ = nullptr;
  return request.consumed < request.available;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
