#include "src/Media/MediaPlayer.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace YORB::Ulka::Engine::Media::MediaPlayer {

namespace {

// Broadcast of "a frame was updated" to any waiting thread.
class FrameSignal {
 public:
  void Raise() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    changed_.notify_all();
  }
  std::uint64_t GetGeneration() {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t generation_ = 0;
};

struct MediaPlayerHolder {
  std::unique_ptr<Player::IPlayer> player;
  FrameSignal signal;
};

// The process-wide player and the lock every function takes.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<MediaPlayerHolder>& TheHolder() {
  static std::unique_ptr<MediaPlayerHolder> holder;
  return holder;
}

template <typename Action>
void WithPlayer(Action action) {
  std::lock_guard<std::mutex> lock(Lock());
  auto& holder = TheHolder();
  if (holder && holder->player) action(*holder->player);
}

}  // namespace

void Create(Player::IPlayerFactory* factory, float frameRate) {
  std::unique_ptr<Player::IPlayerFactory> owned(factory);
  std::lock_guard<std::mutex> lock(Lock());
  auto& holder = TheHolder();
  if (holder) return;
  holder = std::make_unique<MediaPlayerHolder>();
  if (owned) holder->player.reset(owned->Create(frameRate));
}

void Destroy() {
  std::unique_ptr<MediaPlayerHolder> gone;
  {
    std::lock_guard<std::mutex> lock(Lock());
    gone = std::move(TheHolder());
  }
}

void Open(const char* path, std::int32_t reserved0, std::int32_t reserved1) {
  WithPlayer([&](Player::IPlayer& p) { p.Open(path, reserved0, reserved1); });
}
void Play() {
  WithPlayer([](Player::IPlayer& p) { p.Play(); });
}
void SetPause(bool paused) {
  WithPlayer([&](Player::IPlayer& p) { p.SetPause(paused); });
}
void Stop() {
  WithPlayer([](Player::IPlayer& p) { p.Stop(); });
}
void Close() {
  WithPlayer([](Player::IPlayer& p) { p.Close(); });
}

#define CORVANE_MEDIA_QUERY(Name)                               \
  bool Name() {                                                 \
    bool result = false;                                        \
    WithPlayer([&](Player::IPlayer& p) { result = p.Name(); }); \
    return result;                                              \
  }
CORVANE_MEDIA_QUERY(IsOpened)
CORVANE_MEDIA_QUERY(IsLoaded)
CORVANE_MEDIA_QUERY(IsReady)
CORVANE_MEDIA_QUERY(IsPlaying)
CORVANE_MEDIA_QUERY(IsRunning)
CORVANE_MEDIA_QUERY(IsPaused)
#undef CORVANE_MEDIA_QUERY

void DrawFrame(Platform::D3D9::IDirect3DSurface9* target, std::int32_t reserved0, std::int32_t reserved1) {
  WithPlayer([&](Player::IPlayer& p) { p.DrawFrame(target, reserved0, reserved1); });
}

void Update() {
  std::lock_guard<std::mutex> lock(Lock());
  auto& holder = TheHolder();
  if (!holder) return;
  holder->signal.Raise();
  if (holder->player) holder->player->Update();
}

void GetVideoSize(std::int32_t (&size)[2]) {
  size[0] = 0;
  size[1] = 0;
  WithPlayer([&](Player::IPlayer& p) { p.GetVideoSize(size); });
}

std::int64_t GetStopPosition() {
  std::int64_t result = -1;
  WithPlayer([&](Player::IPlayer& p) { result = p.GetStopPosition(); });
  return result;
}

std::int64_t GetCurrentPosition() {
  std::int64_t result = -1;
  WithPlayer([&](Player::IPlayer& p) { result = p.GetCurrentPosition(); });
  return result;
}

void Reserved0(std::int32_t value) {
  WithPlayer([&](Player::IPlayer& p) { p.Reserved0(value); });
}

bool Reserved1() {
  bool result = false;
  WithPlayer([&](Player::IPlayer& p) { result = p.Reserved1(); });
  return result;
}

void SetLoop(bool loop) {
  WithPlayer([&](Player::IPlayer& p) { p.SetLoop(loop); });
}

std::uint64_t GetFrameSignalCount() {
  std::lock_guard<std::mutex> lock(Lock());
  auto& holder = TheHolder();
  return holder ? holder->signal.GetGeneration() : 0;
}

}  // namespace YORB::Ulka::Engine::Media::MediaPlayer
