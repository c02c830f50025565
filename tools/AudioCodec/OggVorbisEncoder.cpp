#include "tools/AudioCodec/OggVorbisEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace AudioCodec {

namespace {

constexpr std::size_t kChunkFrames = 1024;
constexpr float kPcmScale = 1.0f / 32768.0f;

class Encoder {
 public:
  Encoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~Encoder() {
    if (started_) {
      ogg_stream_clear(&stream_);
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool Start(unsigned channels, unsigned rate, float quality, std::string* error) {
    if (vorbis_encode_init_vbr(&info_, static_cast<long>(channels), static_cast<long>(rate), quality) != 0) {
      *error = "the Vorbis encoder refused the channels, rate or quality";
      return false;
    }
    vorbis_comment_add_tag(&comment_, "ENCODER", "Corvane sound bank writer");
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, 1);
    started_ = true;
    ogg_packet id;
    ogg_packet comments;
    ogg_packet books;
    vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &books);
    ogg_stream_packetin(&stream_, &id);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &books);
    Flush();
    return true;
  }

  void Feed(const std::int16_t* samples, std::size_t frames, unsigned channels) {
    float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
    for (std::size_t f = 0; f < frames; ++f) {
      for (unsigned c = 0; c < channels; ++c) {
        buffer[c][f] = static_cast<float>(samples[f * channels + c]) * kPcmScale;
      }
    }
    vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
    Drain(false);
  }

  void Finish() {
    vorbis_analysis_wrote(&dsp_, 0);
    Drain(true);
  }

  // Ends the current page so the next packet starts a new one.
  void Flush() {
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) {
      Append(page);
    }
  }

  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  void Append(const ogg_page& page) {
    out_.insert(out_.end(), page.header, page.header + page.header_len);
    out_.insert(out_.end(), page.body, page.body + page.body_len);
  }

  void Drain(bool last) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
        ogg_stream_packetin(&stream_, &packet);
        while (ogg_stream_pageout(&stream_, &page) != 0) {
          Append(page);
        }
      }
    }
    if (last) {
      Flush();
    }
  }

  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool started_ = false;
  std::vector<std::uint8_t> out_;
};

}  // namespace

bool EncodeOggVorbis(const std::int16_t* samples, std::size_t frames, unsigned channels, unsigned sampleRate,
                     float quality, std::size_t loopStartFrame, std::size_t loopEndFrame, OggVorbisWave* wave,
                     std::string* error) {
  if (channels == 0 || frames == 0 || samples == nullptr) {
    *error = "no samples to encode";
    return false;
  }
  const bool loop = loopEndFrame != 0;
  if (loop && (loopStartFrame >= loopEndFrame || loopEndFrame > frames)) {
    *error = "the loop must lie inside the samples with its start before its end";
    return false;
  }
  Encoder encoder;
  if (!encoder.Start(channels, sampleRate, quality, error)) {
    return false;
  }
  OggVorbisWave result;
  result.headerBytes = static_cast<std::uint32_t>(encoder.Out().size());
  // Page breaks go where the loop points are fed: the encoder has emitted
  // every packet up to there, so the next page starts at or before the loop
  // start's block.
  std::vector<std::size_t> breaks;
  if (loop) {
    breaks = {loopStartFrame, loopEndFrame};
  }
  std::size_t fed = 0;
  std::size_t nextBreak = 0;
  while (fed < frames) {
    std::size_t chunk = std::min(kChunkFrames, frames - fed);
    if (nextBreak < breaks.size()) {
      chunk = std::min(chunk, breaks[nextBreak] - fed);
    }
    if (chunk > 0) {
      encoder.Feed(samples + fed * channels, chunk, channels);
      fed += chunk;
    }
    if (nextBreak < breaks.size() && fed == breaks[nextBreak]) {
      encoder.Flush();
      const auto at = static_cast<std::uint32_t>(encoder.Out().size());
      (nextBreak == 0 ? result.loopStart : result.loopEnd) = at;
      nextBreak += 1;
    }
  }
  encoder.Finish();
  if (loop && result.loopEnd == result.loopStart) {
    // The loop was shorter than one block: end it with the stream.
    result.loopEnd = static_cast<std::uint32_t>(encoder.Out().size());
  }
  if (loop && result.loopStart == 0) {
    result.loopStart = result.headerBytes;
  }
  result.data = std::move(encoder.Out());
  *wave = std::move(result);
  return true;
}

}  // namespace AudioCodec
