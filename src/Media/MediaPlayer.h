#pragma once

#include <cstdint>

#include "src/Media/IPlayer.h"

namespace Platform::D3D9 {
class IDirect3DSurface9;
}

// The one process-wide movie player behind flat functions that share one
// lock; without a player every function does nothing and answers false, -1
// or zeros.
namespace YORB::Ulka::Engine::Media::MediaPlayer {

// The default frame rate, the float of 30000/1001.
constexpr float kDefaultFrameRate = 29.97003f;

// Creates the player once; the factory is destroyed either way.
void Create(Player::IPlayerFactory* factory, float frameRate);
void Destroy();
void Open(const char* path, std::int32_t reserved0, std::int32_t reserved1);
void Play();
void SetPause(bool paused);
void Stop();
void Close();
bool IsOpened();
bool IsLoaded();
bool IsReady();
bool IsPlaying();
bool IsRunning();
bool IsPaused();
void DrawFrame(Platform::D3D9::IDirect3DSurface9* target, std::int32_t reserved0, std::int32_t reserved1);
// Raises the frame signal, then lets the player stop at the end.
void Update();
void GetVideoSize(std::int32_t (&size)[2]);
std::int64_t GetStopPosition();
std::int64_t GetCurrentPosition();
void Reserved0(std::int32_t value);
bool Reserved1();
// Loops the movie (restart at its stop position) while set.
void SetLoop(bool loop);
// Times the frame signal was raised.
std::uint64_t GetFrameSignalCount();

}  // namespace YORB::Ulka::Engine::Media::MediaPlayer

namespace YORB::Ulka::Engine::Media {
// The demo phase's name for switching looping on or off.
inline void MediaSetLoop(bool loop) {
  MediaPlayer::SetLoop(loop);
}
}  // namespace YORB::Ulka::Engine::Media
