// Scripted scene-packet sequences into the actor container, with actors that
// log every hook: creation and names, existing ids, kinds without class,
// parents and their release, draw orders against std::stable_sort, groups,
// hide reasons, events, and the faults the container must not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "RecordingActor.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::SceneActorTest {
namespace {

using Application::Scene::Actor::ActorIdPools;
using Application::Scene::Actor::EventDelivery;
using Application::Scene::Actor::TalmereActorContainerSetup;

constexpr std::int32_t kKind = 24;
constexpr std::int32_t kCharacterKind = TalmereActorFactory::kCharacter;

class ContainerTest : public ::testing::Test {
 protected:
  ContainerTest() : container_(std::make_unique<TalmereActorContainer>(TalmereActorContainerSetup{})) {
    for (std::int32_t kind : {kKind, kCharacterKind, 15, 23, 26})
      RegisterRecording(container_->GetFactory(), kind, &log_);
  }

  void Packet(std::uint16_t type, std::uint32_t id, const void* payload = nullptr, std::uint16_t size = 0) {
    container_->OnScenePacket(type, id, payload, size);
  }
  void Word(std::uint16_t type, std::uint32_t id, std::uint32_t value) {
    Packet(type, id, &value, sizeof value);
  }
  // Packet 12 {kind, name}.
  void Create(std::uint32_t id, std::uint32_t kind, const std::string& name = std::string(),
              std::size_t nameBytes = 0) {
    std::vector<std::uint8_t> payload(4 + nameBytes, 0);
    std::memcpy(payload.data(), &kind, 4);
    std::memcpy(payload.data() + 4, name.data(), std::min(name.size(), nameBytes));
    Packet(12, id, payload.data(), static_cast<std::uint16_t>(payload.size()));
  }
  void Named(std::uint32_t id, const std::string& name) { Create(id, kKind, name, name.size()); }
  TalmereActor* Find(std::uint32_t id) const { return container_->FindPacketTarget(id); }
  // One frame of the world's passes (without the tick).
  void Frame() {
    container_->RunDraw3D();
    container_->RunDraw();
    container_->RunUpdate(TestSupport::FrameUnitStep(1.0f));
    container_->RunResetPhysics();
    container_->RunModifyJoint();
    container_->RunUpdateEnd();
    container_->FlushReleasedActors();
  }
  std::vector<std::string> Hooks(const std::string& hook) {
    std::vector<std::string> out;
    for (const std::string& line : log_.Take()) {
      const std::string suffix = ":" + hook;
      if (line.size() > suffix.size() &&
          line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(line.substr(0, line.size() - suffix.size()));
    }
    return out;
  }

  HookLog log_;
  std::unique_ptr<TalmereActorContainer> container_;
};

TEST_F(ContainerTest, CreationPacketsNamesAndIds) {
  struct Case {
    const char* what;
    std::uint32_t id;
    std::uint32_t kind;
    std::string name;
    std::size_t nameBytes;
    bool made;
    std::string expectedName;
  };
  const Case cases[] = {
      {"no name gives kind-id", 0xC1000001, kKind, "", 0, true, "24--1056964607"},
      {"a short name", 0xC1000002, kKind, "hero", 4, true, "hero"},
      {"a name with its terminator", 0xC1000003, kKind, std::string("map\0xx", 6), 6, true, "map"},
      {"sixteen bytes keep a terminator", 0xC1000004, kKind, "ABCDEFGHIJKLMNOP", 16, true,
       "ABCDEFGHIJKLMNOP"},
      {"longer names are cut at sixteen", 0xC1000005, kKind, "ABCDEFGHIJKLMNOPQRS", 19, true,
       "ABCDEFGHIJKLMNOP"},
      {"kind 22 names no class", 0xC1000006, 22, "", 0, false, ""},
      {"kind 12 has no creator yet", 0xC1000007, 12, "", 0, false, ""},
      {"kind 30 is out of range", 0xC1000008, 30, "", 0, false, ""},
  };
  for (const Case& c : cases) {
    Create(c.id, c.kind, c.name, c.nameBytes);
    TalmereActor* actor = Find(c.id);
    EXPECT_EQ(actor != nullptr, c.made) << c.what;
    if (actor != nullptr) {
      EXPECT_STREQ(actor->GetName(), c.expectedName.c_str()) << c.what;
    }
  }
  EXPECT_EQ(log_.Take().size(), 5u) << "OnCreate once per made actor";

  // An existing id is left alone.
  TalmereActor* hero = Find(0xC1000002);
  Named(0xC1000002, "other");
  EXPECT_EQ(Find(0xC1000002), hero);
  EXPECT_STREQ(hero->GetName(), "hero");
  EXPECT_TRUE(log_.Take().empty());
}

TEST_F(ContainerTest, AFailedCreationIsNotRememberedSoALaterPacketMakesTheActor) {
  Create(0xC1000010, 12);  // no creator for the camera yet
  EXPECT_EQ(Find(0xC1000010), nullptr);
  Word(20, 0xC1000010, 5);  // nothing to receive it
  RegisterRecording(container_->GetFactory(), 12, &log_);
  Create(0xC1000010, 12);
  ASSERT_NE(Find(0xC1000010), nullptr);
  EXPECT_EQ(container_->GetFactory().GetCameraActor(), Find(0xC1000010));
}

TEST_F(ContainerTest, ReleasedActorsLeaveEveryTableAtOnceAndGoAtTheEndOfTheFrame) {
  Create(0xC0000003, 15, "boot", 4);
  Create(0xC1000020, kCharacterKind, "chara", 5);
  Create(0xC1000021, 23, "effect", 6);
  Packet(14, 0xC1000020);
  auto& factory = container_->GetFactory();
  ASSERT_NE(factory.GetBootupActor(), nullptr);
  ASSERT_NE(factory.FindCharacter(0xC1000020), nullptr);
  ASSERT_NE(factory.FindEffect(0xC1000021), nullptr);
  EXPECT_EQ(container_->GetFocusActor(), Find(0xC1000020));

  for (std::uint32_t id : {0xC0000003u, 0xC1000020u, 0xC1000021u}) Packet(13, id);
  EXPECT_EQ(factory.GetBootupActor(), nullptr) << "the boot-up slot forgets its released actor";
  EXPECT_EQ(factory.FindEffect(0xC1000021), nullptr) << "so does the effect map";
  EXPECT_EQ(factory.FindCharacter(0xC1000020), nullptr);
  EXPECT_EQ(container_->GetFocusActor(), nullptr);
  EXPECT_EQ(container_->GetActorMap().GetCount(), 0u);
  EXPECT_TRUE(log_.destroyed.empty()) << "still valid until the frame ends";
  EXPECT_EQ(container_->GetPendingDeletionCount(), 3u);
  Frame();
  EXPECT_EQ(log_.destroyed.size(), 3u);
}

// Every change that can alter what a look-up of the system actors, the
// characters or the focus finds moves the look-up generation; packets that
// alter none of them leave it.
TEST_F(ContainerTest, TheLookupGenerationMovesWithEveryChangeOfWhatALookUpFinds) {
  struct Step {
    const char* name;
    std::function<void()> change;
    bool moves;
  };
  const Step steps[] = {
      {"a character made", [&] { Create(0xC1000020, kCharacterKind, "chara", 5); }, true},
      {"a boot-up actor made", [&] { Create(0xC0000003, 15, "boot", 4); }, true},
      {"a second boot-up actor replaces the first", [&] { Create(0xC0000004, 15, "boot2", 5); }, true},
      {"the focus packet", [&] { Packet(14, 0xC1000020); }, true},
      {"a draw order", [&] { Word(18, 0xC1000020, 0); }, false},
      {"an event", [&] { Packet(20, 0xC1000020); }, false},
      {"a packet for nobody", [&] { Packet(14, 0xC1000099); }, false},
      {"a made actor without a factory slot", [&] { Create(0xC1000030, kKind, "plain", 5); }, true},
      {"a failed creation", [&] { Create(0xC1000031, 22); }, false},
      {"the focus released", [&] { Packet(13, 0xC1000020); }, true},
      {"the released actors deleted", [&] { Frame(); }, false},
      {"an actor deleted by hand", [&] { delete Find(0xC0000004); }, true},
      {"reported by an actor", [&] { container_->NoteLookupChange(); }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = container_->GetLookupGeneration();
    step.change();
    EXPECT_EQ(container_->GetLookupGeneration() != before, step.moves) << step.name;
    EXPECT_NE(container_->GetLookupGeneration(), 0u) << step.name;
  }
}

TEST_F(ContainerTest, ReleasingAParentReleasesItsChildrenFirstToLast) {
  Named(0xC1000030, "parent");
  Named(0xC1000031, "a");
  Named(0xC1000032, "b");
  Named(0xC1000033, "grandchild");
  Word(17, 0xC1000031, 0xC1000030);
  Word(17, 0xC1000032, 0xC1000030);
  Word(17, 0xC1000033, 0xC1000031);
  Frame();
  EXPECT_EQ(Hooks("update"), (std::vector<std::string>{"parent", "a", "grandchild", "b"}))
      << "children are reached through their parents only";

  Packet(13, 0xC1000030);
  for (std::uint32_t id : {0xC1000030u, 0xC1000031u, 0xC1000032u, 0xC1000033u}) EXPECT_EQ(Find(id), nullptr);
  Frame();
  EXPECT_EQ(log_.destroyed, (std::vector<std::string>{"parent", "a", "grandchild", "b"}));
}

TEST_F(ContainerTest, ParentPacketsDetachOnUnknownIdsAndRefuseCycles) {
  Named(0xC1000040, "p");
  Named(0xC1000041, "c");
  Word(17, 0xC1000041, 0xC1000040);
  EXPECT_EQ(Find(0xC1000041)->GetParent(), Find(0xC1000040));
  Word(17, 0xC1000041, 0xC1000040);
  Word(17, 0xC1000040, 0xC1000041);  // would make a loop
  Word(17, 0xC1000040, 0xC1000040);  // itself
  EXPECT_EQ(Find(0xC1000040)->GetParent(), nullptr);
  EXPECT_EQ(Hooks("parent"), (std::vector<std::string>{"c"})) << "the same parent again calls nothing";
  Word(17, 0xC1000041, 0xDEAD);
  EXPECT_EQ(Find(0xC1000041)->GetParent(), nullptr);
  EXPECT_EQ(Hooks("parent"), (std::vector<std::string>{"c"}));
}

TEST_F(ContainerTest, DrawOrderFollowsAStableSortAfterAnInsertionOnly) {
  std::mt19937 random(59);
  std::uniform_int_distribution<int> key(0, 4);
  std::vector<std::pair<float, std::string>> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "n" + std::to_string(i);
    Named(0xC1000100 + static_cast<std::uint32_t>(i), name);
    const float order = static_cast<float>(key(random));
    Packet(18, 0xC1000100 + static_cast<std::uint32_t>(i), &order, sizeof order);
    expected.emplace_back(order, name);
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  log_.Take();
  container_->RunDraw();
  std::vector<std::string> names;
  for (const auto& entry : expected) names.push_back(entry.second);
  EXPECT_EQ(Hooks("draw"), names);

  // A new key alone does not resort; the next insertion does.
  const float first = -1.0f;
  Packet(18, 0xC1000100 + 39, &first, sizeof first);
  container_->RunDraw();
  EXPECT_EQ(Hooks("draw"), names);
  Named(0xC1000200, "late");
  const float last = 10.0f;
  Packet(18, 0xC1000200, &last, sizeof last);
  container_->RunDraw();
  std::vector<std::string> after = Hooks("draw");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "n39");
  EXPECT_EQ(after.back(), "late");
}

TEST_F(ContainerTest, GroupsHideActorsOutsideTheCurrentGroup) {
  Named(0xC1000050, "g2");
  Named(0xC1000051, "g0");
  Named(0xC1000052, "child");
  Word(17, 0xC1000052, 0xC1000050);
  Word(19, 0xC1000050, 2);  // recursive: the child joins group 2
  EXPECT_FALSE(Find(0xC1000050)->IsEnabled());
  EXPECT_FALSE(Find(0xC1000052)->IsEnabled());
  Word(8, 0, 2);
  EXPECT_TRUE(Find(0xC1000050)->IsEnabled());
  EXPECT_TRUE(Find(0xC1000051)->IsEnabled()) << "group 0 is always in";
  Word(8, 0, 3);
  EXPECT_FALSE(Find(0xC1000050)->IsEnabled());
  EXPECT_TRUE(Find(0xC1000051)->IsEnabled());
  Find(0xC1000050)->SetGroupId(0, false);
  EXPECT_TRUE(Find(0xC1000050)->IsEnabled()) << "group id 0 clears the group reason whatever the group";
}

TEST_F(ContainerTest, EnableChangesAreReportedOnlyWhenTheStateChanges) {
  Named(0xC1000060, "a");
  TalmereActor* actor = Find(0xC1000060);
  log_.Take();
  actor->SetVisible(false);
  Packet(16, 0xC1000060);  // deactivate: a second reason
  actor->SetVisibleByController(false);
  actor->SetVisible(true);
  Packet(15, 0xC1000060);
  EXPECT_FALSE(actor->IsEnabled());
  actor->SetVisibleByController(true);
  actor->SetGroupMember(false, 7);
  actor->SetGroupMember(true, 9);  // group id 0: always in, so nothing changed
  EXPECT_EQ(log_.Take(), (std::vector<std::string>{"a:disabled0", "a:enabled0"}));
}

TEST_F(ContainerTest, DrawPassesSkipADisabledSubtreeTheOthersDoNot) {
  Named(0xC1000070, "p");
  Named(0xC1000071, "c");
  Word(17, 0xC1000071, 0xC1000070);
  Packet(16, 0xC1000070);
  log_.Take();
  container_->Tick(7, false);
  Frame();
  const std::vector<std::string> lines = log_.Take();
  const std::vector<std::string> expected = {
      "p:tick7",        "c:tick7",       "p:update",      "c:update",    "p:resetPhysics",
      "c:resetPhysics", "p:modifyJoint", "c:modifyJoint", "p:updateEnd", "c:updateEnd"};
  EXPECT_EQ(lines, expected);
}

TEST_F(ContainerTest, ActorsReleasedDuringAPassAreNotVisitedAndStayValid) {
  Named(0xC1000080, "a");
  Named(0xC1000081, "b");
  Named(0xC1000082, "c");
  class Releaser : public TalmereActor {
   public:
    Releaser(TalmereActorContainer* container, TalmereActor* victim)
        : TalmereActor("releaser", kKind, container, 0xC1000083), victim_(victim) {}
    void Update(YORB::Ulka::Engine::Common::FrameTicks) override {
      victim_->Release();
      Release();
      victimName_ = victim_->GetName();  // still valid
    }
    TalmereActor* victim_;
    std::string victimName_;
  };
  // Listed after a and before b and c: it releases c, which is not visited.
  auto* releaser = new Releaser(container_.get(), Find(0xC1000082));
  for (std::uint32_t id : {0xC1000081u, 0xC1000082u}) {
    container_->GetActorMap().Remove(Find(id), false);
    container_->GetActorMap().AddActor(Find(id));
  }
  log_.Take();
  container_->RunUpdate(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(Hooks("update"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(releaser->victimName_, "c");
  container_->FlushReleasedActors();
  EXPECT_EQ(log_.destroyed, (std::vector<std::string>{"c"}));
  EXPECT_EQ(container_->GetActorMap().GetCount(), 2u);
}

TEST_F(ContainerTest, EventPacketsReachTheirActorOnly) {
  Named(0xC1000090, "a");
  log_.Take();
  Packet(20, 0xC1000090, "hi", 2);
  Packet(276, 0xC1000090);
  Packet(277, 0xC1000090, "x", 1);  // passes the world, ignored here
  Packet(21, 0xC1000091, "x", 1);   // nobody
  Packet(300, 0xC1000090);
  EXPECT_EQ(log_.Take(), (std::vector<std::string>{"a:event0/2/hi", "a:event256/0"}));
}

TEST_F(ContainerTest, TheScenePoolCountsWhatGetActorWalks) {
  TalmereActor* first = static_cast<TalmereActor*>(container_->CreateActor("one", kKind));
  TalmereActor* second = static_cast<TalmereActor*>(container_->CreateActor(nullptr, kKind));
  Named(0xC1000001, "element");  // pool 1: not counted
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetId(), 0xC2000000u);
  EXPECT_STREQ(second->GetName(), "24--1073741824") << "the requested id prints as given";
  EXPECT_EQ(container_->GetActorCount(), 2);
  EXPECT_EQ(container_->GetActor(0), first);
  EXPECT_EQ(container_->GetActor(1), second);
  EXPECT_EQ(container_->GetActor(2), nullptr);
  container_->DestroyActor(first);
  EXPECT_EQ(container_->GetActorCount(), 1);
  EXPECT_EQ(container_->GetActor(0), second);
  EXPECT_EQ(container_->CreateActor("none", 22), nullptr);
  EXPECT_EQ(container_->GetActorCount(), 1) << "a failed creation gives its id back";
}

TEST_F(ContainerTest, AFullScenePoolGivesTheUnallocatedIdAndKeepsEveryActor) {
  const std::uint32_t capacity = ActorIdPools::kCapacities[ActorIdPools::kScenePool];
  for (std::uint32_t i = 0; i < capacity; ++i) ASSERT_NE(container_->CreateActor("x", kKind), nullptr);
  auto* over1 = static_cast<TalmereActor*>(container_->CreateActor("over1", kKind));
  auto* over2 = static_cast<TalmereActor*>(container_->CreateActor("over2", kKind));
  ASSERT_NE(over2, nullptr);
  EXPECT_EQ(over1->GetId(), ActorIdPools::kAllocateId);
  EXPECT_EQ(container_->GetActorMap().GetCount(), capacity + 2);
  log_.Take();
  container_->RunUpdate(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(Hooks("update").size(), capacity + 2) << "both are still updated";
  over1->Release();
  EXPECT_EQ(container_->GetActorMap().FindActor(ActorIdPools::kAllocateId), over2);
  EXPECT_EQ(container_->GetActorCount(), static_cast<std::int32_t>(capacity));
}

// A queue that is busy for a number of pushes.
class BusySink : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void*, std::uint32_t) override {
    if (busy > 0) {
      --busy;
      return false;
    }
    codes.push_back(code);
    return true;
  }
  int busy = 0;
  std::vector<std::int32_t> codes;
};

TEST_F(ContainerTest, EventsThatMustArriveWaitForTheNextTickWhenTheQueueIsBusy) {
  Named(0xC10000A0, "a");
  TalmereActor* actor = Find(0xC10000A0);
  const std::int32_t value = 1;
  EXPECT_FALSE(actor->SendEvent(1, &value, sizeof value)) << "no main link";
  BusySink sink;
  actor->SetEventSink(&sink);
  sink.busy = 1;
  EXPECT_FALSE(actor->SendEvent(1, &value, sizeof value)) << "may drop: lost";
  sink.busy = 3;
  EXPECT_TRUE(actor->SendEvent(2, &value, sizeof value, EventDelivery::kMustArrive));
  EXPECT_TRUE(actor->SendEvent(3, &value, sizeof value, EventDelivery::kMustArrive));
  EXPECT_EQ(actor->GetPendingEventCount(), 2u);
  container_->Tick(1, false);  // one more busy push
  EXPECT_EQ(actor->GetPendingEventCount(), 2u);
  container_->Tick(1, false);
  EXPECT_EQ(actor->GetPendingEventCount(), 0u);
  EXPECT_EQ(sink.codes, (std::vector<std::int32_t>{2, 3})) << "in the order they were sent";
  std::uint8_t big[65] = {};
  EXPECT_FALSE(actor->SendEvent(4, big, sizeof big)) << "larger than a main packet";
  actor->SetEventSink(nullptr);
}

}  // namespace
}  // namespace Application::Scene::Actor::SceneActorTest
