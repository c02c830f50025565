#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "src/Memory/MemorySpace.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Vfx/Common/Memory/EngineAllocator.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tests/src/Vfx/Common/MemoryObjects/TestHeap.h"

namespace VfxTestHeap = YORB::Ulka::Engine::Vfx::Common::MemoryObjects::VfxTestHeap;

namespace {

namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;
namespace EM = YORB::Ulka::Engine::Memory;

// The memory start-up installs the engine's callbacks: category 14 comes from
// its own slot (the global space until something binds it), every other
// category from the effects space, which start-up binds to "DefaultSpace".
TEST(VfxEngineAllocator, StartUpInstallsCallbacksOverTheEngineSpaces) {
  VM::RegisterEngineEffectsAllocator();
  const std::uint32_t installs = VM::GetVfxAllocatorInstallCount();
  ASSERT_TRUE(EM::MemoryStartUp()) << EM::MemoryStartUpError();
  EXPECT_EQ(VM::GetVfxAllocatorInstallCount(), installs + 1);

  void* effect = VM::VfxAllocate(48, VM::kVfxCategoryVek, 16, "test", __FILE__, __LINE__);
  void* intermediate = VM::VfxAllocate(48, VM::kVfxCategoryIntermediateResource);
  void* wide = VM::VfxAllocate(10, VM::kVfxCategoryApplicationFirst, 64);
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(intermediate, nullptr);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(EM::MemorySpace::OwnerOf(effect), EM::GetDefaultSpace());
  EXPECT_EQ(EM::MemorySpace::OwnerOf(effect), EM::GetEffectsSpaceHolder().Get());
  EXPECT_EQ(EM::MemorySpace::OwnerOf(intermediate), EM::GetGlobalSpace());
  EXPECT_EQ(EM::MemorySpace::OwnerOf(intermediate), VM::GetIntermediateResourceSpace());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
  std::memset(effect, 1, 48);
  VM::VfxFree(effect);
  VM::VfxFree(intermediate);
  VM::VfxFree(wide);
  VM::VfxFree(nullptr);

  // Statistics: the engine's size callback knows no sizes.
  VM::VfxStartMemoryStatistics();
  VM::VfxFree(VM::VfxAllocate(10, VM::kVfxCategoryVek));
  const VM::VfxMemoryStatistics* statistics = VM::VfxStopMemoryStatistics();
  EXPECT_EQ(statistics->liveBytes, 16u);
  EXPECT_EQ(statistics->unknownSizeFrees, 1u);

  EM::MemoryShutdown();
  EM::SetEffectsAllocatorInstaller(nullptr);
  VM::GetIntermediateResourceSpace(nullptr);
  VfxTestHeap::Install();
}

}  // namespace
