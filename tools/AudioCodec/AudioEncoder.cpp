#include "tools/AudioCodec/AudioEncoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace AudioCodec {

namespace {

constexpr std::uint16_t kTagAdpcm = 0x0002;
constexpr std::uint16_t kTagWma2 = 0x0161;

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

Bytes FormatRecord(std::uint16_t tag, unsigned channels, unsigned rate, std::uint32_t bytesPerSecond,
                   unsigned blockAlign, unsigned bits, const std::uint8_t* extra, std::size_t extraBytes) {
  Bytes format;
  Put16(format, tag);
  Put16(format, channels);
  Put32(format, rate);
  Put32(format, bytesPerSecond);
  Put16(format, blockAlign);
  Put16(format, bits);
  Put16(format, static_cast<std::uint32_t>(extraBytes));
  format.insert(format.end(), extra, extra + extraBytes);
  return format;
}

struct Codec {
  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Codec() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
  }
};

// Feeds every frame through the encoder; each packet goes to take.
template <typename Take>
bool Encode(Codec& codec, const std::int16_t* samples, std::size_t frames, unsigned channels, Take take,
            std::string* error) {
  AVCodecContext* context = codec.context;
  const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
  std::size_t done = 0;
  auto drain = [&]() {
    while (avcodec_receive_packet(context, codec.packet) == 0) {
      take(codec.packet->data, static_cast<std::size_t>(codec.packet->size));
      av_packet_unref(codec.packet);
    }
  };
  while (done < frames) {
    const int count = static_cast<int>(std::min<std::size_t>(frameSize, frames - done));
    av_frame_unref(codec.frame);
    codec.frame->nb_samples = frameSize;
    codec.frame->format = context->sample_fmt;
    codec.frame->sample_rate = context->sample_rate;
    av_channel_layout_copy(&codec.frame->ch_layout, &context->ch_layout);
    if (av_frame_get_buffer(codec.frame, 0) < 0) {
      *error = "out of memory";
      return false;
    }
    // The last frame is padded with silence: the encoders take whole frames.
    for (unsigned c = 0; c < channels; ++c) {
      for (int i = 0; i < frameSize; ++i) {
        const std::int16_t value = i < count ? samples[(done + i) * channels + c] : 0;
        switch (context->sample_fmt) {
          case AV_SAMPLE_FMT_S16:
            reinterpret_cast<std::int16_t*>(codec.frame->data[0])[i * channels + c] = value;
            break;
          case AV_SAMPLE_FMT_S16P:
            reinterpret_cast<std::int16_t*>(codec.frame->data[c])[i] = value;
            break;
          case AV_SAMPLE_FMT_FLTP:
            reinterpret_cast<float*>(codec.frame->data[c])[i] = value / 32768.0f;
            break;
          default:
            *error = "unexpected encoder sample format";
            return false;
        }
      }
    }
    codec.frame->pts = static_cast<std::int64_t>(done);
    if (avcodec_send_frame(context, codec.frame) < 0) {
      *error = "the encoder refuses a frame";
      return false;
    }
    drain();
    done += static_cast<std::size_t>(count);
  }
  avcodec_send_frame(context, nullptr);
  drain();
  return true;
}

bool Open(Codec& codec, const char* name, unsigned channels, unsigned rate, std::int64_t bitRate,
          int blockAlign, std::string* error) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (encoder == nullptr) {
    *error = std::string("libavcodec has no ") + name + " encoder";
    return false;
  }
  codec.context = avcodec_alloc_context3(encoder);
  codec.frame = av_frame_alloc();
  codec.packet = av_packet_alloc();
  if (codec.context == nullptr || codec.frame == nullptr || codec.packet == nullptr) {
    *error = "out of memory";
    return false;
  }
  codec.context->sample_rate = static_cast<int>(rate);
  av_channel_layout_default(&codec.context->ch_layout, static_cast<int>(channels));
  codec.context->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  codec.context->bit_rate = bitRate;
  codec.context->block_align = blockAlign;
  if (avcodec_open2(codec.context, encoder, nullptr) < 0) {
    *error = std::string("the ") + name + " encoder refuses the parameters";
    return false;
  }
  return true;
}

}  // namespace

bool EncodeMsAdpcm(const std::int16_t* samples, std::size_t frames, unsigned channels, unsigned sampleRate,
                   unsigned blockAlign, EncodedWave* wave, std::string* error) {
  if (channels != 1 && channels != 2) {
    *error = "MS-ADPCM takes one or two channels";
    return false;
  }
  Codec codec;
  if (!Open(codec, "adpcm_ms", channels, sampleRate, 0, static_cast<int>(blockAlign), error)) return false;
  const unsigned align = static_cast<unsigned>(codec.context->block_align);
  EncodedWave made;
  if (!Encode(
          codec, samples, frames, channels,
          [&made](const std::uint8_t* data, std::size_t bytes) {
            made.data.insert(made.data.end(), data, data + bytes);
          },
          error)) {
    return false;
  }
  const unsigned samplesPerBlock = static_cast<unsigned>(codec.context->frame_size);
  made.frames = static_cast<std::uint32_t>(made.data.size() / align * samplesPerBlock);
  // The extra bytes: samples per block, then the coefficient table, as the
  // encoder writes them.
  made.format = FormatRecord(
      kTagAdpcm, channels, sampleRate,
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(sampleRate) * align / samplesPerBlock), align, 4,
      codec.context->extradata, static_cast<std::size_t>(codec.context->extradata_size));
  *wave = std::move(made);
  return true;
}

