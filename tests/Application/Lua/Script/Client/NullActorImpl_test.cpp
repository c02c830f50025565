#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"

namespace Application::Lua::Script::Client::null_actor_impl_test {

using Command::ServerCommandKind;
using TestSupport::ClientFixture;
using TestSupport::LinkHolder;
using Yorb::Misc::Utf8String;
namespace GE = Component::Lua::GameEngine;

constexpr GE::IndividualIndex kActor = 0xA0200001u;

std::vector<std::uint8_t> DisplayName(std::int32_t id, const std::string& name, std::uint8_t attribute) {
  std::vector<std::uint8_t> out(37, 0);
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id >> (8 * i));
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(name.size(), 32)),
            out.begin() + 4);
  out[36] = attribute;
  return out;
}

class NullActorTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    WriteAllModules();
    Start();
    Step(200);
    client_->GetCatalog().SetServerCommandApplier([this](GE::LuaGameEngine, GE::LuaControlBase* control,
                                                         ServerCommandKind kind,
                                                         std::span<const std::uint8_t>) {
      applied.push_back(kind);
      appliedTo.push_back(control);
    });
    holder_.impl = client_->CreateNullActorImpl();
  }
  NullActorImpl& Pending() { return *static_cast<NullActorImpl*>(holder_.impl.get()); }
  // Puts the pending actor in the queue's care, as an announced actor is.
  void Request() {
    GE::LuaControlBase* control = Engine().CreateInstance(Utf8String("probe"), Utf8String("Player"), kActor);
    ASSERT_NE(nullptr, control);
    Pending().BindOrQueue(control, holder_);
    ASSERT_TRUE(Pending().IsInitializationRequested());
  }

  LinkHolder holder_;
  std::vector<ServerCommandKind> applied;
  std::vector<GE::LuaControlBase*> appliedTo;
};

TEST_F(NullActorTest, DisplayNamesAreKeptUnlessTheyCarryNothing) {
  struct Case {
    const char* name;
    std::int32_t id;
    std::string text;
    std::uint8_t attribute;
    bool kept;
    std::int32_t keptId;
  };
  const Case cases[] = {
      {"id 0, no name, no attribute", 0, "", 0, false, -1},
      {"id 0 with a name reads as -1", 0, "Rowan", 0, true, -1},
      {"an id alone", 52, "", 0, true, 52},
      {"an attribute alone", -1, "", 3, true, -1},
      {"a name of 32 bytes is cut there", 7, std::string(40, 'n'), 1, true, 7},
  };
  for (const Case& c : cases) {
    holder_.impl = client_->CreateNullActorImpl();
    Pending().ReceiveSetDisplayName(DisplayName(c.id, c.text, c.attribute));
    const ActorInitializeParameter* settings = Pending().GetPendingSettings();
    ASSERT_EQ(c.kept, settings != nullptr && settings->IsDisplayNameSet()) << c.name;
    if (!c.kept) continue;
    EXPECT_EQ(c.keptId, settings->GetDisplayNameId()) << c.name;
    EXPECT_EQ(c.text.substr(0, 32), std::string(settings->GetDisplayName().GetBuffer())) << c.name;
    EXPECT_EQ(c.attribute, settings->GetDisplayNameFlag()) << c.name;
  }
  auto copy = Pending().CreatePendingCopy();
  auto& pendingCopy = static_cast<NullActorImpl&>(*copy);
  pendingCopy.ReceiveSetDisplayName(DisplayName(9, "copy", 1));
  EXPECT_EQ(nullptr, pendingCopy.GetPendingSettings()) << "a copy ignores display names";
}

