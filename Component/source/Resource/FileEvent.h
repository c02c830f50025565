#pragma once

#include <cstdint>

#include "Component/source/Resource/ResourceReader.h"

namespace Yorb::File {
class LocalFile;
}

namespace Component::Resource {

// Where a file event wants the module's own read of a file to land: memory of
// the requester's spaces instead of the request's buffer. Called on the file
// thread.
class IFileBufferAllocator {
 public:
  virtual ~IFileBufferAllocator() = default;
  // Destination for `size` bytes of the file; null when the space refuses.
  virtual std::uint8_t* AllocateMainBuffer(Yorb::File::LocalFile& file, std::uint32_t size) = 0;
  // The same for data the video memory takes.
  virtual std::uint8_t* AllocateVideoBuffer(Yorb::File::LocalFile& file, std::uint32_t size) = 0;
  // The read failed: give back everything allocated for it.
  virtual void FreeBuffers(Yorb::File::LocalFile& file) = 0;
  // The read succeeded: the buffers are the requester's from now on.
  virtual void OnFileRead(Yorb::File::LocalFile& file, std::int32_t user) = 0;
};

// The file-thread side of a request. The module first hands the event the
// opened file; an event that reads it itself says so through `handledOut`,
// and its answer is then the read's success (a block it stores in `*dataOut`
// becomes the request's buffer and must come from Resource::AllocateBuffer).
// Otherwise the module reads the whole file: into the main buffer of the
// event's allocator when it has one (nothing stays in the request), else into
// the request's own buffer.
class FileEvent : public ResourceReader {
 public:
  virtual bool ReadFile(Yorb::File::LocalFile& file, std::int32_t user, std::uint8_t** dataOut,
                        bool* handledOut) = 0;
  virtual IFileBufferAllocator* GetAllocator() { return nullptr; }

  // The request's reader operation: the protocol above. `*flag` becomes
  // kHandled when the event read the file itself; the file thread then
  // leaves the request's read result to the event.
  static constexpr std::uint8_t kHandled = 1;
  bool Read(Yorb::File::LocalFile& file, std::int32_t argument, std::uint8_t** buffer,
            std::uint8_t* flag) final;
};

}  // namespace Component::Resource
