// The action queues: start order, the channel limits, the release count-down,
// preloads, and event 63 for every action that ends or is refused.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActionController.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaActionController;
using Chara::Core::CharaActionQue;
using Chara::Core::CharaActionQueBase;
using Chara::Movement::CharaActionRequest;
using CharaTest::CharaCommand;
using CharaTest::Harness;

struct FakeSchedule : Chara::Core::CharaActionSchedule {
  struct Log {
    bool playing = true;
    int stops = 0;
    std::vector<std::uint32_t> hints;
  };
  explicit FakeSchedule(std::shared_ptr<Log> log) : log(std::move(log)) {}
  bool IsPlaying() const override { return log->playing; }
  void Stop() override {
    ++log->stops;
    log->playing = false;
  }
  void SetNextActionHint(std::uint32_t link) override { log->hints.push_back(link); }
  std::shared_ptr<Log> log;
};

// Starts a playing schedule for every action (unless told to fail) and keeps
// its log by ticket.
struct FakeRunner : Chara::Core::CharaActionRunner {
  bool Run(CharaActionQue& queue) override {
    if (fail) return false;
    auto log = std::make_shared<FakeSchedule::Log>();
    logs.push_back(log);
    queues.push_back(&queue);
    return queue.AttachSchedule(std::make_unique<FakeSchedule>(log));
  }
  void Preload(Chara::Core::CharaActionPreLoadQue& queue) override {
    preloads.push_back(queue.GetRequest().Word(0));
  }
  bool fail = false;
  std::vector<std::shared_ptr<FakeSchedule::Log>> logs;
  std::vector<CharaActionQue*> queues;
  std::vector<std::uint32_t> preloads;
};

CharaActionRequest Request(std::uint32_t ticket, std::uint32_t channel, std::uint32_t link = 0) {
  CharaActionRequest r = CharaActionRequest::MakeOwn(channel, CharaTest::kId, 0x05000000u | ticket);
  r.PutWord(0, ticket);
  r.PutWord(8, link);
  return r;
}

struct Queues : Harness {
  Queues() { actions().SetRunner(&runner); }
  CharaActionController& actions() { return chara->GetActions(); }
  std::int32_t State(std::uint32_t channel, std::size_t index) {
    const CharaActionQueBase* e = actions().GetEntry(channel, index);
    return e != nullptr ? e->GetState() : -1;
  }
  // Tickets of the events 63 so far.
  std::vector<std::uint32_t> Ended() {
    std::vector<std::uint32_t> tickets;
    for (const auto& e : sink.Of(CharaCommand::kEventActionEnded)) {
      std::uint32_t t = 0;
      std::memcpy(&t, e.payload.data(), sizeof t);
      tickets.push_back(t);
    }
    return tickets;
  }
  FakeRunner runner;
};

TEST(CharaActionQueues, WithoutAScheduleAnActionEndsThroughStateTwoAndEvent63) {
  Queues q;
  q.runner.fail = true;
  ASSERT_TRUE(q.actions().QueueAction(Request(41, 5)));
  q.actions().Update();  // started, the start failed
  EXPECT_EQ(q.State(5, 0), CharaActionQueBase::kRunning);
  q.actions().Update();  // ticked
  EXPECT_EQ(q.State(5, 0), CharaActionQueBase::kStopRequested);
  q.actions().Update();  // stopped
  EXPECT_EQ(q.State(5, 0), CharaActionQueBase::kStopping);
  EXPECT_TRUE(q.Ended().empty());
  q.actions().Update();  // released
  EXPECT_EQ(q.actions().GetEntryCount(5), 0u);
  const auto events = q.sink.Of(CharaCommand::kEventActionEnded);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].payload.size(), 12u);
  std::uint32_t words[3];
  std::memcpy(words, events[0].payload.data(), sizeof words);
  EXPECT_EQ(words[0], 41u);
  EXPECT_EQ(words[1], 5u);
  EXPECT_EQ(words[2], 0x05000000u | 41u);
}

