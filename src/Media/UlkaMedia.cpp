#include "src/Media/UlkaMedia.h"

#include <atomic>
#include <new>

#include "src/Media/MediaPlayer.h"
#include "src/Media/Player.h"
#include "src/Memory/CurrentSpaceStack.h"

namespace YORB::Ulka::Engine::Media {

namespace {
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

}  // namespace YORB::Ulka::Engine::Media
