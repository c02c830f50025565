#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../MessageCapture.h"
#include "platform/Kernel/Time.h"
#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo {
namespace {

using Base::BaseArray;
using Testing::MessageCapture;

// Counts blocks and can be told to refuse.
class CountingAllocator : public Base::Memory::IMemoryAllocator {
 public:
  void* Allocate(std::size_t size) override { return AllocateAligned(16, size); }
  void* AllocateAligned(std::size_t alignment, std::size_t size) override {
    if (refuse) return nullptr;
    ++allocations;
    void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    live.insert(block);
    return block;
  }
  void Free(void* memory) override {
    EXPECT_EQ(live.erase(memory), 1u);
    std::free(memory);
  }
  std::set<void*> live;
  int allocations = 0;
  bool refuse = false;
};

class WithAllocator : public ::testing::Test {
 protected:
  void SetUp() override { SetMemoryAllocator(&allocator); }
  void TearDown() override { SetMemoryAllocator(nullptr); }
  CountingAllocator allocator;
};

TEST_F(WithAllocator, ReserveGrowsOnlyWhenAsked) {
  BaseArray<int> array;
  EXPECT_TRUE(array.Reserve(0));
  EXPECT_EQ(allocator.allocations, 0);
  EXPECT_TRUE(array.Reserve(10));
  EXPECT_TRUE(array.Reserve(5));
  EXPECT_EQ(array.Capacity(), 10u);
  EXPECT_EQ(allocator.allocations, 1);
}

TEST_F(WithAllocator, InsertGrowsByHalfOrToWhatIsNeeded) {
  struct Case {
    std::size_t capacity;
    std::size_t insert;
    std::size_t expected;
  };
  const Case cases[] = {{4, 1, 6}, {1, 1, 2}, {0, 1, 1}, {4, 7, 11}, {10, 1, 15}};
  for (const Case& c : cases) {
    BaseArray<int> array;
    array.Reserve(c.capacity);
    array.Resize(c.capacity, 7);
    ASSERT_TRUE(array.Insert(0, c.insert, 3));
    EXPECT_EQ(array.Capacity(), c.expected) << c.capacity << " + " << c.insert;
    EXPECT_EQ(array[0], 3);
    EXPECT_EQ(array[array.Size() - 1], c.capacity ? 7 : 3);
  }
}

TEST_F(WithAllocator, ABorrowedBufferIsNeverFreed) {
  int buffer[4] = {1, 2, 3, 4};
  {
    BaseArray<int> array;
    array.Borrow(buffer, 4, 4);
    EXPECT_EQ(array.Size(), 4u);
    array.Release();
    EXPECT_EQ(array.Size(), 0u);
    EXPECT_FALSE(array.IsBorrowed());
    array.Borrow(buffer, 2, 4);
  }
  EXPECT_EQ(buffer[3], 4);
  EXPECT_TRUE(allocator.live.empty());
}

TEST_F(WithAllocator, AFailedGrowthIsReportedAndChangesNothing) {
  MessageCapture capture;
  BaseArray<int> array;
  array.PushBack(1);
  array.PushBack(2);
  const int* before = array.Begin();
  allocator.refuse = true;
  EXPECT_FALSE(array.Insert(1, 100, 9));
  EXPECT_FALSE(array.Reserve(50));
  EXPECT_EQ(array.Size(), 2u);
  EXPECT_EQ(array.Begin(), before);
  EXPECT_EQ(array[1], 2);
  ASSERT_EQ(capture.calls.size(), 6u);
  EXPECT_EQ(capture.calls[0].level, 1);
  allocator.refuse = false;
}

TEST_F(WithAllocator, ArraysReservedInAPlacementBlockAreBorrowed) {
  alignas(16) static unsigned char storage[1024];
  Memory::PhysicsArena arena(nullptr);
  arena.Serve(storage, sizeof(storage));
  Memory::SetActivePhysicsArena(&arena);
  Memory::SetPhysicsEngineRunning(true);
  SetMemoryAllocator(Memory::InstallPhysicsAllocator(nullptr, nullptr));
  {
    BaseArray<int> array;
    ASSERT_TRUE(array.Reserve(8));
    EXPECT_TRUE(array.IsBorrowed());
    EXPECT_GE(reinterpret_cast<unsigned char*>(array.Begin()), storage);
    EXPECT_LT(reinterpret_cast<unsigned char*>(array.Begin()), storage + sizeof(storage));
  }
  Memory::SetActivePhysicsArena(nullptr);
  Memory::SetPhysicsEngineRunning(false);
  SetMemoryAllocator(&allocator);
}

TEST_F(WithAllocator, LibraryObjectsComeFromTheInstalledAllocator) {
  struct Object : Base::Memory::Allocatable {
    int value = 5;
  };
  auto* object = new Object();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(allocator.allocations, 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
  delete object;
  EXPECT_TRUE(allocator.live.empty());
  allocator.refuse = true;
  EXPECT_EQ(new Object(), nullptr) << "a failed allocation yields null and skips construction";
  allocator.refuse = false;
}

// A build measured into a placement block, then served from one block of the
// measured size: the same requests fit exactly, the block's objects free
// nothing when deleted, a request past the end is refused, and a measuring
// pass says nothing.
TEST_F(WithAllocator, APlacementBlockIsMeasuredThenServes) {
  struct Object : Base::Memory::Allocatable {
    double values[5] = {};
  };
  auto build = [](std::vector<Object*>& out, BaseArray<int>& array) {
    for (int i = 0; i < 3; ++i) out.push_back(new Object());
    array.Reserve(40);
  };
  Base::Memory::PlacementBlock measure;
  std::vector<Object*> measured;
  BaseArray<int> measuredArray;
  {
    Base::Memory::PlacementScope scope(measure);
    MessageCapture messages;
    Base::Misc::ReportError("a measuring pass says nothing");
    EXPECT_TRUE(messages.calls.empty());
    build(measured, measuredArray);
  }
  EXPECT_EQ(allocator.allocations, 4) << "measuring allocates as usual";
  EXPECT_FALSE(measuredArray.IsBorrowed());
  for (Object* o : measured) delete o;
  measuredArray.Release();
  EXPECT_TRUE(allocator.live.empty());
  ASSERT_GT(measure.Measured(), 3 * sizeof(Object) + 40 * sizeof(int));

  std::vector<unsigned char> storage(measure.Measured() + 16);
  auto* start = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 15) &
                                                 ~std::uintptr_t{15});
  Base::Memory::PlacementBlock block(start, measure.Measured());
  std::vector<Object*> served;
  BaseArray<int> servedArray;
  {
    Base::Memory::PlacementScope scope(block);
    build(served, servedArray);
    EXPECT_FALSE(block.Refused());
    EXPECT_EQ(block.Measured(), measure.Measured());
    EXPECT_EQ(new Object(), nullptr) << "no room left";
    EXPECT_TRUE(block.Refused());
  }
  EXPECT_EQ(allocator.allocations, 4) << "serving takes nothing from the allocator";
  EXPECT_TRUE(servedArray.IsBorrowed());
  for (Object* o : served) {
    EXPECT_GE(reinterpret_cast<unsigned char*>(o), start);
    EXPECT_LT(reinterpret_cast<unsigned char*>(o), start + measure.Measured());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o) % 16, 0u);
    delete o;  // the destructor runs, the block keeps its memory
  }
  servedArray.Release();
  EXPECT_TRUE(allocator.live.empty());
  EXPECT_EQ(Base::Memory::CurrentPlacementBlock(), nullptr);
}

