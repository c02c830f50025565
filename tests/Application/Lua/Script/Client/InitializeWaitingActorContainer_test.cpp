#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tools/ClientScripts/ClientScriptWriters.h"

namespace Application::Lua::Script::Client::initialize_waiting_actor_container_test {

using TestSupport::ClientFixture;
using TestSupport::LinkHolder;
using Yorb::Misc::Utf8String;
namespace GE = Component::Lua::GameEngine;

constexpr GE::IndividualIndex kDebugActor = 0xA0100001u;
constexpr GE::IndividualIndex kWorldMaster = 0x5FF80001u;
constexpr GE::IndividualIndex kPlayer = 0xA0100003u;
constexpr GE::IndividualIndex kArea = 0xA0100004u;
constexpr GE::IndividualIndex kNpc = 0xA0100005u;
constexpr GE::IndividualIndex kDesktop = 0xC0000024u;
constexpr int kLoadSteps = 200;

// The header of a packed block as the test writes it: the module path, the
// start flag, the area flag (with two texts and a number), the bound-index
// flag (with the index) and the GM rank. The real packed format is the
// network parameter packer's; the queue only needs what it reads.
struct BlockFields {
  std::string module;
  bool start = false;
  bool area = false;
  std::string zone;
  std::string areaType;
  std::int32_t areaNumber = -1;
  std::int32_t gmRank = 0;
};

BlockFields Block(const char* module, bool start = false) {
  BlockFields f;
  f.module = module;
  f.start = start;
  return f;
}

BlockFields AreaBlock(const char* module, const char* zone, const char* type, std::int32_t number) {
  BlockFields f = Block(module);
  f.area = true;
  f.zone = zone;
  f.areaType = type;
  f.areaNumber = number;
  return f;
}

BlockFields GmBlock(const char* module, std::int32_t rank) {
  BlockFields f = Block(module);
  f.gmRank = rank;
  return f;
}

std::vector<std::uint8_t> WriteBlock(const BlockFields& f) {
  std::vector<std::uint8_t> out(f.module.begin(), f.module.end());
  out.push_back(0);
  out.push_back(f.start ? 1 : 0);
  out.push_back(f.area ? 1 : 0);
  if (f.area) {
    out.insert(out.end(), f.zone.begin(), f.zone.end());
    out.push_back(0);
    out.insert(out.end(), f.areaType.begin(), f.areaType.end());
    out.push_back(0);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(f.areaNumber >> (8 * i)));
  }
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(f.gmRank >> (8 * i)));
  return out;
}

class TestBlockReader : public InitializationBlockReader {
 public:
  bool Read(GE::LuaGameEngine, std::span<const std::uint8_t> packed, ActorInitializationHeader& header,
            GE::FunctionKickValueList&) override {
    std::size_t at = 0;
    auto text = [&](Utf8String& out) {
      const void* end = std::memchr(packed.data() + at, 0, packed.size() - at);
      if (end == nullptr) return false;
      const auto length =
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - packed.data()) - at;
      out = Utf8String(reinterpret_cast<const char*>(packed.data() + at), static_cast<int>(length));
      at += length + 1;
      return true;
    };
    auto number = [&] {
      std::int32_t value = 0;
      std::memcpy(&value, packed.data() + at, 4);
      at += 4;
      return value;
    };
    if (!text(header.modulePath)) return false;
    header.startFlag = packed[at++] != 0;
    header.hasArea = packed[at++] != 0;
    if (header.hasArea) {
      if (!text(header.zoneName) || !text(header.areaTypeName)) return false;
      header.areaTypeNumber = number();
    }
    header.gmRank = number();
    return true;
  }
};

class QueueTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    WriteAllModules();
    for (const char* module :
         {"/Actor/Debug", "/Actor/World", "/Actor/Player", "/Area/Field", "/Actor/Npc"}) {
      WriteModule(module, std::string("-- ") + module + "\n");
    }
    WriteModule("/Widget/DesktopWidget", "-- desktop\n");
    Start();
    Step(kLoadSteps);
    // Concrete classes of the kinds the server announces.
    ASSERT_TRUE(Engine().DefineScriptClass(Utf8String("FieldArea"), Utf8String("AreaBaseClass")));
    ASSERT_TRUE(Engine().DefineScriptClass(Utf8String("TownNpc"), Utf8String("NpcBaseClass")));
    container_->SetControlledCharacter(kPlayer);
  }

  InitializeWaitingActorContainer& Queue() { return *client_->GetInitializeWaitingActors(); }

  LinkHolder& Announce(GE::IndividualIndex index, const std::string& instance, const std::string& className,
                       const BlockFields& block) {
    LinkHolder& holder = links_.Add(index);
    holder.impl = client_->CreateNullActorImpl();
    const std::vector<std::uint8_t> packed = WriteBlock(block);
    const std::vector<std::uint8_t> record =
        Tools::ClientScripts::WriteInitializationRecord(77, instance, className, packed);
    auto* pending = static_cast<NullActorImpl*>(holder.impl.get());
    EXPECT_TRUE(pending->RequestInitialization(index, record, holder, reader_));
    return holder;
  }
  // The desktop widget's entry, as the desktop element's binding of the
  // "DesktopWidget" control asks for it.
  LinkHolder& AnnounceDesktop() {
    LinkHolder& holder = links_.Add(kDesktop);
    holder.impl = client_->CreateNullActorImpl();
    GE::LuaControlBase* desktopClass = Engine().FindControl(Utf8String("DesktopWidget"));
    EXPECT_NE(nullptr, desktopClass);
    holder.impl->BindControl(desktopClass, holder);
    return holder;
  }
  bool Exists(GE::IndividualIndex index) { return Engine().FindControl(index) != nullptr; }
  bool Bound(GE::IndividualIndex index) {
    auto found = links_.holders.find(index);
    return found != links_.holders.end() && found->second->impl != nullptr && found->second->impl->IsBound();
  }
  // Steps until the control exists; answers the steps taken (-1: never).
  int StepsUntilCreated(GE::IndividualIndex index, int limit = 40) {
    for (int i = 0; i < limit; ++i) {
      if (Exists(index)) return i;
      Step();
    }
    return Exists(index) ? limit : -1;
  }

  TestBlockReader reader_;
};

TEST_F(QueueTest, WithoutADebugActorNothingStarts) {
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  Announce(kNpc, "npc@1", "TownNpc", Block("/Actor/Npc"));
  Step(30);
  EXPECT_FALSE(Exists(kWorldMaster));
  EXPECT_FALSE(Exists(kNpc));
  EXPECT_EQ(0, Queue().GetStage());
  EXPECT_TRUE(links_.holders[kNpc]->impl->IsReady()) << "still waiting in the queue";
}

