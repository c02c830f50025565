// The action visual as the action queues' runner: each action's files load
// through a host kept with its queue, the schedule node found in the loaded
// files starts as the action's schedule through the scheduled-effect controller, and the queue follows
// the schedule's release; every missing piece ends the action with event 63.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaActionVisualRunner.h"
#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

namespace Chara = Application::Scene::Actor::Chara;
namespace Clip = Application::Scene::Cut::Clip;
using Chara::Core::CharaActionQueBase;
using Chara::Movement::CharaActionRequest;
using CharaTest::CharaCommand;
using CharaTest::Harness;
using ResourceNode = Chara::Core::TalmereSchEffectController::ResourceNode;

const std::string kRoot = "/client/chara/pc/c009/";
// Kind 4 (category 1), sub-number 12, variant 6: attempt 1 in slot 5.
const std::string kActPath = kRoot + "act/emp_emp/lib/kaoa/0012";
constexpr std::int32_t kActSlot = 5;
constexpr std::int32_t kMainTarget = 0x10000042;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace Res = SG::Resource;
constexpr std::uint32_t kTypeActionFile = Res::MakeTypeCode("bin");

// The host of one action: the recording host handing out, for every slot it
// holds, a file node holding schedule nodes of the names given (the
// schedules are only passed on, never read).
struct NodeHost : CharaVisualTest::RecordingHost {
  NodeHost(int* alive, const std::vector<std::string>& schedules) : RecordingHost(0), alive(alive) {
    ++*alive;
    for (auto& file : loaded) {
      file = new Res::DefaultResourceNode("act0012", kTypeActionFile, static_cast<const void*>(nullptr), 0);
      for (const std::string& name : schedules) {
        file->AddChild(SG::Held<SG::DagNode>(
            new Res::DefaultResourceNode(name.c_str(), YORB::Ulka::Engine::Cut::Scheduler::kTypeCutScene,
                                         static_cast<const void*>(nullptr), 0)));
      }
    }
  }
  ~NodeHost() override { --*alive; }
  ResourceNode* GetNode(std::int32_t slot) const override {
    if (!giveNodes || slots.count(slot) == 0) return nullptr;
    return loaded[static_cast<std::size_t>(slot)].Get();
  }
  // The schedule node of that name in a slot's file.
  ResourceNode* ScheduleIn(std::int32_t slot, const char* name) const {
    for (auto* child = loaded[static_cast<std::size_t>(slot)]->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      auto* node = dynamic_cast<ResourceNode*>(child);
      if (node != nullptr && std::string(node->GetName()) == name) return node;
    }
    return nullptr;
  }
  int* alive;
  bool giveNodes = true;
  std::array<SG::Held<Res::ResourceNode>, Chara::Visual::CharaActionVisual::kSlotCount> loaded;
};

struct Schedule : Clip::IActionSchedule {
  bool AddReleaseListener(Clip::IActionScheduleListener* l) override {
    if (!acceptListener) return false;
    listeners.push_back(l);
    return true;
  }
  void RemoveReleaseListener(Clip::IActionScheduleListener* l) override { std::erase(listeners, l); }
  void Release() override { ++releases; }
  void SetStateValue(std::uint32_t) override {}
  // The scheduler ends the schedule and tells its listeners.
  void Finish() {
    const auto told = listeners;
    listeners.clear();
    for (auto* l : told) l->OnScheduleReleased(this);
  }
  bool acceptListener = true;
  int releases = 0;
  std::vector<Clip::IActionScheduleListener*> listeners;
};

