#pragma once

#include <cstdint>
#include <vector>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class TextureGroup;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// Render-interface format and usage codes the graphics sub-managers use.
struct RenderCode {
  static constexpr std::uint32_t kFormatFloat16 = 7;     // A16B16G16R16F
  static constexpr std::uint32_t kFormatFloat32Red = 9;  // R32F
  static constexpr std::uint32_t kFormatDepth16 = 12;    // D16
  static constexpr std::uint32_t kFormatDepth24 = 14;    // D24X8
  static constexpr std::uint32_t kFormatDepthStencil = 15;
  static constexpr std::uint32_t kFormatColour = 33;  // A2B10G10R10
  static constexpr std::uint32_t kUsageColour = 1;
  static constexpr std::uint32_t kUsageShadowSecondary = 4;
  static constexpr std::uint32_t kUsageTarget = 9;
  static constexpr std::uint32_t kUsageDepth = 10;
  static constexpr std::uint32_t kUsageShadowDepth = 26;
  static constexpr std::uint32_t kExtraShadowSecondary = 8;
};

// A render target lent by the pool: a render-interface texture made for
// drawing into; its surface is level 0.
using PoolTarget = Dw::RenderInterface::BaseTexture;

// Creates, once at start-up, every full-screen and shadow render target the
// framework's graphics sub-managers use and lends them out by size and
// format. Nothing of these sizes is created later: a description the pool
// does not hold (or holds only in use) is refused with null. One instance,
// reachable through Instance() while it exists; scene thread only.
class RenderTargetPool : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  struct Sizes {
    std::uint32_t compositionWidth = 1280;
    std::uint32_t compositionHeight = 720;
    std::uint32_t multisampleWidth = 1280;
    std::uint32_t multisampleHeight = 720;
    std::uint32_t shadowSize = 1024;
    std::uint32_t secondarySize = 512;
  };

  struct Entry {
    PoolTarget* target;
    bool inUse;
  };
  struct BlockEntry {
    Dw::RenderInterface::TextureGroup* block;
    bool inUse;
  };
  using List = std::vector<Entry>;

  static constexpr int kReductionLevels = 7;
  // Reduction levels 1 to 4 are drawn into; 5 to 7 only read.
  static constexpr int kLastTargetReductionLevel = 4;

  RenderTargetPool();
  ~RenderTargetPool() override;
  RenderTargetPool(const RenderTargetPool&) = delete;
  RenderTargetPool& operator=(const RenderTargetPool&) = delete;

  static RenderTargetPool* Instance();

  // The start-up creation of every block. The sizes come from the graphics
  // manager (its start options).
  void CreateTargets(const Sizes& sizes);
  // First-fit: the first free entry of exactly that size and format.
  PoolTarget* Acquire(List& list, std::uint32_t width, std::uint32_t height, std::uint32_t format);
  // Marks every entry of the list that holds the target as free.
  void Release(List& list, const PoolTarget* target);
  // Forgets the lists and destroys every block; targets still held are gone.
  void ReleaseAll();

  List& GetMultisampleTargets() { return multisampleTargets_; }
  List& GetCompositionTargets() { return compositionTargets_; }
  const std::vector<BlockEntry>& GetShadowBlocks() const { return shadowBlocks_; }
  std::size_t GetBlockCount() const { return blocks_.size(); }
  std::uint32_t GetBlockMask() const { return blockMask_; }

  // One halving rounded up, as the reduction levels are made.
  static std::uint32_t HalveUp(std::uint32_t value) { return value / 2 + (value & 1); }

 private:
  Dw::RenderInterface::TextureGroup* MakeBlock(std::uint32_t count, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t usage, std::uint32_t format, List& list,
                                               bool registered);

  std::vector<BlockEntry> shadowBlocks_;
  List multisampleTargets_;
  List compositionTargets_;
  std::vector<Dw::RenderInterface::TextureGroup*> blocks_;
  std::uint32_t blockMask_ = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