bool EncodeXwma(const std::int16_t* samples, std::size_t frames, unsigned channels, unsigned sampleRate,
                unsigned bitRate, EncodedWave* wave, std::string* error) {
  Codec codec;
  if (!Open(codec, "wmav2", channels, sampleRate, bitRate, 0, error)) return false;
  const unsigned align = static_cast<unsigned>(codec.context->block_align);
  EncodedWave made;
  bool sized = true;
  if (!Encode(
          codec, samples, frames, channels,
          [&](const std::uint8_t* data, std::size_t bytes) {
            if (bytes != align) sized = false;
            made.data.insert(made.data.end(), data, data + bytes);
          },
          error)) {
    return false;
  }
  if (!sized || made.data.empty()) {
    *error = "the WMA encoder gave packets of another size";
    return false;
  }
  made.format = FormatRecord(kTagWma2, channels, sampleRate, bitRate / 8, align, 16, codec.context->extradata,
                             static_cast<std::size_t>(codec.context->extradata_size));
  // The packet table: what the decoder yields after each packet.
  Codec decoder;
  const AVCodec* wma = avcodec_find_decoder(AV_CODEC_ID_WMAV2);
  decoder.context = avcodec_alloc_context3(wma);
  decoder.frame = av_frame_alloc();
  decoder.packet = av_packet_alloc();
  if (decoder.context == nullptr || decoder.frame == nullptr || decoder.packet == nullptr) {
    *error = "out of memory";
    return false;
  }
  decoder.context->sample_rate = static_cast<int>(sampleRate);
  av_channel_layout_default(&decoder.context->ch_layout, static_cast<int>(channels));
  decoder.context->bit_rate = bitRate;
  decoder.context->block_align = static_cast<int>(align);
  decoder.context->extradata = static_cast<std::uint8_t*>(
      av_mallocz(static_cast<std::size_t>(codec.context->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE));
  decoder.context->extradata_size = codec.context->extradata_size;
  std::memcpy(decoder.context->extradata, codec.context->extradata,
              static_cast<std::size_t>(codec.context->extradata_size));
  if (avcodec_open2(decoder.context, wma, nullptr) < 0) {
    *error = "the WMA decoder refuses the encoder's format";
    return false;
  }
  std::uint64_t decoded = 0;
  for (std::size_t at = 0; at < made.data.size(); at += align) {
    av_new_packet(decoder.packet, static_cast<int>(align));
    std::memcpy(decoder.packet->data, made.data.data() + at, align);
    avcodec_send_packet(decoder.context, decoder.packet);
    av_packet_unref(decoder.packet);
    while (avcodec_receive_frame(decoder.context, decoder.frame) == 0) {
      decoded += static_cast<std::uint64_t>(decoder.frame->nb_samples) * channels * 2;
      av_frame_unref(decoder.frame);
    }
    // A packet that yields nothing still needs a growing entry: it counts
    // one frame more, which the end of the stream makes up for.
    const std::uint32_t previous = made.packetTable.empty() ? 0 : made.packetTable.back();
    std::uint32_t entry = static_cast<std::uint32_t>(decoded);
    if (entry <= previous) entry = previous + channels * 2;
    made.packetTable.push_back(entry);
  }
  made.frames = made.packetTable.back() / (channels * 2);
  *wave = std::move(made);
  return true;
}

Bytes WriteWaveFile(const EncodedWave& wave) {
  Bytes out;
  const bool xwma = wave.format.size() >= 2 && (wave.format[0] | (wave.format[1] << 8)) == kTagWma2;
  Bytes body;
  body.insert(body.end(), xwma ? "XWMA" : "WAVE", (xwma ? "XWMA" : "WAVE") + 4);
  auto chunk = [&body](const char* id, const std::uint8_t* data, std::size_t bytes) {
    body.insert(body.end(), id, id + 4);
    Put32(body, static_cast<std::uint32_t>(bytes));
    body.insert(body.end(), data, data + bytes);
    if (bytes % 2 != 0) body.push_back(0);
  };
  chunk("fmt ", wave.format.data(), wave.format.size());
  if (xwma) {
    Bytes table;
    for (std::uint32_t entry : wave.packetTable) Put32(table, entry);
    chunk("dpds", table.data(), table.size());
  }
  chunk("data", wave.data.data(), wave.data.size());
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace AudioCodec