struct Controller : Chara::Core::TalmereSchEffectController {
  void Update(float) override {}
  void Reset() override {}
  bool StartScheduleDirect(std::uint32_t, std::int32_t, ResourceNode*, std::int32_t, const std::uint32_t*,
                           std::size_t) override {
    return false;
  }
  Clip::IActionSchedule* StartActionSchedule(std::int32_t target, ResourceNode* node,
                                             const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    starts.push_back({target, node});
    parameters.push_back(std::make_unique<Application::Scene::Vfx::VfxTalmereParameter>(p));
    return startNothing ? nullptr : &schedule;
  }
  void SetNextActionHint(std::uint32_t id) override { hints.push_back(id); }
  struct Start {
    std::int32_t target;
    ResourceNode* node;
  };
  std::vector<Start> starts;
  std::vector<std::unique_ptr<Application::Scene::Vfx::VfxTalmereParameter>> parameters;
  std::vector<std::uint32_t> hints;
  bool startNothing = false;
  Schedule schedule;
};

struct RunnerSetup {
  bool file = true;        // the action's file exists
  bool holdFiles = false;  // it arrives later
  bool nodes = true;       // the host hands out its nodes
  bool controller = true;
  bool startNothing = false;
  bool acceptListener = true;
  // Schedules found by name.
  std::vector<std::string> schedules;
  // The schedules in each loaded file, in order.
  std::vector<std::string> fileSchedules = {"main"};
};

// The doubles outlive the character (its queues stop their schedules).
struct RunnerDoubles {
  Controller controller;
  int hostsAlive = 0;
  std::unique_ptr<Chara::Core::CharaActionVisualRunner> runner;
  char scheduleNodes[4] = {};
  std::vector<std::pair<std::int32_t, std::int32_t>> sounds;
};

struct Fixture : RunnerDoubles, Harness {
  explicit Fixture(const RunnerSetup& s) : setup(s) {
    controller.startNothing = s.startNothing;
    controller.schedule.acceptListener = s.acceptListener;
    Chara::Core::CharaActionRunnerServices services;
    services.makeHost = [this]() -> std::unique_ptr<Chara::Visual::CharaVisualHost> {
      auto h = std::make_unique<NodeHost>(&hostsAlive, setup.fileSchedules);
      if (setup.file) h->files = {kActPath};
      h->holdFiles = setup.holdFiles;
      h->giveNodes = setup.nodes;
      host = h.get();
      return h;
    };
    services.controller = [this] { return setup.controller ? &controller : nullptr; };
    services.mainTarget = [] { return kMainTarget; };
    services.configure = [](Chara::Visual::CharaActionVisual& v) {
      v.SetPaths(kRoot, "emp_emp", "cc_cc", "dd_dd");
      v.SetActionNames({"base", "kaoa", "", "", ""});
      v.SetActionVariant(6);
    };
    services.findSchedule = [this](const std::string& name) -> ResourceNode* {
      for (std::size_t i = 0; i < setup.schedules.size() && i < sizeof scheduleNodes; ++i)
        if (setup.schedules[i] == name) return ScheduleNode(i);
      return nullptr;
    };
    services.playSound = [this](std::int32_t kind, std::int32_t id) { sounds.emplace_back(kind, id); };
    runner = std::make_unique<Chara::Core::CharaActionVisualRunner>(services);
    chara->GetActions().SetRunner(runner.get());
  }
  bool Queue(std::uint32_t ticket, std::uint32_t channel) {
    CharaActionRequest r =
        CharaActionRequest::MakeOwn(channel, CharaTest::kId, Chara::Movement::MakeActionId(4, 12, 0));
    r.PutWord(0, ticket);
    return chara->GetActions().QueueAction(r);
  }
  std::int32_t State(std::uint32_t channel) {
    const CharaActionQueBase* e = chara->GetActions().GetEntry(channel, 0);
    return e != nullptr ? e->GetState() : -1;
  }
  std::size_t Ended() { return sink.Of(CharaCommand::kEventActionEnded).size(); }
  ResourceNode* ScheduleNode(std::size_t i) { return reinterpret_cast<ResourceNode*>(&scheduleNodes[i]); }
  bool QueueCue(std::uint32_t ticket, std::uint32_t channel, std::uint32_t actionId) {
    CharaActionRequest r = CharaActionRequest::MakeOwn(channel, CharaTest::kId, actionId);
    r.PutWord(0, ticket);
    return chara->GetActions().QueueAction(r);
  }

