#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/ActorWork/ActorWorkRegistration.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::ActorWork::ActorWorkSync_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using GE::engine_fixture::EngineTest;
using GE::engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

constexpr IndividualIndex kActor = 0xA0100001u;

class Actor : public TestControl {
 public:
  GE::LuaObject* CreateInstance() override { return new Actor; }
};

// A writer that has its value once it received one, unless the test holds it.
class Writer final : public GE::SyncWriterInterface {
 public:
  explicit Writer(int& flushes) : flushes_(flushes) {}
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const GE::SyncWriterLargeDataCheckerInterface*) override {
    value.assign(data, data + size);
    ++received;
  }
  void SetPartial(std::uint32_t first, std::uint32_t second,
                  const GE::SyncWriterLargeDataCheckerInterface*) override {
    partial = {first, second};
  }
  bool IsReady() override { return received > 0 && !held; }
  void Flush() override { ++flushes_; }
  std::vector<std::uint8_t> value;
  int received = 0;
  bool held = false;
  std::pair<std::uint32_t, std::uint32_t> partial{~0u, ~0u};

 private:
  int& flushes_;
};

std::vector<std::uint8_t> Value(std::uint32_t key, std::vector<std::uint8_t> bytes) {
  std::vector<std::uint8_t> item{static_cast<std::uint8_t>(bytes.size())};
  for (int i = 0; i < 4; ++i) item.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
  item.insert(item.end(), bytes.begin(), bytes.end());
  return item;
}

std::vector<std::uint8_t> Tagged(std::uint8_t first, const WorkUpdateRequest& request) {
  std::vector<std::uint8_t> wire = Group::WireForm(request);
  wire.insert(wire.begin(), static_cast<std::uint8_t>(first + wire.size()));
  return wire;
}

std::vector<std::uint8_t> Notice(const WorkUpdateRequest& request) {
  return Tagged(0x82, request);
}
std::vector<std::uint8_t> Echo(const WorkUpdateRequest& request) {
  return Tagged(0x60, request);
}

std::vector<std::uint8_t> Stream(std::initializer_list<std::vector<std::uint8_t>> items) {
  std::vector<std::uint8_t> out;
  for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
  return out;
}

WorkUpdateRequest Named(const char* scope, const char* name) {
  return WorkUpdateRequest(Utf8String(scope), Utf8String(name));
}

class ActorWorkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Actor, Utf8String("Actor"), Utf8String()), nullptr);
    ASSERT_TRUE(
        Run("calls = '' function Actor:_onUpdateWork(...) "
            "local parts = {} for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end "
            "calls = calls .. '(' .. table.concat(parts, ',') .. ')' end"));
    control = engine.CreateInstance(Utf8String("a"), Utf8String("Actor"), kActor);
    ASSERT_NE(control, nullptr);
    engine.SetControlActive(control, true);
    sync = std::make_unique<ActorWorkSync>(
        kActor, false,
        [this](IndividualIndex actor, Bytes wire) {
          sent.emplace_back(wire.begin(), wire.end());
          return actor == kActor;
        },
        &pending);
    for (std::uint32_t key : {1u, 2u}) {
      auto writer = std::make_unique<Writer>(flushes);
      writers.push_back(writer.get());
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(key), 0, 0, 0};
      sync->AddWriter(std::move(writer), bytes);
    }
  }

  std::string SentText(std::size_t index) const {
    return std::string(sent.at(index).begin(), sent.at(index).end());
  }

  GE::LuaControlBase* control = nullptr;
  WorkUpdateQueue pending;
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<Writer*> writers;
  int flushes = 0;
  std::unique_ptr<ActorWorkSync> sync;
};

