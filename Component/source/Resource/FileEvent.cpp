#include "Component/source/Resource/FileEvent.h"

#include "Component/source/Resource/Resource.h"
#include "yorb/File/LocalFile.h"

namespace Component::Resource {

bool FileEvent::Read(Yorb::File::LocalFile& file, std::int32_t argument, std::uint8_t** buffer,
                     std::uint8_t* flag) {
  bool handled = false;
  const bool answer = ReadFile(file, argument, buffer, &handled);
  *flag = handled ? kHandled : 0;
  if (handled) return answer;

  const std::uint32_t size = file.GetSize();
  if (IFileBufferAllocator* allocator = GetAllocator()) {
    std::uint8_t* destination = allocator->AllocateMainBuffer(file, size);
    // A space that refuses, or a short read, gives back what was allocated.
    if (destination == nullptr || (size > 0 && file.Read(destination, size) != size)) {
      allocator->FreeBuffers(file);
      return false;
    }
    allocator->OnFileRead(file, argument);
    return true;
  }
  std::uint8_t* destination = Resource::AllocateBuffer(size);
  if (destination == nullptr) return false;
  *buffer = destination;  // the request owns it from here, whatever the read gives
  return size == 0 || file.Read(destination, size) == size;
}

}  // namespace Component::Resource