TEST_F(QueueTest, ActorsStartInTheFixedOrderAndBindOnlyAtTheLastStage) {
  // Announced in an order the queue must not follow.
  Announce(kNpc, "npc@1", "TownNpc", Block("/Actor/Npc"));
  AnnounceDesktop();
  Announce(kArea, "field", "FieldArea", AreaBlock("/Area/Field", "zone-a", "type-a", 5));
  Announce(kPlayer, "me", "Player", Block("/Actor/Player"));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  Announce(kDebugActor, "debug", "Debug", Block("/Actor/Debug"));
  EXPECT_EQ("zone-a",
            std::string(client_->GetCoreWork()->GetAreaRegistry().GetPendingZoneName().GetBuffer()));
  EXPECT_EQ(77u, client_->GetCoreWork()->GetAreaId());

  std::vector<GE::IndividualIndex> created;
  std::vector<int> stageAtCreation;
  const GE::IndividualIndex all[] = {kDebugActor, kWorldMaster, kPlayer, kArea, kDesktop, kNpc};
  for (int step = 0; step < 120 && created.size() < 6; ++step) {
    Step();
    for (GE::IndividualIndex index : all) {
      if (Exists(index) && std::find(created.begin(), created.end(), index) == created.end()) {
        created.push_back(index);
        stageAtCreation.push_back(Queue().GetStage());
        if (index == kDesktop) {
          EXPECT_FALSE(Bound(kDesktop)) << "made before the last stage, bound only there";
        }
      }
    }
  }
  const std::vector<GE::IndividualIndex> expected = {kDebugActor, kWorldMaster, kPlayer,
                                                     kArea,       kDesktop,     kNpc};
  EXPECT_EQ(expected, created);
  EXPECT_EQ(10, Queue().GetStage());
  Step(10);
  for (GE::IndividualIndex index : all) EXPECT_TRUE(Bound(index)) << std::hex << index;
  EXPECT_EQ("MyPlayer", std::string(Engine().GetClassName(Engine().FindControl(kPlayer)).GetBuffer()));
  EXPECT_FALSE(Engine().DefineScriptClass(Utf8String("PlayerAgain"), Utf8String("Player")))
      << "the player's class is final once the local player derived MyPlayer";
  auto* debug = dynamic_cast<Control::ActorBase*>(Engine().FindControl(kDebugActor));
  ASSERT_NE(nullptr, debug);
  EXPECT_TRUE(debug->IsInitialized());
}

TEST_F(QueueTest, WithBothFlagsClearTheDebuggerStagesPassOnTwoUpdates) {
  Announce(kDebugActor, "debug", "Debug", Block("/Actor/Debug"));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  Announce(kPlayer, "me", "Player", Block("/Actor/Player"));
  std::vector<int> stages;
  for (int i = 0; i < 80 && Queue().GetStage() < 7; ++i) {
    Step();
    stages.push_back(Queue().GetStage());
  }
  const auto five = std::find(stages.begin(), stages.end(), 5);
  ASSERT_NE(stages.end(), five);
  ASSERT_NE(stages.end(), five + 1);
  EXPECT_EQ(7, *(five + 1)) << "3 to 5 on one update, 5 to 7 on the next";
  EXPECT_EQ(std::count(stages.begin(), stages.end(), 4), 0)
      << "without the flags the TEST debugger stage is skipped";
  EXPECT_EQ(0u, Queue().GetWaitingCount());
}

TEST_F(QueueTest, TheDesktopWidgetWaitsForAnAreaActor) {
  Announce(kDebugActor, "debug", "Debug", Block("/Actor/Debug"));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  Announce(kPlayer, "me", "Player", Block("/Actor/Player"));
  AnnounceDesktop();
  Step(60);
  EXPECT_FALSE(Exists(kDesktop));
  EXPECT_EQ(7, Queue().GetStage());
  Announce(kArea, "field", "FieldArea", Block("/Area/Field"));
  EXPECT_GE(StepsUntilCreated(kDesktop), 0);
}

TEST_F(QueueTest, AtTheLastStageAStartedActorWithAStaticInstanceIsCreatedAtOnce) {
  Announce(kDebugActor, "debug", "Debug", Block("/Actor/Debug"));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  Announce(kPlayer, "me", "Player", Block("/Actor/Player"));
  Announce(kArea, "field", "FieldArea", Block("/Area/Field"));
  AnnounceDesktop();
  for (int i = 0; i < 120 && Queue().GetStage() < 10; ++i) Step();
  Step(5);
  ASSERT_EQ(10, Queue().GetStage());
  ASSERT_NE(nullptr, Engine().CreateInstance(Utf8String("gate"), Utf8String("TownNpc"), 0xA0100010u));
  Announce(kNpc, "gate@2", "TownNpc", Block("/Actor/Npc", true));
  EXPECT_TRUE(Exists(kNpc)) << "made without loading its module";
  EXPECT_EQ(0u, Queue().GetWaitingCount());
}

