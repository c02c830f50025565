#include "src/Memory/MemoryStartUp.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/Memory/CategoryStatistics.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/PhysicsMemoryAllocator.h"
#include "src/Memory/RelocatableSpaces.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Memory/SystemHeap.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;
using Alternative::FixedAllocatorCompound;
using Alternative::ISpace;

// Stand-ins for relocatable spaces: start-up only passes their pointers on.
struct FakeSpace {
  std::string name;
  std::string how;
  ISpace* backing = nullptr;
  AllocationHook allocationHook = nullptr;
  FreeHook freeHook = nullptr;
};

struct Log {
  static inline std::vector<std::string> events;
  static inline FakeSpace spaces[16];
  static inline int used = 0;
  static inline MemorySpace* parent = nullptr;
  static inline std::vector<void*> raw;  // system-heap memory of a space destroyed with live blocks

  static ISpace* Make(const char* name, const std::string& how, ISpace* backing = nullptr) {
    FakeSpace& space = spaces[used++];
    space = FakeSpace{name, how, backing, nullptr, nullptr};
    events.push_back(std::string("create ") + name + " " + how);
    return reinterpret_cast<ISpace*>(&space);
  }
  static FakeSpace* Of(ISpace* space) { return reinterpret_cast<FakeSpace*>(space); }
  static void Reset() {
    events.clear();
    used = 0;
    raw.clear();
  }
};

const RelocatableSpaceFactory kFactory = {
    96,
    32,
    [](const char* name) { return Log::Make(name, "system"); },
    [](std::size_t size, void*, MemorySpace* parent, FixedAllocatorCompound* d, FixedAllocatorCompound* l,
       const char* name) {
      Log::parent = parent;
      return Log::Make(name, "separate " + std::to_string(size) + (d && l ? " pools" : ""));
    },
    [](ISpace* backing, MemorySpace*, FixedAllocatorCompound*, FixedAllocatorCompound*, const char* name) {
      return Log::Make(name, "removable", backing);
    },
    [](MemorySpace*, FixedAllocatorCompound*, FixedAllocatorCompound*, const char* name) {
      return Log::Make(name, "receivable");
    },
    [](MemorySpace*, FixedAllocatorCompound*, FixedAllocatorCompound*, const char* name) {
      return Log::Make(name, "detachable");
    },
    [](ISpace* space) { Log::events.push_back("destroy " + Log::Of(space)->name); },
    [](ISpace* space, AllocationHook allocation, FreeHook free) {
      Log::Of(space)->allocationHook = allocation;
      Log::Of(space)->freeHook = free;
    },
};

class StartUpFixture : public ::testing::Test {
 protected:
  void SetUp() override { Log::Reset(); }
  void TearDown() override {
    MemoryShutdown();
    // Back to the program's own factory and binder, which a fresh process
    // starts with, so that no test sees what an earlier one installed.
    Alternative::InstallRelocatableSpaces();
    SetLayoutManagerBinder(&YORB::Ulka::Engine::Lay::Parvel::BindLayoutMemoryManager);
    SetEffectsAllocatorInstaller(nullptr);
    for (ConfiguredSpace s :
         {ConfiguredSpace::kDefault, ConfiguredSpace::kApplication, ConfiguredSpace::kDebug}) {
      SetReadyMadeSpace(s, nullptr);
      SetSpaceConfiguration(s, 0, nullptr);
    }
    for (int i = 1; i <= 4; ++i) SetRawBlockSize(i, 0);
    SetLeakReportSink(nullptr, nullptr);
    for (void* p : Log::raw) std::free(p);
    Log::raw.clear();
  }
};