TEST_F(ActorWorkTest, AnActorWithSyncWorkStaysInactiveUntilInitAndCompleteWriters) {
  sync->Start(engine);
  EXPECT_FALSE(engine.IsControlActive(control));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(SentText(0), "/_init");
  EXPECT_EQ(sync->GetState(), WorkSync::ActorWorkSyncInterface::State::kWaitingForInitialWork);

  // Another notice before the initial one is dropped; its writer keeps the value.
  sync->ApplyData(engine, Stream({Value(1, {7}), Notice(Named("s", "early"))}));
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(writers[0]->value, std::vector<std::uint8_t>{7});

  writers[1]->held = true;
  sync->ApplyData(engine, Stream({Value(1, {8}), Value(2, {9}), Notice(InitialRequest())}));
  EXPECT_EQ(sync->GetState(), WorkSync::ActorWorkSyncInterface::State::kIdle);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_FALSE(engine.IsControlActive(control));
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  EXPECT_EQ(pending.size(), 1u) << "writer 2 is not complete";
  writers[1]->held = false;
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(engine.IsControlActive(control));
  EXPECT_EQ(flushes, 2);
  EXPECT_EQ(Text("calls"), "") << "no _onUpdateWork for _init";
}

TEST_F(ActorWorkTest, RecordsBeforeTheInitialNoticeInItsMessageAreHandledAfterTheWalk) {
  sync->Start(engine);
  sync->ApplyData(engine, Stream({Value(1, {1}), Notice(Named("s", "a")), Notice(InitialRequest())}));
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(Text("calls"), "(s,a)");
  EXPECT_TRUE(engine.IsControlActive(control));
}

TEST_F(ActorWorkTest, ValuesWithoutANoticeJoinTheNextAndRepeatsApplyAgain) {
  sync->MarkUpdated();
  sync->ApplyData(engine, Stream({Value(1, {1})}));  // state 0 to the registry; here applied directly
  EXPECT_EQ(sync->GetWaitingCount(), 0u) << "not ready: only the initial request's records count";
  sync->Start(engine);
  sync->ApplyData(engine, Notice(InitialRequest()));
  WorkSync::ProcessWorkUpdateQueue(engine, pending);

  flushes = 0;
  sync->ApplyData(engine, Value(1, {5}));
  EXPECT_EQ(sync->GetWaitingCount(), 1u);
  WorkUpdateRequest element = Named("bag", "slot");
  element.valueA = 2;
  element.valueB = 3;
  element.flags[0] = 1;
  const std::vector<std::uint8_t> message = Stream({Value(2, {6}), Notice(element)});
  sync->ApplyData(engine, message);
  sync->ApplyData(engine, message);
  EXPECT_EQ(sync->GetWaitingCount(), 0u);
  EXPECT_EQ(flushes, 3) << "the waiting writer joined the first notice; the repeat applied again";
  EXPECT_EQ(writers[1]->received, 2);
  EXPECT_EQ(Text("calls"), "(bag,slot,3,4)(bag,slot,3,4)");
  EXPECT_EQ(writers[0]->partial, (std::pair<std::uint32_t, std::uint32_t>{2, 3}));
}

TEST_F(ActorWorkTest, EchoesGoBackAndOddItemsAreSkippedOrEndTheStream) {
  sync->MarkUpdated();
  sync->Start(engine);
  sync->ApplyData(engine, Notice(InitialRequest()));
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  sent.clear();
  std::vector<std::uint8_t> lateEcho = Tagged(0xA4, Named("x", "late"));
  sync->ApplyData(engine, Stream({Echo(Named("x", "y")),
                                  lateEcho,
                                  Value(77, {1, 2}),
                                  Value(1, {3}),
                                  Notice(Named("s", "n")),
                                  {0x05, 1, 0}}));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(SentText(0), "x/y");
  EXPECT_EQ(SentText(1), "x/late");
  EXPECT_EQ(writers[0]->value, std::vector<std::uint8_t>{3});
  EXPECT_EQ(Text("calls"), "(s,n)");

  // A request longer than the message's 32-byte field is not sent.
  sent.clear();
  EXPECT_FALSE(sync->SendRequest(Named("scope_of_quite_some_length", "and_a_long_name")));
  EXPECT_TRUE(sync->SendRequest(Named("s", "n")));
  EXPECT_EQ(sent.size(), 1u);
}