TEST_F(QueueTest, AnElementThatGoesWhileItsActorWaitsTakesItsEntriesWithIt) {
  Announce(kNpc, "npc@1", "TownNpc", Block("/Actor/Npc"));
  EXPECT_EQ(1u, Queue().GetWaitingCount());
  links_.holders[kNpc]->impl.reset();
  EXPECT_EQ(0u, Queue().GetWaitingCount());
}

TEST_F(QueueTest, AModulePathOutsideTheScriptFolderIsNotFoundAndItsEntryGoes) {
  Announce(kDebugActor, "debug", "Debug", Block("/../../etc/passwd"));
  Step(5);
  EXPECT_FALSE(Exists(kDebugActor));
  EXPECT_EQ(0u, Queue().GetWaitingCount()) << "the load failed; the entry was dropped";
}

TEST_F(QueueTest, AnActorWhoseStatusActorIsMissingWaitsWithTheStageUnchanged) {
  Announce(kDebugActor, "debug", "Debug", Block("/Actor/Debug"));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  // The player's status actor 7 arrives before the player's announcement.
  LinkHolder& player = links_.Add(kPlayer);
  player.impl = client_->CreateNullActorImpl();
  player.impl->ReceiveChangeActorSubStatStatus({2, 7});
  const std::vector<std::uint8_t> record =
      Tools::ClientScripts::WriteInitializationRecord(1, "me", "Player", WriteBlock(Block("/Actor/Player")));
  ASSERT_TRUE(static_cast<NullActorImpl*>(player.impl.get())
                  ->RequestInitialization(kPlayer, record, player, reader_));
  Step(40);
  EXPECT_FALSE(Exists(kPlayer));
  EXPECT_EQ(2, Queue().GetStage()) << "the stage the player's entry passed was put back";
  ASSERT_TRUE(Engine().DefineScriptClass(Utf8String("Poisoned"), Utf8String("StatusBaseClass")));
  GE::LuaControlBase* status = Engine().CreateInstance(Utf8String("poisoned"), Utf8String("Poisoned"),
                                                       ActorInitializeParameter::StatusIndexOf(7));
  ASSERT_NE(nullptr, status);
  Engine().SetControlActive(status, true);
  EXPECT_GE(StepsUntilCreated(kPlayer), 0) << "ready once its status actor is active";
}

// A pending actor may ask twice before it is bound (the desktop widget is
// asked for by the local player's start and by its element's own binding).
// The first completion replaces that pending actor; the other entry must
// not reach it afterwards (it did, freed, when the client stopped).
TEST_F(QueueTest, APendingActorAskedForTwiceBindsOnceAndStopsCleanly) {
  Announce(kDebugActor, "debug", "Debug", Block("/Actor/Debug"));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Block("/Actor/World"));
  Announce(kPlayer, "me", "Player", Block("/Actor/Player"));
  Announce(kArea, "field", "FieldArea", Block("/Area/Field"));
  LinkHolder& desktop = AnnounceDesktop();
  desktop.impl->BindControl(Engine().FindControl(Utf8String("DesktopWidget")), desktop);
  for (int i = 0; i < 60 && !Bound(kDesktop); ++i) Step();
  ASSERT_TRUE(Bound(kDesktop));
  EXPECT_EQ(1, desktop.replacements) << "bound once";
  // The other entry goes with the stop; the sanitizers see whether it
  // reached the freed pending actor.
  client_->Stop();
  EXPECT_FALSE(Engine().IsValid());
}

TEST_F(QueueTest, AGmRankHoldsTheQueueForTheCommandDebuggers) {
  Announce(kDebugActor, "debug", "Debug", GmBlock("/Actor/Debug", 3));
  EXPECT_TRUE(Queue().IsHolding());
  const ActorInitializeParameter* none =
      static_cast<NullActorImpl*>(links_.holders[kDebugActor]->impl.get())->GetPendingSettings();
  EXPECT_EQ(nullptr, none) << "the settings went to the queue";
}

}  // namespace Application::Lua::Script::Client::initialize_waiting_actor_container_test
