#include "platform/XAudio2/XwmaDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace Platform::XAudio2 {

namespace {

// WMA's encode options as xWMA streams use them (exponent VLC, bit
// reservoir, variable block length), at byte 4 of the codec's extra data.
constexpr std::uint16_t kXwmaEncodeOptions = 0x001F;
constexpr int kWmaExtraBytes = 6;
constexpr unsigned kMaximumChannels = 8;

}  // namespace

struct XwmaDecoder::Codec {
  AVCodecContext* context = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  ~Codec() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }
};

bool CheckXwmaFormat(const WAVEFORMATEX& format, const char** reason) {
  auto refuse = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (format.wFormatTag != WAVE_FORMAT_WMAUDIO2 && format.wFormatTag != WAVE_FORMAT_WMAUDIO3) {
    return refuse("not an xWMA format");
  }
  if (format.nChannels == 0 || format.nChannels > kMaximumChannels) return refuse("xWMA channel count");
  if (format.nSamplesPerSec == 0) return refuse("sample rate 0");
  if (format.nBlockAlign == 0) return refuse("xWMA packet size 0");
  return true;
}

std::uint32_t CheckXwmaPacketTable(const std::uint32_t* cumulativeBytes, std::uint32_t packetCount,
                                   std::uint32_t audioBytes, unsigned blockAlign, unsigned channels,
                                   const char** reason) {
  auto refuse = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return std::uint32_t{0};
  };
  if (cumulativeBytes == nullptr || packetCount == 0) return refuse("xWMA buffer without packet table");
  if (blockAlign == 0 || audioBytes % blockAlign != 0) return refuse("xWMA buffer is not whole packets");
  if (static_cast<std::uint64_t>(packetCount) * blockAlign > audioBytes) {
    return refuse("xWMA packet table points past its buffer");
  }
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < packetCount; ++i) {
    if (cumulativeBytes[i] <= previous) return refuse("xWMA packet table does not grow");
    previous = cumulativeBytes[i];
  }
  const std::uint32_t frames = previous / (2 * channels);
  if (frames == 0) return refuse("xWMA buffer decodes to nothing");
  return frames;
}

std::unique_ptr<XwmaDecoder> XwmaDecoder::Create(const WAVEFORMATEX& format, std::string* reason) {
  const char* why = nullptr;
  if (!CheckXwmaFormat(format, &why)) {
    if (reason != nullptr) *reason = why;
    return nullptr;
  }
  const AVCodecID id = format.wFormatTag == WAVE_FORMAT_WMAUDIO2 ? AV_CODEC_ID_WMAV2 : AV_CODEC_ID_WMAPRO;
  const AVCodec* codec = avcodec_find_decoder(id);
  if (codec == nullptr) {
    if (reason != nullptr) *reason = "no WMA decoder in libavcodec";
    return nullptr;
  }
  std::unique_ptr<XwmaDecoder> decoder(new XwmaDecoder);
  decoder->codec_ = std::make_unique<Codec>();
  Codec& c = *decoder->codec_;
  c.context = avcodec_alloc_context3(codec);
  c.packet = av_packet_alloc();
  c.frame = av_frame_alloc();
  if (c.context == nullptr || c.packet == nullptr || c.frame == nullptr) {
    if (reason != nullptr) *reason = "out of memory";
    return nullptr;
  }
  c.context->sample_rate = static_cast<int>(format.nSamplesPerSec);
  av_channel_layout_default(&c.context->ch_layout, format.nChannels);
  c.context->bit_rate = static_cast<std::int64_t>(format.nAvgBytesPerSec) * 8;
  c.context->block_align = format.nBlockAlign;
  c.context->bits_per_coded_sample = format.wBitsPerSample;
  const int extraBytes = format.cbSize >= kWmaExtraBytes ? format.cbSize : kWmaExtraBytes;
  c.context->extradata = static_cast<std::uint8_t*>(av_mallocz(extraBytes + AV_INPUT_BUFFER_PADDING_SIZE));
  if (c.context->extradata == nullptr) {
    if (reason != nullptr) *reason = "out of memory";
    return nullptr;
  }
  c.context->extradata_size = extraBytes;
  if (format.cbSize >= kWmaExtraBytes) {
    std::memcpy(c.context->extradata, reinterpret_cast<const std::uint8_t*>(&format) + sizeof(WAVEFORMATEX),
                format.cbSize);
  } else {
    c.context->extradata[4] = static_cast<std::uint8_t>(kXwmaEncodeOptions & 0xFF);
    c.context->extradata[5] = static_cast<std::uint8_t>(kXwmaEncodeOptions >> 8);
  }
  if (avcodec_open2(c.context, codec, nullptr) < 0) {
    if (reason != nullptr) *reason = "the WMA decoder refuses the format";
    return nullptr;
  }
  decoder->channels_ = format.nChannels;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&format);
  decoder->format_.assign(bytes, bytes + sizeof(WAVEFORMATEX) + format.cbSize);
  return decoder;
}

XwmaDecoder::~XwmaDecoder() = default;

bool XwmaDecoder::DecodePacket(const std::uint8_t* packet, std::size_t bytes, std::vector<float>& frames) {
  Codec& c = *codec_;
  if (av_new_packet(c.packet, static_cast<int>(bytes)) < 0) return false;
  std::memcpy(c.packet->data, packet, bytes);
  const int sent = avcodec_send_packet(c.context, c.packet);
  av_packet_unref(c.packet);
  if (sent < 0) return false;
  while (avcodec_receive_frame(c.context, c.frame) == 0) {
    const int count = c.frame->nb_samples;
    const unsigned channels = channels_;
    const std::size_t start = frames.size();
    frames.resize(start + static_cast<std::size_t>(count) * channels, 0.0f);
    float* out = frames.data() + start;
    const auto format = static_cast<AVSampleFormat>(c.frame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const unsigned frameChannels = static_cast<unsigned>(c.frame->ch_layout.nb_channels);
    for (unsigned ch = 0; ch < channels && ch < frameChannels; ++ch) {
      for (int i = 0; i < count; ++i) {
        float value = 0.0f;
        if (format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT) {
          const float* plane = reinterpret_cast<const float*>(c.frame->data[planar ? ch : 0]);
          value = planar ? plane[i] : plane[static_cast<std::size_t>(i) * frameChannels + ch];
        } else if (format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S16) {
          const std::int16_t* plane = reinterpret_cast<const std::int16_t*>(c.frame->data[planar ? ch : 0]);
          value = (planar ? plane[i] : plane[static_cast<std::size_t>(i) * frameChannels + ch]) / 32768.0f;
        }
        out[static_cast<std::size_t>(i) * channels + ch] = value;
      }
    }
    av_frame_unref(c.frame);
  }
  return true;
}

void XwmaDecoder::Reset() {
  // A fresh decoder, so that every pass over a stream decodes alike (a
  // flush keeps the transform's overlap).
  std::string ignored;
  std::unique_ptr<XwmaDecoder> fresh =
      Create(*reinterpret_cast<const WAVEFORMATEX*>(format_.data()), &ignored);
  if (fresh != nullptr) std::swap(codec_, fresh->codec_);
}

}  // namespace Platform::XAudio2
