#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::WorkSync::actor_work_sync_registry_test {

using Component::Lua::GameEngine::engine_fixture::EngineTest;
using Component::Lua::GameEngine::engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

class Worker : public TestControl {
 public:
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new Worker; }
};

// A writer whose value is there once the test says so; counts commits.
class Writer : public Component::Lua::GameEngine::SyncWriterInterface {
 public:
  void Receive(const std::uint8_t*, std::uint16_t,
               const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface*) override {}
  void SetPartial(std::uint32_t first, std::uint32_t second,
                  const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface*) override {
    partial = {first, second};
  }
  bool IsReady() override {
    ++asked;
    return ready;
  }
  void Flush() override { ++flushes; }
  bool ready = false;
  int asked = 0;
  int flushes = 0;
  std::pair<std::uint32_t, std::uint32_t> partial{~0u, ~0u};
};

class FakeSync : public ActorWorkSyncInterface {
 public:
  State GetState() const override { return state; }
  bool HasSyncedWork() const override { return synced; }
  void Start(Component::Lua::GameEngine::LuaGameEngine) override {
    state = synced ? State::kWaitingForInitialWork : State::kIdle;
  }
  void Request(Component::Lua::GameEngine::LuaGameEngine, const WorkUpdateRequest& r) override {
    requests.push_back(r.secondName.GetBuffer());
  }
  void Receive(Component::Lua::GameEngine::LuaGameEngine, std::span<const std::uint8_t> data) override {
    received += data.size();
  }
  State state = State::kCreated;
  bool synced = true;
  std::vector<std::string> requests;
  std::size_t received = 0;
};

class Maker : public ActorWorkSyncMaker {
 public:
  ActorWorkSyncInterface* Make(Component::Lua::GameEngine::LuaGameEngine,
                               Component::Lua::GameEngine::IndividualIndex, std::uint8_t mode) override {
    modes.push_back(mode);
    syncs.push_back(std::make_unique<FakeSync>());
    return syncs.back().get();
  }
  std::vector<std::uint8_t> modes;
  std::vector<std::unique_ptr<FakeSync>> syncs;
};

class WorkSyncTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Worker, Utf8String("Worker"), Utf8String()), nullptr);
    ASSERT_TRUE(
        Run("calls = '' function Worker:_onUpdateWork(...) "
            "local parts = {} for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end "
            "calls = calls .. '(' .. table.concat(parts, ',') .. ')' end"));
    control = engine.CreateInstance(Utf8String("w"), Utf8String("Worker"), kIndex);
    ASSERT_NE(control, nullptr);
    engine.SetControlActive(control, true);
  }
  static constexpr Component::Lua::GameEngine::IndividualIndex kIndex = 0xA0100001u;
  Component::Lua::GameEngine::LuaControlBase* control = nullptr;
};

TEST_F(WorkSyncTest, AJobCommitsOnceEveryWriterHasItsValueAndTellsTheScript) {
  Writer a, b;
  WorkUpdateJob job(kIndex, 0);
  job.AddWriter(&a);
  job.AddWriter(&b);
  job.AddWriter(&a);
  EXPECT_EQ(job.GetWriterCount(), 2u) << "a writer is added once";
  EXPECT_FALSE(job.Process(engine)) << "no request yet";
  WorkUpdateRequest request(Utf8String("bag"), Utf8String("slot"));
  request.valueA = 0;
  request.valueB = 4;
  request.flags[0] = 1;
  job.SetRequest(request, true);
  EXPECT_EQ(a.partial, (std::pair<std::uint32_t, std::uint32_t>{0, 4}));
  a.ready = true;
  EXPECT_FALSE(job.Process(engine));
  EXPECT_EQ(job.GetProgress(), 1u);
  const int askedA = a.asked;
  b.ready = true;
  EXPECT_TRUE(job.Process(engine));
  EXPECT_EQ(a.asked, askedA) << "a finished writer is not asked again";
  EXPECT_EQ(a.flushes, 1);
  EXPECT_EQ(b.flushes, 1);
  EXPECT_EQ(Text("calls"), "(bag,slot,1,5)");
}

