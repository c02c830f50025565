#include "src/Media/UlkaMedia.h"

#include <chrono>
#include <new>

#include "platform/Kernel/Thread.h"
#include "src/Media/MediaPlayer.h"
#include "src/Media/Player.h"

namespace YORB::Ulka::Engine::Media {

namespace {
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint64_t kHalfMillisecond = 500;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

std::uint64_t SteadyMicroseconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}
}  // namespace

UlkaMedia::UlkaMedia(Platform::D3D9::IDirect3DDevice9* device, bool paced) {
  MediaPlayer::Create(new (std::nothrow) Player::Win::DefaultPlayerFactory(device, paced),
                      MediaPlayer::kDefaultFrameRate);
}

UlkaMedia::~UlkaMedia() {
  MediaPlayer::Destroy();
}

bool UlkaMedia::PlayMovie(const char* path, bool loop) {
  if (MediaPlayer::IsOpened()) MediaPlayer::Close();
  MediaPlayer::Open(path, 0, 0);
  MediaPlayer::Play();
  if (loop) MediaSetLoop(true);
  return true;
}

bool UlkaMedia::StopMovie() {
  MediaPlayer::Stop();
  MediaPlayer::Close();
  return true;
}

UlkaTimer::UlkaTimer() : UlkaTimer(&SteadyMicroseconds, [](std::uint32_t ms) { Platform::Sleep(ms); }) {}

UlkaTimer::UlkaTimer(MicrosecondClock clock, Sleeper sleeper)
    : clock_(std::move(clock)), sleeper_(std::move(sleeper)), last_(clock_()) {}

void UlkaTimer::Pace(std::uint32_t rate) {
  const std::uint64_t now = clock_();
  const std::uint64_t elapsed = now - last_;
  last_ = now;
  const std::uint64_t budget = rate == 0 ? 0 : kMicrosecondsPerSecond / rate;
  if (elapsed < budget) {
    const auto sleep =
        static_cast<std::uint32_t>((budget - elapsed + kHalfMillisecond) / kMicrosecondsPerMillisecond);
    if (sleep != 0) {
      sleeper_(sleep);
      accumulated_ += static_cast<std::uint64_t>(sleep) * kMicrosecondsPerMillisecond;
    }
  }
  accumulated_ += elapsed;
  ++frames_;
  if (accumulated_ >= kMicrosecondsPerSecond) {
    accumulated_ = 0;
    frames_ = 0;
  }
}

}  // namespace YORB::Ulka::Engine::Media
