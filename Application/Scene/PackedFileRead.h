#pragma once

// The scene side's file-read hook. Requests whose reader is a
// PackedReadReceiver are read here on the file thread: a file that starts
// with "PWIB" holds two parts (header offsets E, S, M, big-endian, at bytes 4,
// 8 and 12) that go into two allocations of the receiver; any other file is
// read whole into the receiver's first allocation. Other readers read as
// they would without the hook.

#include <cstdint>

#include "Component/source/Resource/ResourceReader.h"

namespace Yorb::File {
class LocalFile;
}

namespace Application::Scene {

class PackedReadReceiver : public Component::Resource::ResourceReader {
 public:
  // A receiver may read the file itself: it then sets `handled` and answers
  // its result. The default leaves the file to the hook.
  virtual bool ReadItself(Yorb::File::LocalFile& file, bool* handled);
  // Memory for the first and the second part; null when none is free now.
  virtual std::uint8_t* AllocateFirst(std::uint32_t size) = 0;
  virtual std::uint8_t* AllocateSecond(std::uint32_t size) = 0;
  virtual void OnReadDone() = 0;
  virtual void OnReadFailed() = 0;
};

constexpr char kPackedFileTag[4] = {'P', 'W', 'I', 'B'};
constexpr std::uint32_t kPackedHeaderSize = 16;
constexpr int kAllocationTries = 10;
// Pushed on the thread's error stack when the file is not open.
constexpr std::int32_t kErrorFileNotOpen = 10709;

// Reads the file for the receiver (from `offset`, `requested` bytes, 0 for
// the whole file) and tells it done or failed; answers the result.
bool ReadPackedFile(Yorb::File::LocalFile& file, std::uint32_t offset, std::uint32_t requested,
                    PackedReadReceiver& receiver);

// The process-wide hook (Component::Resource::SetResourceReadHook); runs on
// the file thread with the request locked.
bool SceneFileReadHook(Yorb::File::LocalFile& file, Component::Resource::Resource& resource);

}  // namespace Application::Scene
