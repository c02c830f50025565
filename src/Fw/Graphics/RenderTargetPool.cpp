#include "src/Fw/Graphics/RenderTargetPool.h"

#include "src/Dw/Device/TextureGroup.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/RemovableHeapSpace.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

RenderTargetPool* g_instance = nullptr;

constexpr std::uint32_t kOneLevel = 1;
constexpr std::uint32_t kDefaultPool = 0;
constexpr std::uint32_t kNoExtra = 0;

// Where a block's storage lies in process memory, so that the removable
// space may park its blocks there. Render-interface targets live in device
// memory, which the process cannot address: the range is empty and the block
// has no index, so nothing is offered.
struct BlockMemory {
  void* address = nullptr;
  std::size_t bytes = 0;
  std::int32_t index = -1;
};

BlockMemory DescribeBlockMemory(const RI::TextureGroup*) {
  return BlockMemory{};
}

void OfferToRemovableSpace(const BlockMemory& memory) {
  if (memory.address == nullptr || memory.bytes == 0) return;
  namespace Alternative = ::YORB::Ulka::Engine::Memory::Alternative;
  auto* removable =
      dynamic_cast<Alternative::RemovableHeapSpace*>(::YORB::Ulka::Engine::Memory::GetRemovableSpace());
  if (removable) removable->GetSerializer().AddStorage(memory.address, memory.bytes);
}

}  // namespace

RenderTargetPool::RenderTargetPool() {
  g_instance = this;
}

RenderTargetPool::~RenderTargetPool() {
  ReleaseAll();
  if (g_instance == this) g_instance = nullptr;
}

RenderTargetPool* RenderTargetPool::Instance() {
  return g_instance;
}

RI::TextureGroup* RenderTargetPool::MakeBlock(std::uint32_t count, std::uint32_t width, std::uint32_t height,
                                              std::uint32_t usage, std::uint32_t format, List& list,
                                              bool registered) {
  RI::TextureGroup* block =
      RI::TextureGroup::Create(count, width, height, kOneLevel, usage, format, kNoExtra, kDefaultPool);
  // A block that cannot be made yields no targets; later requests for its
  // description are refused.
  if (block == nullptr) return nullptr;
  blocks_.push_back(block);
  for (std::uint32_t i = 0; i < block->GetCount(); ++i)
    list.push_back(Entry{block->GetElement(i).texture, false});
  if (registered) {
    const BlockMemory memory = DescribeBlockMemory(block);
    OfferToRemovableSpace(memory);
    if (memory.index >= 0 && memory.index < 32) blockMask_ |= 1u << memory.index;
  }
  return block;
}

void RenderTargetPool::CreateTargets(const Sizes& sizes) {
  using C = RenderCode;
  const std::uint32_t cw = sizes.compositionWidth;
  const std::uint32_t ch = sizes.compositionHeight;
  MakeBlock(1, cw, ch, C::kUsageDepth, C::kFormatDepthStencil, compositionTargets_, false);
  MakeBlock(1, cw, ch, C::kUsageDepth, C::kFormatDepth16, compositionTargets_, false);
  MakeBlock(1, cw, ch, C::kUsageTarget, C::kFormatColour, compositionTargets_, false);

  const std::uint32_t s = sizes.shadowSize;
  if (RI::TextureGroup* shadow =
          MakeBlock(2, s, s, C::kUsageShadowDepth, C::kFormatDepthStencil, multisampleTargets_, true)) {
    shadowBlocks_.push_back(BlockEntry{shadow, false});
  }
  const std::uint32_t a = sizes.secondarySize;
  if (a != 0) {
    MakeBlock(2, a, a, C::kUsageColour, C::kFormatColour, multisampleTargets_, true);
    MakeBlock(1, a / 2, a / 2, C::kUsageColour, C::kFormatColour, multisampleTargets_, true);
  }
  const std::uint32_t mw = sizes.multisampleWidth;
  const std::uint32_t mh = sizes.multisampleHeight;
  MakeBlock(1, mw, mh, C::kUsageTarget, C::kFormatFloat32Red, multisampleTargets_, true);
  MakeBlock(1, mw, mh, C::kUsageTarget, C::kFormatFloat16, multisampleTargets_, true);
  MakeBlock(5, mw, mh, C::kUsageTarget, C::kFormatColour, multisampleTargets_, true);
  std::uint32_t w = mw;
  std::uint32_t h = mh;
  for (int level = 1; level <= kReductionLevels; ++level) {
    w = HalveUp(w);
    h = HalveUp(h);
    const std::uint32_t usage = level <= kLastTargetReductionLevel ? C::kUsageTarget : C::kUsageColour;
    MakeBlock(2, w, h, usage, C::kFormatColour, multisampleTargets_, true);
  }
}

PoolTarget* RenderTargetPool::Acquire(List& list, std::uint32_t width, std::uint32_t height,
                                      std::uint32_t format) {
  for (Entry& entry : list) {
    if (entry.inUse || entry.target == nullptr) continue;
    if (entry.target->GetWidth() != width || entry.target->GetHeight() != height) continue;
    if (entry.target->GetFormat() != format) continue;
    entry.inUse = true;
    return entry.target;
  }
  return nullptr;
}

void RenderTargetPool::Release(List& list, const PoolTarget* target) {
  for (Entry& entry : list) {
    if (entry.target == target) entry.inUse = false;
  }
}

void RenderTargetPool::ReleaseAll() {
  multisampleTargets_.clear();
  compositionTargets_.clear();
  shadowBlocks_.clear();
  for (RI::TextureGroup* block : blocks_) {
    const BlockMemory memory = DescribeBlockMemory(block);
    if (memory.index >= 0 && memory.index < 32) blockMask_ &= ~(1u << memory.index);
    delete block;
  }
  blocks_.clear();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