TEST_F(StartUpFixture, DefaultConfigurationCreatesAndBindsEverything) {
  ASSERT_TRUE(MemoryStartUp());
  EXPECT_TRUE(IsMemoryStarted());
  MemorySpace* def = GetDefaultSpace();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Kind(), 0);
  EXPECT_EQ(def->Name(), nullptr);  // named only when placed in caller memory
  EXPECT_EQ(MemorySpace::OwnerOf(def), GetGlobalSpace());
  ASSERT_NE(GetApplicationSpace(), nullptr);
  ASSERT_NE(GetDebugSpace(), nullptr);
  EXPECT_EQ(CurrentSpaceStack::Top(), def);
  EXPECT_EQ(CurrentSpaceStack::Depth(), 2);

  ASSERT_NE(GetDescriptorAllocator(), nullptr);
  EXPECT_EQ(GetDescriptorAllocator()->ElementCount(), 39321u);
  EXPECT_EQ(GetLinkAllocator()->ElementCount(), 52428u);
  EXPECT_EQ(MemorySpace::OwnerOf(GetLinkAllocator()->Memory()), def);
  // The program's own relocatable spaces are built unless a caller installs others.
  EXPECT_NE(GetManagedSpace(), nullptr);
  EXPECT_NE(GetRemovableSpace(), nullptr);
  EXPECT_NE(GetReceivableSpace(), nullptr);
  EXPECT_NE(GetDetachableSpace(), nullptr);

  EXPECT_TRUE(CategoryStatistics::IsEnabled());
  EXPECT_EQ(def->GetAllocationHook(), &CategoryStatistics::OnAllocate);
  EXPECT_EQ(GetDebugSpace()->GetFreeHook(), &CategoryStatistics::OnFree);

  for (int i = 0; i < kModuleSpaceRecordCount; ++i) {
    ModuleSpaceRecord& record = GetModuleSpaceRecord(i);
    EXPECT_EQ(record.main.Get(), def);
    EXPECT_EQ(record.second.Get(), def);
    EXPECT_EQ(record.debug.Get(), i == 11 ? def : GetDebugSpace());
  }
  EXPECT_EQ(GetEffectsSpaceHolder().Get(), def);
  EXPECT_EQ(GetLayoutSpaceHolder().Get(), def);
  EXPECT_EQ(GetPhysicsAllocator()->Space(), def);
  EXPECT_EQ(GetPhysicsAllocator()->SecondSpace(), def);

  MemoryShutdown();
  EXPECT_FALSE(IsMemoryStarted());
  EXPECT_EQ(GetDefaultSpace(), nullptr);
  EXPECT_EQ(CurrentSpaceStack::Top(), GetGlobalSpace());
  EXPECT_EQ(CurrentSpaceStack::Depth(), 1);
  EXPECT_FALSE(CategoryStatistics::IsEnabled());
  EXPECT_EQ(GetModuleSpaceRecord(0).main.Get(), GetGlobalSpace());
  // Code that names only a category keeps working.
  void* block = AllocateFromCurrentSpace(64, {16, "After.Shutdown"});
  EXPECT_EQ(MemorySpace::OwnerOf(block), GetGlobalSpace());
  FreeEngineBlock(block);
}

TEST_F(StartUpFixture, StartsAgainAfterShutdown) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(MemoryStartUp());
    EXPECT_EQ(GetDescriptorAllocator()->ElementCount(), 39321u);
    void* block = AllocateFromCurrentSpace(100, {16, "Round"});
    EXPECT_EQ(MemorySpace::OwnerOf(block), GetDefaultSpace());
    FreeEngineBlock(block);
    MemoryShutdown();
    EXPECT_EQ(CurrentSpaceStack::Depth(), 1);
  }
}

