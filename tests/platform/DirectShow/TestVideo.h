#pragma once

// Writes a short movie at test time with the library's own encoder: each
// frame a solid colour, so decoded pixels can be checked.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cstdint>
#include <cstring>
#include <string>

namespace Platform::DirectShow::MediaTest {

struct Rgb {
  std::uint8_t r, g, b;
};

// Y'CbCr (BT.601, limited range) of an RGB colour.
inline void ToYuv(Rgb c, std::uint8_t& y, std::uint8_t& u, std::uint8_t& v) {
  y = static_cast<std::uint8_t>(16 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256);
  u = static_cast<std::uint8_t>(128 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256);
  v = static_cast<std::uint8_t>(128 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256);
}

// frame i has colour(i); false when the movie could not be written.
template <typename ColourOf>
bool WriteTestMovie(const std::string& path, int width, int height, int frames, int fps, ColourOf colour) {
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  AVStream* stream = codec ? avformat_new_stream(format, nullptr) : nullptr;
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  bool ok = stream && context;
  if (ok) {
    context->width = width;
    context->height = height;
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = 5;
    context->qmin = context->qmax = 2;  // nearly lossless, so colours survive
    if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(context, codec, nullptr) >= 0 &&
         avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    stream->time_base = context->time_base;
  }
  ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
       avformat_write_header(format, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  if (ok) {
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  auto drain = [&]() {
    while (avcodec_receive_packet(context, packet) == 0) {
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(format, packet);
    }
  };
  for (int i = 0; ok && i < frames; ++i) {
    ok = av_frame_make_writable(frame) >= 0;
    std::uint8_t y, u, v;
    ToYuv(colour(i), y, u, v);
    for (int row = 0; row < height; ++row) std::memset(frame->data[0] + row * frame->linesize[0], y, width);
    for (int row = 0; row < height / 2; ++row) {
      std::memset(frame->data[1] + row * frame->linesize[1], u, width / 2);
      std::memset(frame->data[2] + row * frame->linesize[2], v, width / 2);
    }
    frame->pts = i;
    ok = ok && avcodec_send_frame(context, frame) >= 0;
    drain();
  }
  if (ok) {
    avcodec_send_frame(context, nullptr);
    drain();
    av_write_trailer(format);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  if (format && format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

}  // namespace Platform::DirectShow::MediaTest