  RunnerSetup setup;
  NodeHost* host = nullptr;
};

// Whatever is missing, the action ends through state 2 and event 63 within
// four frames, and its host goes with its queue; with everything there the
// schedule found in the loaded file runs for the main target until released.
TEST(CharaActionVisualRunner, TheLoadedNodeRunsAsTheActionsScheduleOrTheActionEnds) {
  struct Case {
    const char* name;
    RunnerSetup setup;
    bool started;  // a schedule was started and is held
    int releases;  // of the schedule, by the runner
  };
  const std::vector<Case> cases = {
      {"everything there", {}, true, 0},
      {"no action file", {.file = false}, false, 0},
      {"the file made no node", {.nodes = false}, false, 0},
      {"no controller", {.controller = false}, false, 0},
      {"the controller starts nothing", {.startNothing = true}, false, 0},
      {"the release listener refused", {.acceptListener = false}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.setup);
    ASSERT_TRUE(f.Queue(21, 5));
    f.chara->GetActions().Update();  // started
    EXPECT_EQ(f.hostsAlive, c.setup.file ? 1 : 0);
    EXPECT_EQ(f.controller.starts.size(), c.setup.file && c.setup.nodes && c.setup.controller ? 1u : 0u);
    if (!f.controller.starts.empty()) {
      EXPECT_EQ(f.controller.starts[0].target, kMainTarget);
      EXPECT_EQ(f.controller.starts[0].node, f.host->ScheduleIn(kActSlot, "main"));
    }
    EXPECT_EQ(f.controller.schedule.releases, c.releases);
    if (c.started) {
      for (int frame = 0; frame < 5; ++frame) f.chara->GetActions().Update();
      EXPECT_EQ(f.State(5), CharaActionQueBase::kRunning);
      EXPECT_EQ(f.Ended(), 0u);
      EXPECT_EQ(f.controller.schedule.listeners.size(), 1u);
      f.controller.schedule.Finish();  // the scheduler lets it go
      EXPECT_EQ(f.State(5), CharaActionQueBase::kStopping);
    }
    for (int frame = 0; frame < 4; ++frame) f.chara->GetActions().Update();
    EXPECT_EQ(f.chara->GetActions().GetEntryCount(5), 0u);
    EXPECT_EQ(f.Ended(), 1u);
    // The host is deleted at the start of the character's next frame.
    EXPECT_EQ(f.hostsAlive, c.setup.file ? 1 : 0);
    f.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_EQ(f.hostsAlive, 0);
    EXPECT_TRUE(f.controller.schedule.listeners.empty());
  }
}

// Files still loading hold the action (no schedule, no end); their arrival
// starts it.
TEST(CharaActionVisualRunner, AnActionWaitsForItsFiles) {
  Fixture f({.holdFiles = true});
  ASSERT_TRUE(f.Queue(22, 5));
  for (int frame = 0; frame < 6; ++frame) f.chara->GetActions().Update();
  EXPECT_EQ(f.State(5), CharaActionQueBase::kRunning);
  EXPECT_TRUE(f.controller.starts.empty());
  EXPECT_EQ(f.Ended(), 0u);
  ASSERT_NE(f.host, nullptr);
  f.host->Complete();
  ASSERT_EQ(f.controller.starts.size(), 1u);
  f.chara->GetActions().Update();
  EXPECT_EQ(f.State(5), CharaActionQueBase::kRunning);
  EXPECT_EQ(f.controller.schedule.listeners.size(), 1u);
}

