#include "platform/DirectShow/FilterGraph.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <vector>

namespace Platform::DirectShow {

namespace {
constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;
constexpr std::uint32_t kBytesPerPixel = 4;
using Clock = std::chrono::steady_clock;
}  // namespace

struct FilterGraph::Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
  bool draining = false;

  ~Decoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Open(const std::string& path) {
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    const AVCodec* found = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &found, 0);
    if (stream < 0 || !found) return false;
    codec = avcodec_alloc_context3(found);
    if (!codec) return false;
    if (avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) return false;
    if (avcodec_open2(codec, found, nullptr) < 0) return false;
    if (codec->width <= 0 || codec->height <= 0) return false;
    width = static_cast<std::uint32_t>(codec->width);
    height = static_cast<std::uint32_t>(codec->height);
    timeBase = format->streams[stream]->time_base;
    scaler = sws_getContext(codec->width, codec->height, codec->pix_fmt, codec->width, codec->height,
                            AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    pixels.assign(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
    return scaler && packet && frame;
  }

  REFERENCE_TIME Duration() const {
    if (format->duration > 0) return format->duration * (kUnitsPerSecond / AV_TIME_BASE);
    const AVStream* s = format->streams[stream];
    if (s->duration > 0) return av_rescale_q(s->duration, s->time_base, AVRational{1, kUnitsPerSecond});
    return 0;
  }

  void Seek(REFERENCE_TIME time) {
    const std::int64_t target = av_rescale_q(time, AVRational{1, kUnitsPerSecond}, timeBase);
    av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec);
    draining = false;
  }

  // The next picture converted to BGRA; false at the end of the stream.
  bool Next(REFERENCE_TIME& time) {
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) {
        std::uint8_t* planes[1] = {pixels.data()};
        const int strides[1] = {static_cast<int>(width * kBytesPerPixel)};
        sws_scale(scaler, frame->data, frame->linesize, 0, static_cast<int>(height), planes, strides);
        const std::int64_t pts =
            frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
        time = av_rescale_q(pts, timeBase, AVRational{1, kUnitsPerSecond});
        av_frame_unref(frame);
        return true;
      }
      if (got == AVERROR_EOF) return false;
      if (got != AVERROR(EAGAIN)) return false;
      if (draining) return false;
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        avcodec_send_packet(codec, nullptr);
        draining = true;
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
  }
};

FilterGraph::FilterGraph() = default;

FilterGraph::~FilterGraph() {
  Close();
}

void FilterGraph::Close() {
  StopThread();
  std::lock_guard<std::mutex> lock(mutex_);
  if (sink_ && decoder_) sink_->TerminateDevice();
  decoder_.reset();
  sink_ = nullptr;
}

void FilterGraph::SetFrameSink(IFrameSink* presenter) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = presenter;
}

HRESULT FilterGraph::RenderFile(const std::string& path) {
  StopThread();
  auto decoder = std::make_unique<Decoder>();
  if (!decoder->Open(path)) return E_FAIL;
  std::lock_guard<std::mutex> lock(mutex_);
  decoder_ = std::move(decoder);
  duration_ = decoder_->Duration();
  current_.store(0);
  ended_.store(false);
  if (sink_ && sink_->InitializeDevice(decoder_->width, decoder_->height, kSinkBuffers) != S_OK) {
    decoder_.reset();
    return E_FAIL;
  }
  quit_ = false;
  state_ = RunState::kStopped;
  thread_ = std::thread(&FilterGraph::ThreadMain, this);
  return S_OK;
}

std::uint32_t FilterGraph::GetWidth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return decoder_ ? decoder_->width : 0;
}

std::uint32_t FilterGraph::GetHeight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return decoder_ ? decoder_->height : 0;
}

HRESULT FilterGraph::Run() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!decoder_) return E_FAIL;
  state_ = RunState::kRunning;
  wake_.notify_all();
  return S_OK;
}

HRESULT FilterGraph::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!decoder_) return E_FAIL;
  state_ = RunState::kPaused;
  wake_.notify_all();
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!decoder_) return E_FAIL;
  state_ = RunState::kStopped;
  wake_.notify_all();
  return S_OK;
}

HRESULT FilterGraph::GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) const {
  if (!current || !stop) return E_POINTER;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!decoder_) return E_FAIL;
  *current = current_.load();
  *stop = duration_;
  return S_OK;
}

HRESULT FilterGraph::SetPositions(REFERENCE_TIME current) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!decoder_) return E_FAIL;
  seekTo_ = current < 0 ? 0 : current;
  current_.store(seekTo_);
  ended_.store(false);
  wake_.notify_all();
  return S_OK;
}

void FilterGraph::StopThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void FilterGraph::ThreadMain() {
  // The clock of the movie: wall time at which position 0 would have played.
  Clock::time_point origin = Clock::now();
  bool clockSet = false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock,
               [this] { return quit_ || seekTo_ >= 0 || (state_ == RunState::kRunning && !ended_.load()); });
    if (quit_) return;
    if (seekTo_ >= 0) {
      decoder_->Seek(seekTo_);
      seekTo_ = -1;
      clockSet = false;
      continue;
    }
    REFERENCE_TIME time = 0;
    if (!decoder_->Next(time)) {
      current_.store(duration_ > 0 ? duration_ : current_.load());
      ended_.store(true);
      continue;
    }
    if (paced_.load()) {
      const auto at = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(time * 100));
      if (!clockSet) {
        origin = Clock::now() - at;
        clockSet = true;
      }
      // Wait for the frame's time; a pause, stop, seek or quit cuts the wait.
      const bool interrupted = wake_.wait_until(
          lock, origin + at, [this] { return quit_ || seekTo_ >= 0 || state_ != RunState::kRunning; });
      if (interrupted) {
        clockSet = false;
        if (quit_) return;
      }
    }
    VideoFrame frame;
    frame.pixels = decoder_->pixels.data();
    frame.width = decoder_->width;
    frame.height = decoder_->height;
    frame.pitch = decoder_->width * kBytesPerPixel;
    frame.time = time;
    current_.store(time);
    if (sink_) sink_->PresentImage(frame);
  }
}

}  // namespace Platform::DirectShow
