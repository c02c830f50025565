#pragma once

#include <atomic>
#include <memory>

#include "src/Media/IPlayer.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
}
namespace Platform::DirectShow {
class IBaseFilter;
class IGraphBuilder;
class IMediaControl;
class IMediaSeeking;
class IVMRFilterConfig9;
class IVMRSurfaceAllocatorNotify9;
}  // namespace Platform::DirectShow

namespace YORB::Ulka::Engine::Media::Player::Detail::Win {
class TextureRenderer;
}

namespace YORB::Ulka::Engine::Media::Player::Win {

// Plays a movie through a filter graph around the Video Mixing Renderer 9 in
// renderless mode, whose frames land in textures of the engine's device.
class Player : public IPlayer {
 public:
  // Players live in engine blocks (the factory's allocator), so deleting one
  // returns its block to whichever space served it.
  static void operator delete(void* block) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  // paced: frames at their time (false: as fast as they decode, headless).
  explicit Player(Platform::D3D9::IDirect3DDevice9* device, bool paced = true);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool Open(const char* path, std::int32_t reserved0, std::int32_t reserved1) override;
  void Play() override;
  void SetPause(bool paused) override;
  void Stop() override;
  void Close() override;
  bool IsOpened() const override { return opened_; }
  bool IsLoaded() const override { return ready_; }
  bool IsReady() const override { return ready_; }
  bool IsPlaying() const override { return playing_; }
  bool IsRunning() const override { return playing_; }
  bool IsPaused() const override { return paused_; }
  void DrawFrame(Platform::D3D9::IDirect3DSurface9* target, std::int32_t reserved0,
                 std::int32_t reserved1) override;
  void Update() override;
  void GetVideoSize(std::int32_t (&size)[2]) const override;
  std::int64_t GetStopPosition() const override;
  std::int64_t GetCurrentPosition() const override;
  void Reserved0(std::int32_t) override {}
  bool Reserved1() override { return false; }
  void SetLoop(bool loop) override { loop_ = loop; }

  // The renderer of the open movie (null when closed).
  const Detail::Win::TextureRenderer* GetRenderer() const { return renderer_; }

 private:
  bool GetPositions(std::int64_t& current, std::int64_t& stop) const;
  bool BuildGraph(const char* path);

  bool opened_ = false;
  bool ready_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool loop_ = false;
  bool paced_;
  Platform::D3D9::IDirect3DDevice9* device_;
  Platform::DirectShow::IGraphBuilder* graph_ = nullptr;
  Platform::DirectShow::IBaseFilter* filter_ = nullptr;
  Platform::DirectShow::IMediaSeeking* seeking_ = nullptr;
  Platform::DirectShow::IMediaControl* control_ = nullptr;
  Platform::DirectShow::IVMRFilterConfig9* config_ = nullptr;
  Platform::DirectShow::IVMRSurfaceAllocatorNotify9* notify_ = nullptr;
  Detail::Win::TextureRenderer* renderer_ = nullptr;
};

class DefaultPlayerFactory : public IPlayerFactory {
 public:
  // Answers an engine block of the size, or null.
  using ObjectAllocator = void* (*)(std::size_t size);

  DefaultPlayerFactory(ObjectAllocator allocate, Platform::D3D9::IDirect3DDevice9* device, bool paced = true)
      : allocate_(allocate), device_(device), paced_(paced) {}
  // The frame rate is not used: the movie keeps its own.
  IPlayer* Create(float frameRate) override;

 private:
  ObjectAllocator allocate_;
  Platform::D3D9::IDirect3DDevice9* device_;
  bool paced_;
};

}  // namespace YORB::Ulka::Engine::Media::Player::Win
