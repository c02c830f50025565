#pragma once

// The file-thread side of the scene's resource events: the resource module
// reads the whole file itself, into memory the event allocates (so that the
// bytes land in the requester's spaces and not in the request).

#include "Component/source/Resource/FileEvent.h"

namespace Application::Misc {

class TalmereFileEvent : public Component::Resource::FileEvent,
                         public Component::Resource::IFileBufferAllocator {
 public:
  ~TalmereFileEvent() override = default;

  // Not read here: the module reads into the allocator's buffers.
  bool ReadFile(Yorb::File::LocalFile& file, std::int32_t user, std::uint8_t** dataOut,
                bool* handledOut) override;
  IFileBufferAllocator* GetAllocator() override { return this; }
};

}  // namespace Application::Misc
