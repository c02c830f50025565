#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "src/Common/PerformanceCounter.h"
#include "src/Memory/MemorySpace.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
}

namespace YORB::Ulka::Engine::Media {

// Sets the movie player up with its default factory for the scene thread's
// lifetime, and plays movies for the demo phase.
class UlkaMedia {
 public:
  static constexpr const char* kPlayerCategory = "Ulka.Engine.Media.Player";

  // paced false presents frames as fast as they decode (headless use). The
  // players come from mediaSpace while this object lives, from the current
  // space when it is null.
  explicit UlkaMedia(Platform::D3D9::IDirect3DDevice9* device, bool paced = true,
                     Memory::MemorySpace* mediaSpace = nullptr);
  ~UlkaMedia();
  UlkaMedia(const UlkaMedia&) = delete;
  UlkaMedia& operator=(const UlkaMedia&) = delete;

  // Closes an open movie first; starts playing and loops when asked.
  static bool PlayMovie(const char* path, bool loop);
  static bool StopMovie();
};

// An engine block for a player object: from the media space with the player
// category when one is set, else from the current space without a category.
void* AllocateMediaObject(std::size_t size);

// Paces the main-thread tick: sleeps away the rest of the tick's budget.
class UlkaTimer : public Common::Timer::PerformanceCounter {
 public:
  using MicrosecondClock = std::function<std::uint64_t()>;
  using Sleeper = std::function<void(std::uint32_t milliseconds)>;

  UlkaTimer();
  UlkaTimer(MicrosecondClock clock, Sleeper sleeper);

  void Pace(std::uint32_t rate);

  std::uint64_t GetAccumulated() const { return accumulated_; }
  std::uint64_t GetFrameCount() const { return frames_; }

 private:
  MicrosecondClock clock_;
  Sleeper sleeper_;
  std::uint64_t last_ = 0;
  std::uint64_t accumulated_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace YORB::Ulka::Engine::Media
