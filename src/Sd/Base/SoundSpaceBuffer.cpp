#include "src/Sd/Base/SoundSpaceBuffer.h"

#include "src/Memory/ISpace.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd {

bool SoundSpaceBuffer::Allocate(std::size_t size, std::uint32_t alignment) {
  Free();
  if (size == 0) return false;
  if (Memory::Alternative::ISpace* space = Memory::GetSoundSpaceHolder().Get()) {
    handle_ = space->Allocate(size, alignment, kSoundDriverCategory);
    if (handle_) {
      // Held in place: banks keep pointers into the buffer.
      data_ = static_cast<std::uint8_t*>(handle_->Lock());
      if (data_) {
        size_ = size;
        return true;
      }
      space->Free(handle_);
      handle_ = nullptr;
    }
  }
  data_ = static_cast<std::uint8_t*>(SdAllocate(size, {alignment, kSoundDriverCategory}));
  size_ = data_ ? size : 0;
  return data_ != nullptr;
}

void SoundSpaceBuffer::Free() {
  if (handle_) {
    handle_->Unlock();
    handle_->Space()->Free(handle_);
    handle_ = nullptr;
  } else {
    SdFree(data_);
  }
  data_ = nullptr;
  size_ = 0;
}

}  // namespace YORB::Ulka::Engine::Sd
