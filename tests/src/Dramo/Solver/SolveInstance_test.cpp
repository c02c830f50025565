#include "src/Dramo/Solver/SolveInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/Kernel/Sync.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {
namespace {

// Records which handler each message reached: the handler's own number
// (1 for Quit, k - 1 for kind k from 3 on).
class RecordingInstance final : public SolveInstance {
 public:
  RecordingInstance(Solver::ScratchArena& arena, std::atomic<std::int32_t>* pending, Platform::HANDLE done,
                    std::initializer_list<std::uint16_t> kinds)
      : SolveInstance(arena, 3, pending, done) {
    for (std::uint16_t kind : kinds) Bind(kind);
  }
  std::vector<int> reached;

  void Quit(const Solver::SolveMessage&) override { reached.push_back(1); }
  void OnKind3(const Solver::SolveMessage&) override { reached.push_back(2); }
  void UpdateBodyRange(const Solver::SolveMessage&) override { reached.push_back(3); }
  void UpdateShapeRange(const Solver::SolveMessage&) override { reached.push_back(4); }
  void OnKind6(const Solver::SolveMessage&) override { reached.push_back(5); }
  void BroadPhaseRange(const Solver::SolveMessage&) override { reached.push_back(6); }
  void CollidePrimitiveRange(const Solver::SolveMessage&) override { reached.push_back(7); }
  void CollideConvexRange(const Solver::SolveMessage&) override { reached.push_back(8); }
  void CollideConcaveRange(const Solver::SolveMessage&) override { reached.push_back(9); }
  void OnKind11(const Solver::SolveMessage&) override { reached.push_back(10); }
  void OnKind12(const Solver::SolveMessage&) override { reached.push_back(11); }
  void OnKind13(const Solver::SolveMessage&) override { reached.push_back(12); }
  void OnKind14(const Solver::SolveMessage&) override { reached.push_back(13); }
  void UpdateSleepCounters(const Solver::SolveMessage&) override { reached.push_back(14); }
  void OnKind16(const Solver::SolveMessage&) override { reached.push_back(15); }
  void RunRayQueries(const Solver::SolveMessage&) override { reached.push_back(16); }
};

struct Case {
  const char* name;
  std::initializer_list<std::uint16_t> bound;
  std::vector<std::uint16_t> posted;
  std::vector<int> reached;
};

// Every kind is consumed and counted as handled; only bound kinds reach a
// handler, kind 1 the first and kind k from 3 on the (k - 1)-th; kinds 0 and
// 2 and kinds past 17 never do.
TEST(SolveInstance, TheHandlerTableRoutesKindsToTheirHandlers) {
  const Case cases[] = {
      {"all bound",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"none bound", {}, {1, 4, 7, 17}, {}},
      {"a worker's kinds", {1, 4, 5, 7, 17}, {17, 3, 7, 6, 5, 4, 1}, {16, 6, 4, 3, 1}},
      {"unknown kinds", {1, 4}, {18, 0xFFFF, 0x8004, 4}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alignas(16) unsigned char memory[256];
    Solver::ScratchArena arena(memory, sizeof memory);
    std::atomic<std::int32_t> pending{0};
    const Platform::HANDLE done = Platform::CreateSemaphore(0, 1);
    ASSERT_NE(done, nullptr);
    {
      RecordingInstance instance(arena, &pending, done, c.bound);
      Solver::MessagePort parent(-1, nullptr, nullptr, &pending, done);
      parent.Connect(3, &instance.Port().Queue());
      for (std::uint16_t kind : c.posted) ASSERT_TRUE(parent.Post(3, {kind, 0, 0, 0, 0}));
      for (std::size_t i = 0; i < c.posted.size(); ++i) instance.Port().DispatchOne();
      parent.WaitAll();
      EXPECT_EQ(pending.load(), 0);
      EXPECT_EQ(instance.reached, c.reached);
      EXPECT_EQ(instance.Index(), 3);
    }
    Platform::CloseHandle(done);
  }
}

TEST(SolveInstance, CopyParametersTakesTheWholeRecord) {
  alignas(16) unsigned char memory[64];
  Solver::ScratchArena arena(memory, sizeof memory);
  RecordingInstance instance(arena, nullptr, nullptr, {});
  SolveParameters p{};
  p.gravity = Vector{0, -9.80665f, 0, 0};
  p.firstLeaf = 17;
  p.seconds = 1.0f / 60.0f;
  p.contactsPerWorker = 256;
  p.shapeCount = 9;
  p.bodyCount = 4;
  instance.CopyParameters(p);
  EXPECT_EQ(instance.Parameters().gravity.y, p.gravity.y);
  EXPECT_EQ(instance.Parameters().firstLeaf, 17);
  EXPECT_EQ(instance.Parameters().seconds, p.seconds);
  EXPECT_EQ(instance.Parameters().contactsPerWorker, 256);
  EXPECT_EQ(instance.Parameters().shapeCount, 9);
  EXPECT_EQ(instance.Parameters().bodyCount, 4);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
