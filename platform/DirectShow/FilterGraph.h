#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/DirectShow/DirectShowInterfaces.h"

namespace Platform::DirectShow {

// One decoded picture: 32-bit pixels, bytes B, G, R, A (A8R8G8B8).
struct VideoFrame {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  REFERENCE_TIME time = 0;
};

// Where the decoding engine delivers pictures (the video renderer filter):
// told the picture size before the first frame, then handed every frame on
// the graph's own thread.
class IFrameSink {
 public:
  virtual ~IFrameSink() = default;
  virtual HRESULT InitializeDevice(std::uint32_t width, std::uint32_t height, std::uint32_t bufferCount) = 0;
  virtual HRESULT PresentImage(const VideoFrame& frame) = 0;
  virtual HRESULT TerminateDevice() = 0;
};

// The decoding engine behind the filter graph object: one file, its video
// stream decoded on a thread of its own and delivered at its time.
class FilterGraph {
 public:
  static constexpr std::uint32_t kSinkBuffers = 3;

  FilterGraph();
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  void SetFrameSink(IFrameSink* sink);
  // Stops the decoding thread, tells the sink its pictures end, and forgets
  // the file and the sink.
  void Close();
  // Opens the file and its decoder; false when either fails.
  HRESULT RenderFile(const std::string& path);
  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();
  HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) const;
  HRESULT SetPositions(REFERENCE_TIME current);
  // Without pacing frames are presented as fast as they decode (headless use).
  void SetPacing(bool paced) { paced_.store(paced); }
  bool IsEndOfStream() const { return ended_.load(); }
  std::uint32_t GetWidth() const;
  std::uint32_t GetHeight() const;

 private:
  struct Decoder;
  enum class RunState { kStopped, kPaused, kRunning };

  void ThreadMain();
  void StopThread();

  std::unique_ptr<Decoder> decoder_;
  IFrameSink* sink_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  RunState state_ = RunState::kStopped;
  bool quit_ = false;
  REFERENCE_TIME seekTo_ = -1;
  std::thread thread_;
  std::atomic<REFERENCE_TIME> current_{0};
  REFERENCE_TIME duration_ = 0;
  std::atomic<bool> ended_{false};
  std::atomic<bool> paced_{true};
};

}  // namespace Platform::DirectShow
