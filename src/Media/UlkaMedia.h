#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace YORB::Ulka::Engine::Media
