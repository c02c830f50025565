#include "src/Media/UlkaMedia.h"

#include <atomic>
#include <new>

#include "platform/Kernel/Thread.h"
#include "src/Media/MediaPlayer.h"
#include "src/Media/Player.h"
#include "src/Memory/CurrentSpaceStack.h"

namespace YORB::Ulka::Engine::Media {

namespace {
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint64_t kHalfMillisecond = 500;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;
constexpr std::uint32_t kPlayerAlignment = 16;

// The space players are allocated from while a UlkaMedia lives.
std::atomic<Memory::MemorySpace*> mediaSpace{nullptr};
}  // namespace

void* AllocateMediaObject(std::size_t size) {
  if (Memory::MemorySpace* space = mediaSpace.load()) {
    return space->Allocate(size, Memory::AllocationTag{kPlayerAlignment, UlkaMedia::kPlayerCategory});
  }
  return Memory::AllocateFromCurrentSpace(size, Memory::AllocationTag{kPlayerAlignment, nullptr});
}

UlkaMedia::UlkaMedia(Platform::D3D9::IDirect3DDevice9* device, bool paced, Memory::MemorySpace* space) {
  mediaSpace.store(space);
  MediaPlayer::Create(new (std::nothrow)
                          Player::Win::DefaultPlayerFactory(&AllocateMediaObject, device, paced),
                      MediaPlayer::kDefaultFrameRate);
}

UlkaMedia::~UlkaMedia() {
  MediaPlayer::Destroy();
  mediaSpace.store(nullptr);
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

UlkaTimer::UlkaTimer()
    : UlkaTimer(&PerformanceCounter::GetMicroseconds, [](std::uint32_t ms) { Platform::Sleep(ms); }) {}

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
