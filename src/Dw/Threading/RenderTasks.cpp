#include "src/Dw/Threading/RenderTasks.h"

#include <cstdint>
#include <memory>

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Threading/FrameArena.h"
#include "src/Dw/Threading/FrameServices.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::RenderTasks {

namespace {

constexpr std::uint32_t kAlignmentExponent = 4;  // 16 bytes
constexpr std::size_t kAlignment = std::size_t{1} << kAlignmentExponent;

// The region used while no threaded back end has made the frame arena: a
// bump pointer over fixed storage, emptied at the end of every frame.
class FallbackRegion : public EndOfFrameObject {
 public:
  FallbackRegion() { GRC::RegisterEndOfFrameObject(this); }

  void* Allocate(std::size_t size) {
    const std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (rounded == 0 || rounded > kFallbackRegionBytes - used_) return nullptr;
    void* block = reinterpret_cast<unsigned char*>(chunks_.get()) + used_;
    used_ += rounded;
    return block;
  }

  std::size_t Used() const { return used_; }
  void OnEndOfFrame() override { used_ = 0; }

 private:
  struct alignas(16) Chunk {
    unsigned char bytes[16];
  };
  std::unique_ptr<Chunk[]> chunks_{new Chunk[kFallbackRegionBytes / sizeof(Chunk)]};
  std::size_t used_ = 0;
};

FallbackRegion& Fallback() {
  static FallbackRegion region;
  return region;
}

}  // namespace

void* AllocateTask(std::size_t size, int /*pool*/) {
  if (size == 0) return nullptr;
  // The frame arena is emptied only by a threaded back end's end of frame,
  // so it is used only while such a back end runs the tasks.
  FrameArena* arena = FrameArena::GetInstance();
  if (arena && IsParallel()) return arena->AllocateAligned(size, kAlignmentExponent);
  return Fallback().Allocate(size);
}

bool IsParallel() {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  return cache && cache->SupportsTasks();
}

void Submit(TaskBase* task) {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (cache && task) cache->SubmitTask(task);
}

void WaitAll() {
  if (RenderStateCache* cache = RenderStateCache::GetInstance()) cache->WaitForTasks();
}

std::size_t FallbackBytesUsed() {
  return Fallback().Used();
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::RenderTasks