TEST(CharaActionQueues, AChannelBeyond22IsRefusedWithEvent63) {
  Queues q;
  for (const std::uint32_t channel : {23u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(q.actions().QueueAction(Request(7, channel)));
    EXPECT_FALSE(q.actions().QueuePreload(Request(8, channel)));
  }
  EXPECT_EQ(q.Ended(), (std::vector<std::uint32_t>{7, 7}));
  // Through command 4 as well.
  const CharaActionRequest r = Request(9, 40);
  EXPECT_EQ(q.chara->Dispatch(CharaCommand::kPlayAction, r.Data(), CharaActionRequest::kSize), 0u);
  EXPECT_EQ(q.Ended().back(), 9u);
}

TEST(CharaActionQueues, OnALimitOneChannelANewActionPreemptsTheRunningOne) {
  Queues q;
  q.actions().QueueAction(Request(1, 3));
  q.actions().Update();
  ASSERT_EQ(q.runner.logs.size(), 1u);
  q.actions().QueueAction(Request(2, 3));
  q.actions().Update();  // the limit stops the first in the same frame
  EXPECT_EQ(q.runner.logs[0]->stops, 1);
  EXPECT_EQ(q.State(3, 0), CharaActionQueBase::kStopping);
  EXPECT_EQ(q.State(3, 1), CharaActionQueBase::kQueued);
  // The stopped schedule winds down over three more frames.
  for (int frame = 0; frame < 3; ++frame) {
    q.actions().Update();
    EXPECT_EQ(q.actions().GetEntryCount(3), 2u) << frame;
  }
  q.actions().Update();
  EXPECT_EQ(q.Ended(), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(q.actions().GetEntryCount(3), 1u);
  EXPECT_EQ(q.State(3, 0), CharaActionQueBase::kRunning);
  EXPECT_EQ(q.runner.logs.size(), 2u);
}

TEST(CharaActionQueues, OnChannels7And8ASecondActionWaitsAndAThirdStopsTheFirst) {
  for (const std::uint32_t channel : {7u, 8u}) {
    Queues q;
    q.actions().QueueAction(Request(1, channel));
    q.actions().Update();
    q.actions().QueueAction(Request(2, channel, 0x77));
    for (int frame = 0; frame < 5; ++frame) q.actions().Update();
    EXPECT_EQ(q.State(channel, 0), CharaActionQueBase::kRunning);
    EXPECT_EQ(q.State(channel, 1), CharaActionQueBase::kQueued);
    // The waiting action's link value reaches the running schedule each frame.
    EXPECT_EQ(q.runner.logs[0]->hints, (std::vector<std::uint32_t>(5, 0x77)));
    q.actions().QueueAction(Request(3, channel));
    q.actions().Update();
    EXPECT_EQ(q.State(channel, 0), CharaActionQueBase::kStopping);
    EXPECT_EQ(q.runner.logs[0]->stops, 1);
  }
}

TEST(CharaActionQueues, Channel0IsNeverStoppedByTheLimit) {
  Queues q;
  q.actions().QueueAction(Request(1, 0));
  q.actions().Update();
  q.actions().QueueAction(Request(2, 0));
  q.actions().QueueAction(Request(3, 0));
  for (int frame = 0; frame < 5; ++frame) q.actions().Update();
  EXPECT_EQ(q.State(0, 0), CharaActionQueBase::kRunning);
  EXPECT_EQ(q.runner.logs[0]->stops, 0);
  EXPECT_EQ(q.actions().GetEntryCount(0), 3u);
}

TEST(CharaActionQueues, AScheduleThatEndsByItselfIsReleasedAFrameAfterItsStop) {
  Queues q;
  q.actions().QueueAction(Request(5, 2));
  q.actions().Update();
  q.runner.logs[0]->playing = false;
  q.actions().Update();
  EXPECT_EQ(q.State(2, 0), CharaActionQueBase::kStopRequested);
  q.actions().Update();
  EXPECT_EQ(q.State(2, 0), CharaActionQueBase::kStopping);
  EXPECT_EQ(q.runner.logs[0]->stops, 0);
  EXPECT_TRUE(q.Ended().empty());
  q.actions().Update();
  EXPECT_EQ(q.Ended(), (std::vector<std::uint32_t>{5}));

  // The scheduler's release notice stops an action at any time.
  q.actions().QueueAction(Request(6, 2));
  q.actions().Update();
  q.runner.queues.back()->OnScheduleReleased();
  EXPECT_EQ(q.State(2, 0), CharaActionQueBase::kStopping);
  q.actions().Update();
  EXPECT_EQ(q.Ended(), (std::vector<std::uint32_t>{5, 6}));
}

TEST(CharaActionQueues, PreloadsDoNotBlockAndStayUntilReset) {
  Queues q;
  EXPECT_TRUE(q.actions().QueuePreload(Request(11, 4)));
  q.actions().QueueAction(Request(12, 4));
  q.actions().Update();
  EXPECT_EQ(q.runner.preloads, (std::vector<std::uint32_t>{11}));
  q.actions().Update();
  EXPECT_EQ(q.State(4, 1), CharaActionQueBase::kRunning);
  q.runner.logs[0]->playing = false;
  for (int frame = 0; frame < 10; ++frame) q.actions().Update();
  EXPECT_EQ(q.Ended(), (std::vector<std::uint32_t>{12}));
  EXPECT_EQ(q.actions().GetEntryCount(4), 1u);
  EXPECT_EQ(q.State(4, 0), CharaActionQueBase::kRunning);
  // A reset destroys every entry: a preload without a report, a running
  // action with its event 63.
  q.actions().QueueAction(Request(13, 6));
  q.actions().Update();
  q.actions().Reset();
  EXPECT_EQ(q.actions().GetEntryCount(4), 0u);
  EXPECT_EQ(q.actions().GetEntryCount(6), 0u);
  EXPECT_EQ(q.Ended(), (std::vector<std::uint32_t>{12, 13}));
  EXPECT_EQ(q.runner.logs.back()->stops, 1);
}

}  // namespace