TEST(Messages, NothingWithoutAHandler) {
  Base::Misc::ReportMessage("a");
  Base::Misc::ReportError("b");
  Base::Misc::ReportFatalError("c");
  SUCCEED();
}

TEST(Messages, ThreeOutputsPerReportAtItsLevel) {
  struct Case {
    const char* name;
    void (*report)();
    const char* prefix;
    std::int32_t level;
  };
  const Case cases[] = {
      {"ReportMessage", [] { Base::Misc::ReportMessage("n=%d\n", 4); }, "ZirivedORU: ", 0},
      {"PrintMessageResult", [] { Base::Misc::PrintMessageResult("n=%d\n", 4); }, "ZirivedORU: ", 0},
      {"ReportError", [] { Base::Misc::ReportError("n=%d\n", 4); }, "ZirivedORU: ", 1},
      {"PrintMessage", [] { Base::Misc::PrintMessage("n=%d\n", 4); }, "ZirivedORU: ", 1},
      {"ReportFatalError", [] { Base::Misc::ReportFatalError("n=%d\n", 4); }, "ZirivedORU: error: !", 2},
      {"PrintError", [] { Base::Misc::PrintError("n=%d\n", 4); }, "ZirivedORU: error: !", 2},
  };
  for (const Case& c : cases) {
    MessageCapture capture;
    c.report();
    ASSERT_EQ(capture.calls.size(), 3u) << c.name;
    EXPECT_EQ(capture.calls[0].text, c.prefix) << c.name;
    EXPECT_EQ(capture.calls[1].text, "n=4\n") << c.name;
    EXPECT_EQ(capture.calls[2].text, "\n") << c.name;
    for (const auto& call : capture.calls) EXPECT_EQ(call.level, c.level) << c.name;
  }
}