TEST_F(StartUpFixture, RelocatableSpacesComeThroughTheFactoryInOrder) {
  SetRelocatableSpaceFactory(&kFactory);
  SetSpaceConfiguration(ConfiguredSpace::kSound, 65536, nullptr);
  static std::vector<std::string> hooksSeen;
  hooksSeen.clear();
  SetLayoutManagerBinder([](MemorySpace* space, bool owns) {
    Log::events.push_back(std::string("layout ") + (space == GetDefaultSpace() ? "default" : "null") +
                          (owns ? " owned" : ""));
  });
  SetEffectsAllocatorInstaller([] { Log::events.push_back("effects"); });
  SetRawBlockSize(1, 4096);
  ASSERT_TRUE(MemoryStartUp());
  const std::vector<std::string> expectedStart = {
      "create ManagedSpace system",
      "create SoundSpace separate 65536 pools",
      "create AnimationSpace system",
      "create RemovableSpace removable",
      "create ReceivableSpace receivable",
      "create DetachableSpace detachable",
      "layout default",
      "effects",
  };
  EXPECT_EQ(Log::events, expectedStart);
  EXPECT_EQ(Log::parent, GetDefaultSpace());
  EXPECT_EQ(Log::Of(GetRemovableSpace())->backing, GetManagedSpace());
  EXPECT_EQ(GetDescriptorAllocator()->ElementSize(), 96u);
  EXPECT_EQ(GetLinkAllocator()->ElementSize(), 32u);
  for (ISpace* s : {GetManagedSpace(), GetSoundSpace(), GetAnimationSpace()}) {
    EXPECT_EQ(Log::Of(s)->allocationHook, &CategoryStatistics::OnAllocate) << Log::Of(s)->name;
  }
  EXPECT_EQ(GetModuleSpaceRecord(3).managed.Get(), GetManagedSpace());
  EXPECT_EQ(GetSoundSpaceHolder().Get(), GetSoundSpace());
  EXPECT_EQ(GetLayoutManagedSpaceHolder().Get(), GetManagedSpace());
  EXPECT_EQ(GetSpareManagedSpaceHolder().Get(), GetManagedSpace());
  void* raw = GetRawBlock(1);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(MemorySpace::OwnerOf(raw), GetDefaultSpace());
  EXPECT_EQ(GetRawBlock(2), nullptr);

  Log::events.clear();
  MemoryShutdown();
  const std::vector<std::string> expectedStop = {
      "layout null",
      "destroy DetachableSpace",
      "destroy ReceivableSpace",
      "destroy RemovableSpace",
      "destroy AnimationSpace",
      "destroy SoundSpace",
      "destroy ManagedSpace",
  };
  EXPECT_EQ(Log::events, expectedStop);
  EXPECT_EQ(GetSpaceConfiguration(ConfiguredSpace::kSound).size, 0u);  // cleared with its space
  EXPECT_EQ(Log::Of(reinterpret_cast<ISpace*>(&Log::spaces[0]))->allocationHook, nullptr);
  EXPECT_EQ(GetSoundSpaceHolder().Get(), nullptr);
}

TEST_F(StartUpFixture, StatisticsSwitchedOffAndOnReachEverySpace) {
  SetRelocatableSpaceFactory(&kFactory);
  SetSpaceConfiguration(ConfiguredSpace::kSound, 65536, nullptr);
  ASSERT_TRUE(MemoryStartUp());
  ISpace* video = Log::Make("VideoSpace", "system");
  RegisterVideoSpace(video);
  MemorySpace* extra = RegisterExtraSpace(16384, "ExtraSpace");
  ASSERT_NE(extra, nullptr);
  const std::vector<MemorySpace*> plain = {GetDefaultSpace(), GetApplicationSpace(), GetDebugSpace(), extra};
  const std::vector<ISpace*> relocatable = {GetManagedSpace(), GetSoundSpace(), GetAnimationSpace(), video};

  for (bool on : {false, true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    CategoryStatistics::Enable(on);
    EXPECT_EQ(CategoryStatistics::IsEnabled(), on);
    for (MemorySpace* space : plain) {
      EXPECT_EQ(space->GetAllocationHook(), on ? &CategoryStatistics::OnAllocate : nullptr);
      EXPECT_EQ(space->GetFreeHook(), on ? &CategoryStatistics::OnFree : nullptr);
    }
    for (ISpace* space : relocatable) {
      EXPECT_EQ(Log::Of(space)->allocationHook, on ? &CategoryStatistics::OnAllocate : nullptr)
          << Log::Of(space)->name;
      EXPECT_EQ(Log::Of(space)->freeHook, on ? &CategoryStatistics::OnFree : nullptr) << Log::Of(space)->name;
    }
  }
  // Switched off, an allocation in the extra space is not counted.
  CategoryStatistics::Reset();
  void* block = extra->Allocate(100, {16, "Test.ExtraWhileOff"});
  ASSERT_NE(block, nullptr);
  CategoryStatistics::Entry entry;
  EXPECT_FALSE(CategoryStatistics::Find("Test.ExtraWhileOff", &entry));
  FreeEngineBlock(block);
  RegisterVideoSpace(nullptr);
}

TEST_F(StartUpFixture, ConfiguredFixedRegionsAndReadyMadeSpaces) {
  alignas(16) static unsigned char applicationMemory[64 * 1024];
  SetSpaceConfiguration(ConfiguredSpace::kApplication, sizeof applicationMemory, applicationMemory);
  SetSpaceConfiguration(ConfiguredSpace::kDefault, 32 << 20, nullptr);
  MemorySpace* readyMade = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "ReadyDebug");
  SetReadyMadeSpace(ConfiguredSpace::kDebug, readyMade);
  ASSERT_TRUE(MemoryStartUp());
  EXPECT_EQ(GetDefaultSpace()->Kind(), 1);
  EXPECT_EQ(GetDefaultSpace()->Name(), nullptr);
  EXPECT_EQ(MemorySpace::OwnerOf(GetDefaultSpace()), GetGlobalSpace());
  EXPECT_EQ(static_cast<void*>(GetApplicationSpace()), static_cast<void*>(applicationMemory));
  EXPECT_STREQ(GetApplicationSpace()->Name(), "ApplicationSpace");
  EXPECT_EQ(GetDebugSpace(), readyMade);

  MemorySpace* extra = RegisterExtraSpace(16384, "ExtraSpace");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(MemorySpace::OwnerOf(extra), GetDefaultSpace());
  void* block = extra->Allocate(100, {16, "Extra"});
  EXPECT_EQ(MemorySpace::OwnerOf(block), extra);
  FreeEngineBlock(block);

  MemoryShutdown();
  // The ready-made space is used unchanged and survives.
  EXPECT_STREQ(readyMade->Name(), "ReadyDebug");
  void* stillWorks = readyMade->Allocate(10, {16, "x"});
  readyMade->Free(stillWorks);
  MemorySpace::Destroy(readyMade);
}