TEST_F(NullActorTest, ZeroValuedStatusCommandsAreIgnoredWhetherOrNotTheActorWaits) {
  Pending().ReceiveChangeActorExtraStat(0);
  Pending().ReceiveChangeActorSubStatModeBorder(0);
  Pending().ReceiveChangeActorSubStatStatus({3, 0x00050000u});
  EXPECT_EQ(nullptr, Pending().GetPendingSettings());
  Pending().ReceiveChangeActorExtraStat(6);
  Pending().ReceiveChangeActorSubStatStatus({3, 0x00050007u});
  ASSERT_NE(nullptr, Pending().GetPendingSettings());
  EXPECT_EQ(6u, Pending().GetPendingSettings()->GetExtraStat());
  ASSERT_EQ(1u, Pending().GetPendingSettings()->GetStatusActors().size());
  EXPECT_EQ(ActorInitializeParameter::StatusIndexOf(7),
            Pending().GetPendingSettings()->GetStatusActors()[0].index);
  EXPECT_EQ(GE::KindCode(GE::kClientIndexKind) + 200007u, ActorInitializeParameter::StatusIndexOf(7));
  EXPECT_EQ(GE::KindCode(GE::kClientIndexKind) + 217232u + 40000u,
            ActorInitializeParameter::StatusIndexOf(40000));

  Request();
  Pending().ReceiveChangeActorExtraStat(0);
  Pending().ReceiveChangeActorSubStatStatus({3, 0x00010000u});
  EXPECT_EQ(0u, Pending().GetCommandCount());
  EXPECT_EQ(0u, Pending().GetUpdaterCount());
  Pending().ReceiveChangeActorExtraStat(6);
  Pending().ReceiveChangeActorSubStatStatus({3, 0x00010002u});
  EXPECT_EQ(1u, Pending().GetCommandCount());
  EXPECT_EQ(1u, Pending().GetUpdaterCount());

  auto copy = Pending().CreatePendingCopy();
  static_cast<NullActorImpl&>(*copy).ReceiveChangeActorSubStatStatus({3, 0x00010002u});
  EXPECT_EQ(nullptr, static_cast<NullActorImpl&>(*copy).GetPendingSettings())
      << "a copy ignores every record";
}

TEST_F(NullActorTest, KeptCommandsRunOnBindingConditionsFirstEachInArrivalOrder) {
  const std::uint8_t payload[8] = {};
  Pending().ReceiveSetEventStatus(payload);
  Pending().ReceiveSetTalkEventCondition(payload);
  Pending().ExecuteDebugCommand(Utf8String("/where"));
  Pending().ReceiveSetPushEventConditionWithFan(payload);
  Pending().ReceiveKickClientOrderEvent(payload);
  Pending().ReceiveSetNoticeEventCondition(payload);
  GE::LuaControlBase* control = Engine().CreateInstance(Utf8String("bound"), Utf8String("Player"), kActor);
  ASSERT_NE(nullptr, control);
  std::unique_ptr<LuaActorImplInterface> bound = Pending().Bind(control);
  ASSERT_NE(nullptr, bound);
  EXPECT_TRUE(bound->IsBound());
  const std::vector<ServerCommandKind> expected = {
      ServerCommandKind::kTalkEventCondition, ServerCommandKind::kPushEventConditionWithFan,
      ServerCommandKind::kNoticeEventCondition, ServerCommandKind::kSetEventStatus,
      ServerCommandKind::kDebugCommand};
  EXPECT_EQ(expected, applied);
  EXPECT_EQ(1u, client_->GetCommandQueue().size()) << "the client-order event waits on the client's queue";
}

TEST_F(NullActorTest, BindingAnInitialisedControlReplacesThePendingActorAtOnce) {
  GE::LuaControlBase* control = Engine().CreateInstance(Utf8String("ready"), Utf8String("Player"), kActor);
  ASSERT_NE(nullptr, control);
  dynamic_cast<Control::ActorBase&>(*control).SetInitialized(true);
  holder_.impl->BindControl(control, holder_);
  ASSERT_NE(nullptr, holder_.impl);
  EXPECT_TRUE(holder_.impl->IsBound());
  EXPECT_EQ(0u, client_->GetInitializeWaitingActors()->GetStartedCount()) << "the queue was not used";
}

TEST_F(NullActorTest, ReleasingAWaitingActorTakesItOutOfTheQueue) {
  Request();
  EXPECT_EQ(1u, client_->GetInitializeWaitingActors()->GetStartedCount());
  EXPECT_EQ(Main::Element::ActorReleaseStatus::kDone, Pending().Release());
  EXPECT_EQ(0u, client_->GetInitializeWaitingActors()->GetStartedCount());
  EXPECT_FALSE(Pending().IsInitializationRequested());
}

TEST_F(NullActorTest, AShortRecordIsRefusedWithNothingQueued) {
  class NeverRead : public InitializationBlockReader {
   public:
    bool Read(GE::LuaGameEngine, std::span<const std::uint8_t>, ActorInitializationHeader&,
              GE::FunctionKickValueList&) override {
      ++reads;
      return true;
    }
    int reads = 0;
  } reader;
  const std::vector<std::uint8_t> shortRecord(259, 0);
  EXPECT_FALSE(Pending().RequestInitialization(kActor, shortRecord, holder_, reader));
  EXPECT_EQ(0, reader.reads);
  EXPECT_EQ(0u, client_->GetInitializeWaitingActors()->GetWaitingCount());
}

}  // namespace Application::Lua::Script::Client::null_actor_impl_test
