#pragma once

#include <cstdint>

namespace Platform::D3D9 {
class IDirect3DSurface9;
}

namespace YORB::Ulka::Engine::Media::Player {

// One movie player: opened with a file, played, paused, stopped and closed
// from the main thread; its current frame copied into a render target and
// its end detected from the scene thread.
class IPlayer {
 public:
  virtual ~IPlayer() = default;
  virtual bool Open(const char* path, std::int32_t reserved0, std::int32_t reserved1) = 0;
  virtual void Play() = 0;
  virtual void SetPause(bool paused) = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  virtual bool IsOpened() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool IsReady() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsRunning() const = 0;
  virtual bool IsPaused() const = 0;
  virtual void DrawFrame(Platform::D3D9::IDirect3DSurface9* target, std::int32_t reserved0,
                         std::int32_t reserved1) = 0;
  virtual void Update() = 0;
  virtual void GetVideoSize(std::int32_t (&size)[2]) const = 0;
  // Positions in units of 10 microseconds; -1 when not playing.
  virtual std::int64_t GetStopPosition() const = 0;
  virtual std::int64_t GetCurrentPosition() const = 0;
  virtual void Reserved0(std::int32_t value) = 0;
  virtual bool Reserved1() = 0;
  // When set, reaching the stop position restarts the movie from its start.
  virtual void SetLoop(bool loop) = 0;
};

class IPlayerFactory {
 public:
  virtual ~IPlayerFactory() = default;
  virtual IPlayer* Create(float frameRate) = 0;
};

}  // namespace YORB::Ulka::Engine::Media::Player