TEST_F(WorkSyncTest, InitialWorkSwitchesTheControlBackOnAndAGoneControlEndsTheJob) {
  Writer a;
  a.ready = true;
  engine.SetControlActive(control, false);
  WorkUpdateJob initial(kIndex, 1);
  initial.AddWriter(&a);
  initial.SetRequest(WorkUpdateRequest(Utf8String(), Utf8String("_init")), false);
  EXPECT_TRUE(initial.Process(engine));
  EXPECT_TRUE(engine.IsControlActive(control));
  EXPECT_EQ(Text("calls"), "");
  WorkUpdateJob orphan(0xA0100999u, 0);
  EXPECT_TRUE(orphan.Process(engine)) << "the control is gone";
}

TEST_F(WorkSyncTest, TheQueueWorksThirtyTwoJobsAFrameAndStopsAtAWaitingOne) {
  WorkUpdateQueue queue;
  for (int i = 0; i < 33; ++i) {
    auto job = std::make_unique<WorkUpdateJob>(kIndex, 0);
    job->SetRequest(WorkUpdateRequest(Utf8String("n"), Utf8String(std::to_string(i))), true);
    queue.push_back(std::move(job));
  }
  ProcessWorkUpdateQueue(engine, queue);
  EXPECT_EQ(queue.size(), 1u) << "the 33rd waits for the next frame";
  ProcessWorkUpdateQueue(engine, queue);
  EXPECT_TRUE(queue.empty());
  Writer never;
  auto waiting = std::make_unique<WorkUpdateJob>(kIndex, 0);
  waiting->AddWriter(&never);
  waiting->SetRequest(WorkUpdateRequest(Utf8String("n"), Utf8String("w")), true);
  queue.push_back(std::move(waiting));
  auto behind = std::make_unique<WorkUpdateJob>(kIndex, 0);
  behind->SetRequest(WorkUpdateRequest(Utf8String("n"), Utf8String("b")), true);
  queue.push_back(std::move(behind));
  ProcessWorkUpdateQueue(engine, queue);
  EXPECT_EQ(queue.size(), 2u) << "a job behind a waiting one waits too";
}

TEST_F(WorkSyncTest, TheRegistryRoutesByIndexAndDropsDataBeforeTheStart) {
  Maker maker;
  ActorWorkSyncRegistry registry(&maker);
  registry.Create(engine, 0xC0000005u);
  EXPECT_TRUE(maker.syncs.empty()) << "fixed indexes have no sync";
  registry.Create(engine, kIndex);
  registry.CreateForPlayer(engine, 0xC0000010u);
  EXPECT_EQ(maker.modes, (std::vector<std::uint8_t>{0, 1}));
  FakeSync& sync = *maker.syncs[0];
  const std::vector<std::uint8_t> data(5);
  registry.Receive(engine, kIndex, data);
  EXPECT_EQ(sync.received, 0u) << "dropped before the start";
  EXPECT_FALSE(registry.IsIdle(kIndex));
  registry.Start(engine, kIndex);
  registry.Receive(engine, kIndex, data);
  EXPECT_EQ(sync.received, 5u);
  registry.Request(engine, kIndex, WorkUpdateRequest(Utf8String("a"), Utf8String("b")));
  EXPECT_EQ(sync.requests, std::vector<std::string>{"b"});
  registry.NotifyInitialWork(engine, kIndex);
  EXPECT_EQ(Text("calls"), "(nil,_init)");
  sync.synced = false;
  registry.NotifyInitialWork(engine, kIndex);
  EXPECT_EQ(Text("calls"), "(nil,_init)") << "nothing without synced work";
  registry.Remove(kIndex);
  EXPECT_EQ(registry.Find(kIndex), nullptr);
}

}  // namespace Application::Lua::Script::Client::WorkSync::actor_work_sync_registry_test