// Spent updaters are kept for the next notices: a reused one carries only
// its own notice's writers, names and indices.
TEST_F(ActorWorkTest, AReusedUpdaterCarriesOnlyItsOwnNotice) {
  sync->Start(engine);
  sync->ApplyData(engine, Notice(InitialRequest()));
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  ASSERT_TRUE(pending.empty());
  flushes = 0;

  WorkUpdateRequest element = Named("bag", "slot");
  element.valueA = 1;
  element.valueB = 2;
  element.flags[0] = 1;
  writers[1]->held = true;
  sync->ApplyData(engine, Stream({Value(1, {1}), Value(2, {2}), Notice(element)}));
  ASSERT_EQ(pending.size(), 1u);
  const Client::WorkUpdateJob* first = pending.front().get();
  writers[1]->held = false;
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  ASSERT_TRUE(pending.empty());

  writers[0]->held = true;
  writers[0]->partial = {~0u, ~0u};
  sync->ApplyData(engine, Stream({Value(1, {3}), Notice(Named("s", "n"))}));
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.front().get(), first) << "the spent updater is reused";
  const auto* job = static_cast<const WorkSync::WorkUpdateJob*>(pending.front().get());
  EXPECT_EQ(job->GetWriterCount(), 1u);
  EXPECT_EQ(job->GetProgress(), 0u);
  writers[0]->held = false;
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  EXPECT_EQ(Text("calls"), "(bag,slot,2,3)(s,n)");
  EXPECT_EQ(flushes, 3);
  EXPECT_EQ(writers[0]->partial, (std::pair<std::uint32_t, std::uint32_t>{~0u, ~0u}))
      << "no indices the second time";
}

// An updater still queued when its synchroniser goes is freed with the
// queue (the sanitizer checks the pool's lifetime).
TEST_F(ActorWorkTest, AQueuedUpdaterOutlivesItsSynchroniser) {
  sync->Start(engine);
  sync->ApplyData(engine, Notice(InitialRequest()));
  WorkSync::ProcessWorkUpdateQueue(engine, pending);
  writers[0]->held = true;
  sync->ApplyData(engine, Stream({Value(1, {1}), Notice(Named("s", "a"))}));
  sync->ApplyData(engine, Stream({Value(1, {2}), Notice(Named("s", "b"))}));
  ASSERT_EQ(pending.size(), 2u);
  pending.pop_front();  // back to the pool
  sync.reset();
  writers.clear();
  pending.clear();  // freed after its pool went
  EXPECT_EQ(Text("calls"), "");
}

TEST(ActorWorkSyncChecks, LargeDataMarkersAndRegistration) {
  ActorWorkSync sync(kActor, true, nullptr, nullptr);
  const std::uint8_t data[] = {1, 2, 3};
  EXPECT_TRUE(sync.IsFirstChunk(data, 1));
  EXPECT_TRUE(sync.IsMiddleChunk(data, 2));
  EXPECT_TRUE(sync.IsLastChunk(data, 3));
  EXPECT_FALSE(sync.IsFirstChunk(data, 0)) << "no byte before the start";
  EXPECT_TRUE(sync.GetMode());

  ActorWorkOperatorTable table;
  WorkUpdateQueue pending;
  ActorWorkSyncFactory factory(table, nullptr, &pending);
  EXPECT_EQ(factory.Make(GE::LuaGameEngine{}, 0xC0000001u, 0), nullptr);
  WorkSync::ActorWorkSyncInterface* made = factory.Make(GE::LuaGameEngine{}, kActor, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(dynamic_cast<ActorWorkSync*>(made)->GetMode());
  EXPECT_NE(table.Find(kActor), nullptr);
  EXPECT_EQ(made->GetState(), WorkSync::ActorWorkSyncInterface::State::kCreated);
  table.Remove(kActor);  // the operator destroys the synchroniser (leak check)
  EXPECT_EQ(table.GetCount(), 0u);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::ActorWork::ActorWorkSync_test
