#include "src/Util/Cut/CutScenePlayerControl.h"

#include "src/Util/Cut/SwitchResource.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

constexpr std::size_t kCharacterColourBlockSize = 16;
constexpr std::size_t kShadowBlockSize = 96;
constexpr std::size_t kShadowDirectionBlockSize = 16;
constexpr std::size_t kGroupBBlockSize = 36;
constexpr std::size_t kGroupCBlockSize = 32;
constexpr std::size_t kLightCountSize = 4;

}  // namespace

CutScenePlayerControl::~CutScenePlayerControl() {
  delete switchResources_;
}

void CutScenePlayerControl::SetSwitchResourceContainer(SwitchResourceContainer* container) {
  if (container == switchResources_) return;
  delete switchResources_;
  switchResources_ = container;
}

std::size_t CutScenePlayerControl::RequiredBlockSize(std::uint32_t kind, const std::uint8_t* block,
                                                     std::size_t size) {
  switch (kind) {
    case kCharacterColourKind:
      return kCharacterColourBlockSize;
    case kShadowKind:
      return kShadowBlockSize;
    case kShadowDirectionKind:
      return kShadowDirectionBlockSize;
    case kGroupBKind:
      return kGroupBBlockSize;
    case kGroupCKind:
      return kGroupCBlockSize;
    case kSceneLightsKind: {
      if (block == nullptr || size < kLightCountSize) return kLightCountSize;
      const std::uint64_t count =
          static_cast<std::uint64_t>(block[0]) | (static_cast<std::uint64_t>(block[1]) << 8) |
          (static_cast<std::uint64_t>(block[2]) << 16) | (static_cast<std::uint64_t>(block[3]) << 24);
      return static_cast<std::size_t>(kLightCountSize + count * kLightRecordSize);
    }
    default:
      return 0;
  }
}

bool CutScenePlayerControl::SetParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                         std::size_t size) {
  const std::size_t required = RequiredBlockSize(kind, block, size);
  if (required == 0) {
    if (parameterHook_ != nullptr) parameterHook_(world, kind, block, size);
    return parameterHook_ != nullptr;
  }
  if (block == nullptr || size < required) return false;
  ApplyParameter(world, kind, block, size);
  return true;
}

void CutScenePlayerControl::ApplyParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                           std::size_t size) {
  (void)world;
  (void)kind;
  (void)block;
  (void)size;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
