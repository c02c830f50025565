#pragma once

// Whole files shared by the elements of one toolkit thread: the first
// acquisition of a path reads the file, later ones share its bytes, and the
// last release frees them. The map lives in the calling thread's toolkit
// context; other threads have their own.

#include <cstdint>
#include <span>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Utility {

class FileDataCache {
 public:
  // Makes the calling thread's empty map when its context has none.
  static void Create();
  // Frees every entry of the calling thread's map, used or not, and the map.
  static void Destroy();

  // The bytes of the file `path` (read through File::Load on first use) with
  // one use taken. Empty with a null data pointer when the file could not be
  // read; the read is not retried until every user has released the path.
  // Without a toolkit context on the thread nothing is read or counted.
  static std::span<const std::uint8_t> Acquire(const Yorb::Misc::Utf8String& path);
  // Gives one use of `path` back; the last one frees the bytes. Nothing for
  // a path that is not held.
  static void Release(const Yorb::Misc::Utf8String& path);

  // The uses of `path` not yet released on this thread (0 when not held).
  static std::uint32_t GetUsers(const Yorb::Misc::Utf8String& path);
};

}  // namespace Tovi::Utility