TEST(Messages, LongTextsAreCutAt511Characters) {
  MessageCapture capture;
  const std::string text(700, 'x');
  Base::Misc::ReportMessage("%s", text.c_str());
  EXPECT_EQ(capture.calls[1].text.size(), 511u);
}

TEST(Messages, AssertionsGoOnWithOrWithoutAHook) {
  MessageCapture capture;
  Base::Misc::PhysicsAssert(nullptr, "file.cpp(12): x > 0: broken");
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].level, 2);
  static const void* seen = nullptr;
  const Base::Misc::AssertionHook previous = Base::Misc::GetAssertionHook();
  Base::Misc::SetAssertionHook(
      [](std::int32_t, std::int32_t, const void* object, const char*) { seen = object; });
  int marker = 0;
  Base::Misc::Assert(&marker, "text");
  EXPECT_EQ(seen, &marker);
  Base::Misc::SetAssertionHook(nullptr);
  Base::Misc::PhysicsAssert(nullptr, "ignored");
  Base::Misc::SetAssertionHook(previous);
  EXPECT_EQ(capture.calls.size(), 1u);
}

TEST(Globals, TheFirstInitialisationWinsAndEveryCallCounts) {
  const std::int32_t start = GetPhysicsInitializationCount();
  PhysicsSettings on;
  InitPhysicsSettings(on);
  EXPECT_EQ(on.tasksEnabled, 1);
  PhysicsSettings off = on;
  off.tasksEnabled = 0;
  InitializePhysics(start == 0 ? off : on);
  InitializePhysics(on);
  EXPECT_EQ(GetPhysicsInitializationCount(), start + 2);
  if (start == 0) EXPECT_FALSE(ArePhysicsTasksEnabled());
  FinalizePhysics();
  FinalizePhysics();
  EXPECT_EQ(GetPhysicsInitializationCount(), start);
  EXPECT_EQ(GetPhysicsLibraryVersion(), 262);
}

TEST(Globals, RandomDrawsStayBelowTheirBound) {
  SeedPhysicsRandom(86);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t r = PhysicsRandom(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    first.push_back(r);
  }
  EXPECT_EQ(PhysicsRandom(0), 0);
  SeedPhysicsRandom(86);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(PhysicsRandom(10), first[static_cast<std::size_t>(i)]);
  std::set<std::int32_t> values(first.begin(), first.end());
  EXPECT_EQ(values.size(), 10u);
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t r = NextPhysicsRandom15();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
  EXPECT_EQ(RandomBelow(1), 0);
}