TEST_F(StartUpFixture, UnusableConfigurationFailsAndLeavesNothingBehind) {
  alignas(16) static unsigned char memory[4096];
  SetSpaceConfiguration(ConfiguredSpace::kApplication, 0, memory);  // memory without a size
  EXPECT_FALSE(MemoryStartUp());
  EXPECT_NE(std::string(MemoryStartUpError()).find("\"ApplicationSpace\""), std::string::npos);
  EXPECT_FALSE(IsMemoryStarted());
  EXPECT_EQ(GetDefaultSpace(), nullptr);
  EXPECT_EQ(GetDescriptorAllocator(), nullptr);
  EXPECT_EQ(CurrentSpaceStack::Top(), GetGlobalSpace());
}

// Captures the leak report of memory shutdown.
struct Captured {
  static inline std::string text;
  static void Sink(const char* line, void*) { text += line; }
};

TEST_F(StartUpFixture, ShutdownReportsTheBlocksLeftInItsSpaces) {
  Captured::text.clear();
  SetLeakReportSink(&Captured::Sink, nullptr);
  ASSERT_TRUE(MemoryStartUp());
  // The leaked block's raw memory is tracked so that the test can give it back.
  GetApplicationSpace()->SetSystemAllocator(
      [](std::size_t bytes, std::size_t alignment) {
        void* p = SystemHeap::DefaultRawAllocate(bytes, alignment);
        Log::raw.push_back(p);
        return p;
      },
      nullptr);
  void* leaked = GetApplicationSpace()->Allocate(200, {16, "Test.Leaked"});
  void* returned = GetApplicationSpace()->Allocate(300, {16, "Test.Returned"});
  FreeEngineBlock(returned);
  Log::raw.erase(Log::raw.begin() + 1);
  void* fromDefault = AllocateFromCurrentSpace(24, {16, "Test.Default"});
  FreeEngineBlock(fromDefault);
  MemoryShutdown();
  char line[128];
  std::snprintf(line, sizeof line, "Leak : 0x%08" PRIxPTR "        208 bytes : Tag Test.Leaked\n",
                reinterpret_cast<std::uintptr_t>(leaked));
  EXPECT_EQ(Captured::text, std::string("Ulka Memory Leak\n") + line);
}

}  // namespace
