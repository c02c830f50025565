#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Platform::DirectShow {

// Result codes in the platform's style.
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// Positions are counted in 100-nanosecond units.
using REFERENCE_TIME = std::int64_t;

// One decoded picture: 32-bit pixels, bytes B, G, R, A (A8R8G8B8).
struct VideoFrame {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  REFERENCE_TIME time = 0;
};

// The renderer's allocator-presenter: told the picture size before the
// first frame, then handed every frame on the graph's own thread.
class IImagePresenter {
 public:
  virtual ~IImagePresenter() = default;
  virtual HRESULT InitializeDevice(std::uint32_t width, std::uint32_t height, std::uint32_t bufferCount) = 0;
  virtual HRESULT PresentImage(const VideoFrame& frame) = 0;
  virtual HRESULT TerminateDevice() = 0;
};

// A filter graph reduced to what movie playback needs: one file, its video
// stream decoded on a thread of the graph and presented at its time.
class FilterGraph {
 public:
  static constexpr std::uint32_t kPresenterBuffers = 3;

  FilterGraph();
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  void SetPresenter(IImagePresenter* presenter);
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
  IImagePresenter* presenter_ = nullptr;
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
