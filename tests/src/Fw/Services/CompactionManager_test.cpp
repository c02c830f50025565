#include "src/Fw/Services/CompactionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Common/TaskManager.h"
#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/RelocatableSpaces.h"
#include "src/Memory/SeparateHeapSpace.h"

namespace {

using YORB::Ulka::Engine::Common::TaskManager;
using YORB::Ulka::Engine::Fw::Framework::Memory::CompactionManager;
using namespace YORB::Ulka::Engine::Memory;
using namespace YORB::Ulka::Engine::Memory::Alternative;

using Log = std::vector<std::string>;

// A space that only logs what is asked of it.
class LoggingSpace : public ISpace {
 public:
  LoggingSpace(const char* name, Log* log) : name_(name), log_(log) {}
  void* Self() override { return this; }
  RelocatableKind Kind() const override { return RelocatableKind::kSeparateHeap; }
  IHandle* Allocate(std::size_t, std::uint32_t, const char*) override { return nullptr; }
  void Free(IHandle*) override {}
  void Compact() override { Add("Compact"); }
  void NotifyMovable() override {}
  void CompactBothWays() override { Add("CompactBothWays"); }
  std::size_t RegionSize() const override { return 0; }
  void* RegionMemory() const override { return nullptr; }
  const char* Name() const override { return name_; }
  void Lock() override { Add("Lock"); }
  void Unlock() override { Add("Unlock"); }
  bool IsCompacting() const override { return false; }
  void SetHooks(AllocationHook, FreeHook) override {}
  IDebugSpace* DebugView() override { return nullptr; }

 private:
  void Add(const char* what) { log_->push_back(std::string(what) + " " + name_); }
  const char* name_;
  Log* log_;
};

class CompactionManagerTest : public ::testing::Test {
 protected:
  TaskManager tasks_{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  Log log_;
  LoggingSpace a_{"A", &log_};
  LoggingSpace b_{"B", &log_};

  void Frame() {
    std::int64_t elapsed = 10010;
    tasks_.RunRange(0, 549, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
  }
};

TEST_F(CompactionManagerTest, IsTheProcessWideInstanceWithItsIntervalTask) {
  EXPECT_EQ(CompactionManager::Instance(), nullptr);
  {
    CompactionManager manager;
    EXPECT_EQ(CompactionManager::Instance(), &manager);
    EXPECT_EQ(manager.Task().GetPriority(), 512);
    EXPECT_STREQ(manager.Task().GetName(), "INTERVAL_COMPACTION_MANAGER");
    EXPECT_EQ(manager.Task().GetSubList(), 0);
    EXPECT_FALSE(manager.Task().IsLinked());
    ASSERT_TRUE(manager.LinkTask());
    EXPECT_TRUE(manager.Task().IsLinked());
  }
  EXPECT_EQ(CompactionManager::Instance(), nullptr);
  Frame();  // the destroyed manager's task is no longer linked
}

TEST_F(CompactionManagerTest, WithoutSpacesTheTaskDoesNothing) {
  CompactionManager manager;
  manager.LinkTask();
  Frame();
  EXPECT_TRUE(log_.empty());
}

TEST_F(CompactionManagerTest, LocksAllThenCompactsEachThenUnlocksAll) {
  CompactionManager manager;
  manager.Register(&a_);
  manager.Register(&b_);
  manager.Register(nullptr);
  EXPECT_EQ(manager.SpaceCount(), 2u);
  manager.LinkTask();
  Frame();
  EXPECT_EQ(log_, (Log{"Lock A", "Lock B", "Compact A", "Compact B", "Unlock A", "Unlock B"}));
  log_.clear();
  manager.SetBothWays(true);
  Frame();
  EXPECT_EQ(log_,
            (Log{"Lock A", "Lock B", "CompactBothWays A", "CompactBothWays B", "Unlock A", "Unlock B"}));
  // Linking again clears the two-way setting.
  manager.LinkTask();
  EXPECT_FALSE(manager.BothWays());
  manager.UnlinkTask();
  log_.clear();
  Frame();
  EXPECT_TRUE(log_.empty());
}

TEST_F(CompactionManagerTest, ASpaceRegisteredTwiceIsHandledTwiceAndUnregisteredOnceAtATime) {
  CompactionManager manager;
  manager.Register(&a_);
  manager.Register(&b_);
  manager.Register(&a_);
  manager.Run();
  EXPECT_EQ(log_, (Log{"Lock A", "Lock B", "Lock A", "Compact A", "Compact B", "Compact A", "Unlock A",
                       "Unlock B", "Unlock A"}));
  manager.Unregister(&a_);  // the first occurrence
  ASSERT_EQ(manager.SpaceCount(), 2u);
  EXPECT_EQ(manager.SpaceAt(0), &b_);
  EXPECT_EQ(manager.SpaceAt(1), &a_);
  LoggingSpace absent("C", &log_);
  manager.Unregister(&absent);
  manager.Unregister(nullptr);
  EXPECT_EQ(manager.SpaceCount(), 2u);
}

TEST_F(CompactionManagerTest, CompactsARealSeparateHeapEveryFrame) {
  struct Deleter {
    void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
  };
  std::unique_ptr<MemorySpace, Deleter> parent(
      MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  FixedAllocatorCompound descriptors(parent.get(), DescriptorElementSize(), 64 * DescriptorElementSize());
  FixedAllocatorCompound links(parent.get(), LinkElementSize(), 64 * LinkElementSize());
  SeparateHeapSpace* space =
      SeparateHeapSpace::Create(4096, nullptr, parent.get(), &descriptors, &links, "ManagedSpace");
  IHandle* first = space->Allocate(100, 16, nullptr);
  IHandle* second = space->Allocate(100, 16, nullptr);
  const auto start = reinterpret_cast<std::uintptr_t>(space->RegionMemory());
  space->Free(first);
  CompactionManager manager;
  manager.Register(space);
  manager.LinkTask();
  Frame();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second->Address()), start);
  space->Free(second);
  manager.Unregister(space);
  SeparateHeapSpace::Destroy(space);
}

}  // namespace