// A newer action on a limit-one channel stops the running one: its schedule
// is released once, without telling the stopping queue back, the waiting
// action's link reaches the controller as the hint, and both end in turn.
TEST(CharaActionVisualRunner, APreemptedActionReleasesItsScheduleOnce) {
  Fixture f({});
  ASSERT_TRUE(f.Queue(31, 3));
  f.chara->GetActions().Update();
  ASSERT_EQ(f.controller.starts.size(), 1u);
  ASSERT_TRUE(f.Queue(32, 3));
  f.chara->GetActions().Update();
  EXPECT_EQ(f.controller.schedule.releases, 1);
  EXPECT_TRUE(f.controller.schedule.listeners.empty());
  for (int frame = 0; frame < 4; ++frame) f.chara->GetActions().Update();
  EXPECT_EQ(f.Ended(), 1u);
  EXPECT_EQ(f.controller.starts.size(), 2u);
  EXPECT_EQ(f.State(3), CharaActionQueBase::kRunning);
  f.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(f.hostsAlive, 1);
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

// A character installs its action visual as its queues' runner; without
// the action's files (no data here) an action still ends with event 63.
TEST(CharaActionVisualRunner, TheCharacterRunsItsActionsThroughTheActionVisual) {
  Harness h;
  ASSERT_NE(h.chara->GetActions().GetRunner(), nullptr);
  EXPECT_NE(dynamic_cast<Chara::Core::CharaActionVisualRunner*>(h.chara->GetActions().GetRunner()), nullptr);
  CharaActionRequest r =
      CharaActionRequest::MakeOwn(5, CharaTest::kId, Chara::Movement::MakeActionId(4, 12, 0));
  r.PutWord(0, 51);
  ASSERT_TRUE(h.chara->GetActions().QueueAction(r));
  for (int frame = 0; frame < 4; ++frame) h.chara->GetActions().Update();
  EXPECT_EQ(h.chara->GetActions().GetEntryCount(5), 0u);
  EXPECT_EQ(h.sink.Of(CharaCommand::kEventActionEnded).size(), 1u);
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

// A cue action starts the schedule of its name, or of its alternative name
// when the first is missing (and keeps running: the first name's failure
// does not end it); with neither it ends. The files phase that follows
// starts nothing more.
TEST(CharaActionVisualRunner, ACueStartsTheScheduleOfItsNameOrItsAlternative) {
  // Kind 126, number 5: "1vfx_005", alternative "1vfx_00a".
  const std::uint32_t cue = Chara::Movement::MakeActionId(126, 0, 5);
  struct Case {
    const char* name;
    std::vector<std::string> schedules;
    int startedIndex;  // -1: nothing started
  };
  const std::vector<Case> cases = {
      {"the name", {"1vfx_005"}, 0},
      {"only the alternative", {"other", "1vfx_00a"}, 1},
      {"neither", {"1vfx_006"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunnerSetup setup;
    setup.schedules = c.schedules;
    Fixture f(setup);
    ASSERT_TRUE(f.QueueCue(61, 5, cue));
    for (int frame = 0; frame < 3; ++frame) f.chara->GetActions().Update();
    if (c.startedIndex >= 0) {
      ASSERT_EQ(f.controller.starts.size(), 1u);
      EXPECT_EQ(f.controller.starts[0].node, f.ScheduleNode(static_cast<std::size_t>(c.startedIndex)));
      EXPECT_EQ(f.State(5), CharaActionQueBase::kRunning);
      EXPECT_EQ(f.Ended(), 0u);
      f.controller.schedule.Finish();
    } else {
      EXPECT_TRUE(f.controller.starts.empty());
    }
    for (int frame = 0; frame < 4; ++frame) f.chara->GetActions().Update();
    EXPECT_EQ(f.Ended(), 1u);
    EXPECT_EQ(f.chara->GetActions().GetEntryCount(5), 0u);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

// A sound action (kind 120) plays its sound once and, having no schedule,
// ends with event 63.
TEST(CharaActionVisualRunner, ASoundActionPlaysItsSoundAndEnds) {
  Fixture f({});
  ASSERT_TRUE(f.QueueCue(71, 5, Chara::Movement::MakeActionId(120, 3, 42)));
  for (int frame = 0; frame < 4; ++frame) f.chara->GetActions().Update();
  EXPECT_EQ(f.sounds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 42}}));
  EXPECT_TRUE(f.controller.starts.empty());
  EXPECT_EQ(f.Ended(), 1u);
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

namespace Vfx = Application::Scene::Vfx;

// The caster and targets a parameter record should carry, written down
// from the request's layout: the actor id at 12, the entry count at 48 and
// 20-byte entries from 56 whose first word is the target.
struct Expected {
  std::uint32_t caster;
  std::vector<std::uint32_t> targets;
};

void ExpectParameter(const Vfx::VfxTalmereParameter& p, const Expected& e) {
  EXPECT_EQ(p.GetCaster().kind, e.caster != 0 ? Vfx::ParameterKey::kCaster : Vfx::ParameterKey::kNone);
  EXPECT_EQ(p.GetCaster().targetId, e.caster);
  ASSERT_EQ(p.GetTargetCount(), e.targets.size());
  const Vfx::VfxActionBlock& block = p.GetActionBlock();
  EXPECT_EQ(block.casterId, e.caster);
  EXPECT_EQ(block.targetCount, e.targets.size());
  for (std::size_t i = 0; i < Vfx::VfxActionBlock::kMaxTargets; ++i) {
    SCOPED_TRACE(i);
    if (i < e.targets.size()) {
      EXPECT_EQ(p.GetTarget(i).kind, Vfx::ParameterKey::kTarget);
      EXPECT_EQ(p.GetTarget(i).targetId, e.targets[i]);
      EXPECT_EQ(block.targets[i].actorId, e.targets[i]);
      EXPECT_EQ(block.targets[i].valid, 1u);
    } else {
      EXPECT_EQ(block.targets[i].actorId, 0u);
      EXPECT_EQ(block.targets[i].valid, 0u);
    }
  }
}

CharaActionRequest RequestWith(std::uint32_t actor, std::uint16_t count,
                               const std::vector<std::uint32_t>& entries) {
  CharaActionRequest r;
  r.PutWord(12, actor);
  r.PutWord(16, Chara::Movement::MakeActionId(4, 12, 0));
  r.PutHalf(48, count);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    r.PutWord(56 + 20 * i, entries[i]);
    r.PutWord(56 + 20 * i + 4, 0xEEEEEEEEu);  // the entry's other words are not targets
  }
  return r;
}

// The request's actor is the caster, its entries' first words the targets
// (and the action block says the same); one record reused for every case
// keeps nothing of the one before. A count beyond the record's 18 entries
// reads no further.
TEST(CharaActionVisualRunner, TheRequestsActorAndEntriesAreTheSchedulesCasterAndTargets) {
  std::vector<std::uint32_t> eighteen;
  for (std::uint32_t i = 0; i < 18; ++i) eighteen.push_back(0x10000100u + i);
  struct Case {
    const char* name;
    CharaActionRequest request;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {"three targets", RequestWith(0x10000001, 3, {0x20, 0x21, 0x22}), {0x10000001, {0x20, 0x21, 0x22}}},
      {"the character's own request",
       CharaActionRequest::MakeOwn(5, CharaTest::kId, Chara::Movement::MakeActionId(4, 12, 0)),
       {CharaTest::kId, {CharaTest::kId}}},
      {"no actor and no entries", RequestWith(0, 0, {}), {0, {}}},
      {"a count of 40", RequestWith(7, 40, eighteen), {7, eighteen}},
      {"one of two entries counted", RequestWith(9, 1, {0x30, 0x31}), {9, {0x30}}},
  };
  Vfx::VfxTalmereParameter parameter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chara::Core::MakeActionParameter(c.request, parameter);
    ExpectParameter(parameter, c.expected);
  }
}

// The schedule an action starts gets that record.
TEST(CharaActionVisualRunner, TheStartedScheduleCarriesTheRequestsTargets) {
  Fixture f({});
  CharaActionRequest r = RequestWith(CharaTest::kId, 2, {0x10000007, 0x10000008});
  r.PutWord(4, 5);
  ASSERT_TRUE(f.chara->GetActions().QueueAction(r));
  f.chara->GetActions().Update();
  ASSERT_EQ(f.controller.parameters.size(), 1u);
  ExpectParameter(*f.controller.parameters[0], {CharaTest::kId, {0x10000007, 0x10000008}});
}

// The character gives its action visuals its current main status as the
// action variant, which picks the emote folder of a category 7 action
// (kind 5): none for status 0, "em1" for 2 (standing), "em2/" for 3
// (seated).
TEST(CharaActionVisualRunner, TheActionVariantIsTheCharactersMainStatus) {
  struct Case {
    const char* name;
    std::int32_t code;  // -1: no change
    std::uint32_t status;
    const char* firstPath;  // null: nothing tried
  };
  const Case cases[] = {
      {"before any status", -1, 0, nullptr},
      {"standing", 0, 2, "act/cmn/em1/base/0012"},
      {"seated", 11, 3, "act/cmn/em2//base/0012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Chara::Core::CharaMainStatusController& status = h.chara->GetMainStatus();
    status.SetMainStatus(c.code);
    for (int i = 0; i < 200 && status.GetCurrentStatus() != c.status; ++i) status.Update(1.0f);
    ASSERT_EQ(status.GetCurrentStatus(), c.status);
    CharaVisualTest::RecordingHost host(0);
    Chara::Visual::CharaActionVisual visual(&host, nullptr);
    ASSERT_TRUE(visual.SetRequest(
        CharaActionRequest::MakeOwn(5, CharaTest::kId, Chara::Movement::MakeActionId(5, 12, 0))));
    h.chara->ConfigureActionVisual(visual);
    EXPECT_EQ(visual.GetActionVariant(), static_cast<std::int32_t>(c.status));
    EXPECT_FALSE(visual.LoadActionEffects()) << "no files here";
    if (c.firstPath == nullptr) {
      EXPECT_TRUE(host.resolved.empty());
    } else {
      ASSERT_FALSE(host.resolved.empty());
      const std::string& first = host.resolved[0].first;
      const std::string expected = c.firstPath;
      ASSERT_GE(first.size(), expected.size()) << first;
      EXPECT_EQ(first.substr(first.size() - expected.size()), expected) << first;
    }
  }
}

// A preload loads the action's files into a host kept by its entry, which
// stays running without blocking its channel or starting anything, and the
// host goes with the entry at the reset; cues and sounds load, start and
// play nothing.
TEST(CharaActionVisualRunner, APreloadKeepsItsFilesUntilTheReset) {
  struct Case {
    const char* name;
    std::uint32_t actionId;
    int hostsKept;
  };
  const Case cases[] = {
      {"action files", Chara::Movement::MakeActionId(4, 12, 0), 1},
      {"a cue", Chara::Movement::MakeActionId(126, 0, 5), 0},
      // The visual answers a sound as handled: its (empty) host is kept.
      {"a sound", Chara::Movement::MakeActionId(120, 3, 42), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunnerSetup setup;
    setup.schedules = {"1vfx_005"};
    Fixture f(setup);
    CharaActionRequest r = CharaActionRequest::MakeOwn(4, CharaTest::kId, c.actionId);
    r.PutWord(0, 81);
    ASSERT_TRUE(f.chara->GetActions().QueuePreload(r));
    for (int frame = 0; frame < 5; ++frame) f.chara->GetActions().Update();
    EXPECT_EQ(f.hostsAlive, c.hostsKept);
    if (c.hostsKept != 0) {
      ASSERT_NE(f.host, nullptr);
      EXPECT_EQ(f.host->HasResource(kActSlot), c.actionId == Chara::Movement::MakeActionId(4, 12, 0));
    }
    EXPECT_EQ(f.State(4), CharaActionQueBase::kRunning);
    EXPECT_TRUE(f.controller.starts.empty());
    EXPECT_TRUE(f.sounds.empty());
    // An action behind it still runs.
    ASSERT_TRUE(f.Queue(82, 4));
    f.chara->GetActions().Update();
    EXPECT_EQ(f.controller.starts.size(), 1u);
    EXPECT_EQ(f.hostsAlive, c.hostsKept + 1);
    f.chara->GetActions().Reset();
    f.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_EQ(f.hostsAlive, 0);
    EXPECT_EQ(f.chara->GetActions().GetEntryCount(4), 0u);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

// The action's schedule is the schedule node named "main" in its loaded
// files, else the one named after the B folder ("emp_emp" here); a file with
// neither starts nothing and the action ends.
TEST(CharaActionVisualRunner, TheSchedulesNameIsMainOrTheBFolders) {
  struct Case {
    const char* name;
    std::vector<std::string> inFile;
    const char* started;  // null: nothing
  };
  const Case cases[] = {
      {"main", {"main"}, "main"},
      {"main before the B folder's", {"emp_emp", "main"}, "main"},
      {"the B folder's", {"other", "emp_emp"}, "emp_emp"},
      {"neither", {"other"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunnerSetup setup;
    setup.fileSchedules = c.inFile;
    Fixture f(setup);
    ASSERT_TRUE(f.Queue(91, 5));
    f.chara->GetActions().Update();
    if (c.started != nullptr) {
      ASSERT_EQ(f.controller.starts.size(), 1u);
      EXPECT_EQ(f.controller.starts[0].node, f.host->ScheduleIn(kActSlot, c.started));
      EXPECT_EQ(f.State(5), CharaActionQueBase::kRunning);
    } else {
      EXPECT_TRUE(f.controller.starts.empty());
      for (int frame = 0; frame < 4; ++frame) f.chara->GetActions().Update();
      EXPECT_EQ(f.Ended(), 1u);
    }
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner

namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner {

// An action that goes cancels what its action id started on the character
// (the target motion of that value, the scheduled effects and the battle
// reactions) and leaves its visual and files with the character until the
// character's next frame; a preload's go the same way, without event 63.
TEST(CharaActionVisualRunner, AnEndedActionsVisualGoesAtTheCharactersNextFrame) {
  Fixture f({.file = true});
  CharaTest::RecordingTrace& calls = f.trace;
  ASSERT_TRUE(f.Queue(101, 5));
  CharaActionRequest preload =
      CharaActionRequest::MakeOwn(6, CharaTest::kId, Chara::Movement::MakeActionId(4, 12, 0));
  ASSERT_TRUE(f.chara->GetActions().QueuePreload(preload));
  f.chara->GetActions().Update();
  EXPECT_EQ(f.hostsAlive, 2);
  f.controller.schedule.Finish();
  for (int frame = 0; frame < 4; ++frame) f.chara->GetActions().Update();
  EXPECT_EQ(f.Ended(), 1u);
  EXPECT_EQ(f.chara->GetReleasedActionLoadCount(), 1u);
  for (const char* cancel :
       {"TargetMotion.CancelAction", "SchEffectData.CancelAction", "BattleReaction.CancelAction"})
    EXPECT_EQ(calls.Count(cancel), 1u) << cancel;
  EXPECT_EQ(f.hostsAlive, 2);
  f.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(f.chara->GetReleasedActionLoadCount(), 0u);
  EXPECT_EQ(f.hostsAlive, 1) << "the preload's stays";
  f.chara->GetActions().Reset();
  EXPECT_EQ(f.Ended(), 1u) << "a preload reports nothing when it goes";
  EXPECT_EQ(f.chara->GetReleasedActionLoadCount(), 1u);
  f.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(f.hostsAlive, 0);
}

}  // namespace Application::Scene::Actor::Chara::Core::ActionVisualRunner