TEST(Globals, TheClockWithAndWithoutACounter) {
  Platform::ManualClock clock;
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  clock.SetFrequency(0);
  EXPECT_EQ(GetPhysicsMicroseconds(), 0) << "no counter: no time, no division by zero";
  clock.SetFrequency(10'000'000);
  clock.SetCounter(25'000'005);
  EXPECT_EQ(GetPhysicsMicroseconds(), 2'500'000);
  EXPECT_EQ(GetTimerMicroseconds(), 2'500'000);
  clock.SetCounter(std::int64_t{1} << 60);
  EXPECT_GT(GetPhysicsMicroseconds(), 0) << "no overflow for a large counter";
  Platform::SetClockSource(previous);
}

TEST(Globals, TheDebugRendererCanBeRemoved) {
  EXPECT_EQ(GetDebugRenderer(), nullptr);
  EXPECT_EQ(GetPhysicsDebugRenderer(), nullptr);
  EXPECT_NE(GetMemoryAllocator(), nullptr);
}

// Records lines and texts.
class LineRenderer : public Base::Misc::IDebugRenderable {
 public:
  void SetColour(float, float, float, float) override {}
  void SetDepthTest(bool) override {}
  void SetLit(bool) override {}
  void DrawOrientedBox(const Matrix&, const Vector&) override {}
  void DrawPlane(const Vector&, float) override {}
  void DrawLine(const Matrix&, const Vector& a, const Vector& b) override { lines.push_back({a, b}); }
  void DrawSphere(const Matrix&, float) override {}
  void DrawCapsule(const Vector&, const Vector&, float) override {}
  void DrawCapsule(const Matrix&, float, float) override {}
  void DrawCylinder(const Matrix&, float, float) override {}
  void DrawBox(const Matrix&, const Vector&) override {}
  void DrawTriangleMesh(const Matrix&, const Vector*, std::uint32_t, const std::uint32_t*,
                        std::uint32_t) override {}
  void DrawArrow(const Vector&, const Vector&) override {}
  void DrawText(const Vector& p, const char* text) override { texts.push_back({p, text}); }
  void DrawText(float, float, const char*) override {}
  void DrawScreenLine(float, float, float, float) override {}
  void DrawScreenRectangle(float, float, float, float, bool) override {}

  std::vector<std::pair<Vector, Vector>> lines;
  std::vector<std::pair<Vector, std::string>> texts;
};

TEST(DebugDrawing, AnArcFanOfNoSpanIsOneSegment) {
  LineRenderer renderer;
  Math::Matrix m{};
  m.SetIdentity();
  const Math::Vector u{1, 0, 0, 0}, v{0, 1, 0, 0};
  Base::Misc::DrawArcFan(renderer, m, 0.5f, 0.5f, 1.0f, 1.0f, u, v, 4);
  // Origin to the point, the one segment, back to the origin.
  ASSERT_EQ(renderer.lines.size(), 3u);
  EXPECT_EQ(renderer.lines[0].first.x, 0.0f);
  EXPECT_NEAR(renderer.lines[0].second.x, std::cos(0.5f), 1e-6f);
  renderer.lines.clear();
  Base::Misc::DrawArcFan(renderer, m, 0.0f, 3.1415927f, 1.0f, 2.0f, u, v, 4);
  EXPECT_EQ(renderer.lines.size(), 11u) << "1 + 4 x 2 segments, plus the two radii";
  EXPECT_NEAR(renderer.lines[9].second.x, -2.0f, 1e-5f);
}

TEST(DebugDrawing, JointLimitsAreLabelledInDegrees) {
  LineRenderer renderer;
  Math::Matrix joint{};
  joint.SetIdentity();
  Base::Misc::DrawJointLimits(renderer, joint, 1.0f, -0.5f, 1.5707964f, 0.25f, -0.25f);
  ASSERT_EQ(renderer.texts.size(), 4u);
  EXPECT_EQ(renderer.texts[0].second, "R:90.00");
  EXPECT_EQ(renderer.texts[1].second, "L:-28.65");
  EXPECT_NEAR(renderer.texts[0].first.x, 1.0f, 1e-5f);
  EXPECT_NEAR(renderer.texts[0].first.z, 1.0f, 1e-5f);
  EXPECT_EQ(renderer.lines.size(), 4u + 16u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo
