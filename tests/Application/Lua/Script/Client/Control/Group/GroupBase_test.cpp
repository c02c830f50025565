#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"

#include "Application/Lua/Script/Client/Control/Group/ActorGroupLookups.h"
#include "Application/Lua/Script/Client/Control/Group/GroupCallbacks.h"
#include "Application/Lua/Script/Client/Control/Group/GroupControls.h"
#include "Application/Lua/Script/Client/Group/SharedWork.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"

#include <gtest/gtest.h>

#include <string>

#include "Application/Lua/Script/Client/Groups/GroupFakes.h"
#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Control::GroupBase_test {

namespace GE = Component::Lua::GameEngine;
namespace Fakes = Groups::group_fakes;
using Yorb::Misc::Utf8String;

// A control whose methods hand out group controls and change the groups,
// so a script can keep a group control across a new group set.
class Holder : public GE::engine_fixture::TestControl {
 public:
  explicit Holder(Groups::GroupRegistry* registry = nullptr) : registry_(registry) {}
  GE::LuaObject* CreateInstance() override { return new Holder(registry_); }
  void RegisterMethods(const GE::RegistrationContext& context) override {
    const GE::ParameterType* integer = &GE::Parameter::Get(GE::ParameterIndex::Integer);
    const GE::ParameterType* variable = &GE::Parameter::Get(GE::ParameterIndex::Variable);
    GE::AddMethod<Holder>(context, "_group", &Holder::Group, {integer}, {variable});
    GE::AddMethod<Holder>(context, "_newSet", &Holder::NewSet, {}, {});
    RegisterActorGroupMethods(context, registry_);
  }
  void Group(const GE::ExecuteParameters& p) {
    GroupBase* control =
        GetGroupControl(p.engine, *registry_,
                        registry_->GetHandle(static_cast<std::uint64_t>(p.arguments.GetInteger(0))), true);
    if (control != nullptr)
      GE::ValueAppender::AppendControl(p.results, control);
    else
      GE::ValueAppender::AppendNil(p.results);
  }
  void NewSet(const GE::ExecuteParameters&) {
    registry_->ApplyGroupSet(
        0x1A2B,
        std::make_unique<Fakes::Entry>(log, "party2", 5, std::vector<GE::IndividualIndex>{Fakes::kPlayer}), 0,
        nullptr, {0x77});
  }
  Fakes::Log* log = nullptr;

 private:
  Groups::GroupRegistry* registry_;
};

class GroupBaseTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto kinds = std::make_unique<Fakes::Kinds>();
    kinds->records[5] = Groups::GroupKindRecord{
        "group/PartyGroup", {11, 12}, {42, 1, 2, 3, 4}, {6, 7}, {true, false}, true, true, false, false};
    registry = std::make_unique<Groups::GroupRegistry>(engine, host, std::move(kinds),
                                                       std::make_unique<Fakes::Processor>(&log));
    ASSERT_NE(nullptr,
              engine.DefineClass(new GroupBase(registry.get()), Utf8String("PartyGroup"), Utf8String()));
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("Member"), Utf8String()));
    auto* holder = new Holder(registry.get());
    holder->log = &log;
    engine.AddGlobalControl(Utf8String("holder"), holder);
    engine.SetControlActive(holder, true);
    engine.SetControlActive(engine.CreateInstance(Utf8String("me"), Utf8String("Member"), Fakes::kPlayer),
                            true);
    engine.SetControlActive(engine.CreateInstance(Utf8String("pal"), Utf8String("Member"), Fakes::kFriend),
                            true);
    registry->ReplaceEntry(
        0x1A2B, std::make_unique<Fakes::Entry>(
                    &log, "party", 5, std::vector<GE::IndividualIndex>{Fakes::kPlayer, Fakes::kFriend}));
    registry->ReplaceEntry(0x77, std::make_unique<Fakes::Entry>(
                                     &log, "gone", 5, std::vector<GE::IndividualIndex>{Fakes::kFriend}));
    ASSERT_TRUE(Run("log = {} function note(s) log[#log + 1] = tostring(s) end"));
  }
  void TearDown() override {
    EngineTest::TearDown();
    registry.reset();
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  Fakes::Log log;
  Fakes::Host host{&log};
  std::unique_ptr<Groups::GroupRegistry> registry;
};

TEST(GroupInstanceName, UpperCaseHexadecimalWithoutLeadingZeros) {
  EXPECT_STREQ(MakeGroupInstanceName(0x1A2B).GetBuffer(), "_group1A2B");
  EXPECT_STREQ(MakeGroupInstanceName(0x1000000FFull).GetBuffer(), "_group1000000FF");
}

// Members, positions and properties; positions outside the member list
// find nothing.
TEST_F(GroupBaseTest, MembersKindNameAndProperties) {
  ASSERT_TRUE(
      Run("local g = holder:_group(0x1A2B)\n"
          "note(g:_countMember()) note(g:_getKind()) note(g:_getMember(2) == pal) note(g:_getMember(3))\n"
          "note(g:_getMember(0)) note(g:_isExistInClientMember(pal)) note(g:_isExistInClientMember(1))\n"
          "note(g:_isExistInClientMember(-3)) note(g:_isMember(pal, nil)) note(g:_isMember(pal, 2))\n"
          "note(g:_isMember(pal, 1)) note(g:_getLocalizedDisplayName()) note(g:_getDisplayName())\n"
          "note(g:_getProperty(0)) note(g:_getProperty(1)) note(g:_getProperty(3)) note(g:_getProperty(7))\n"
          "note(g:_getProperty(16)) note(g:_getProperty(20)) note(select('#', g:_getProperty(2)))"));
  EXPECT_EQ(Log(),
            "2 5 true nil nil true true false true true false party party 42 true PartyGroup 7 1 false 1");
  EXPECT_TRUE(errors->runtime.empty());
}

// Member records by position; the occupancy group as a control of its own.
TEST_F(GroupBaseTest, MemberRecordsAndTheOccupancyGroup) {
  static_cast<Fakes::Entry*>(registry->FindEntry(0x1A2B))->occupancy = 0x77;
  ASSERT_TRUE(Run(
      "local g = holder:_group(0x1A2B)\n"
      "note(g:_isExistInWorldMember(1)) note(g:_isExistInWorldMember(2)) note(g:_isExistInWorldMember(0))\n"
      "note(g:_isExistInWorldMember(-3)) note(g:_isExistInWorldMember(3)) "
      "note(g:_isExistInWorldMember(pal))\n"
      "note(g:_getMemberLocation(2)) note(g:_getMemberLocation(9)) "
      "note(g:_getMemberLocalizedDisplayName(1))\n"
      "local t, a = g:_getMemberDisplayName(1) note(t .. a) local id, none = g:_getMemberDisplayName(2)\n"
      "note(id) note(none) local o = g:_getOccupancyGroup() note(o:_getLocalizedDisplayName())\n"
      "note(holder:_group(0x77):_getOccupancyGroup())"));
  EXPECT_EQ(Log(), "true false false false false false 101 0 lead lead3 55 nil gone nil");
  EXPECT_TRUE(errors->runtime.empty());
}

// The lookups for the calling control (the holder stands for a character
// that is in both groups): the lower id wins, lists keep id order.
TEST_F(GroupBaseTest, ActorGroupLookupsForTheCallingControl) {
  const GE::IndividualIndex holder = engine.GetIndividualIndex(engine.FindControl(Utf8String("holder")));
  registry->ReplaceEntry(
      0x10, std::make_unique<Fakes::Entry>(&log, "low", 5, std::vector<GE::IndividualIndex>{holder}));
  registry->ReplaceEntry(
      0x20, std::make_unique<Fakes::Entry>(&log, "high", 5, std::vector<GE::IndividualIndex>{holder}));
  ASSERT_TRUE(
      Run("note(holder:_getGroup(5):_getLocalizedDisplayName()) note(holder:_getGroup(6))\n"
          "local all = holder:_getAllGroup(nil) note(#all) note(all[2]:_getLocalizedDisplayName())\n"
          "note(#holder:_getExtendedTemporaryAllGroup(6))\n"
          "note(holder:_getGroupByDisplayName(nil, 'high'):_getLocalizedDisplayName())\n"
          "note(holder:_getGroupByDisplayName(5, 'none')) "
          "note(holder:_getExtendedTemporaryGroup(5):_getKind())"));
  EXPECT_EQ(Log(), "low nil 2 high 0 high nil 5");
  EXPECT_TRUE(errors->runtime.empty());
}

// A script keeps a group control while a new group set replaces its entry
// (same id, new entry) and removes another group: the kept controls answer
// as controls without a group instead of reading the deleted entries (the
// address sanitizer checks); a fresh lookup reaches the new entry.
TEST_F(GroupBaseTest, AKeptGroupControlAnswersNilAfterANewGroupSet) {
  ASSERT_TRUE(
      Run("kept = holder:_group(0x1A2B) other = holder:_group(0x77)\n"
          "note(kept:_countMember()) note(other:_countMember())\n"
          "holder:_newSet()\n"
          "note(kept:_countMember()) note(kept:_getMember(1)) note(kept:_getDisplayName())\n"
          "note(other:_isMember(pal, nil)) note(kept:_getLocalizedDisplayName() == '')\n"
          "local fresh = holder:_group(0x1A2B) note(fresh:_countMember()) "
          "note(fresh:_getLocalizedDisplayName())\n"
          "note(holder:_group(0x77))"));
  EXPECT_EQ(Log(), "2 1 0 nil nil false true 1 party2 nil")
      << "a fresh lookup refreshes the one control of the name";
  EXPECT_TRUE(errors->runtime.empty());
}

// "_updateWork" hands the request to the entry with the script's indices
// made 0-based; the group talk's values and the stored-reference forms.
TEST_F(GroupBaseTest, WorkUpdatesGroupTalkValuesAndStoredReferences) {
  auto* entry = static_cast<Fakes::Entry*>(registry->FindEntry(0x1A2B));
  entry->values = {7, 9};
  ASSERT_TRUE(
      Run("local g = holder:_group(0x1A2B) g:_updateWork('_globalSave', 'hp', nil, 0)\n"
          "g:_updateWork('_memberSave', 'slot', 3, 2)"));
  ASSERT_EQ(entry->updates.size(), 2u);
  EXPECT_STREQ(entry->updates[0].secondName.GetBuffer(), "hp");
  EXPECT_FALSE(entry->updates[0].HasValues());
  EXPECT_STREQ(entry->updates[1].firstName.GetBuffer(), "_memberSave");
  EXPECT_TRUE(entry->updates[1].HasValues());
  EXPECT_EQ(entry->updates[1].valueA, 2);
  EXPECT_EQ(entry->updates[1].valueB, 1);

  GroupBase* control = GetGroupControl(engine, *registry, registry->GetHandle(0x1A2B), false);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetEntryValue(1), 9);
  EXPECT_EQ(control->GetEntryValue(2), 0) << "outside the value list";
  EXPECT_EQ(control->GetKindValue(engine, 0), 11);
  EXPECT_EQ(control->GetKindValue(engine, 4), 0) << "outside the kind's values";

  GE::TentativeId id;
  control->ToHandle(engine, Fakes::kFriend, id);
  EXPECT_EQ(id.high, Fakes::kFriend);
  EXPECT_EQ(id.low, 0u);
  EXPECT_EQ(control->ResolveHandle(engine, id), engine.FindControl(Utf8String("pal")));
  EXPECT_FALSE(control->IsHandleAlive(engine, id));
  control->ToHandle(engine, Fakes::kAlly, id);
  EXPECT_EQ(control->ResolveHandle(engine, id), nullptr) << "not a member";
  EXPECT_TRUE(errors->runtime.empty());
}

// The group side's routines reach the control's script callbacks with
// their arguments in order; once the entry is replaced the old handle calls
// nothing, while a started group's control is still told its end.
TEST_F(GroupBaseTest, StartNotifyAndFinalizeReachTheScriptCallbacks) {
  ASSERT_TRUE(Run(
      "function PartyGroup:_onInit() note('init ' .. self:_countMember()) end\n"
      "function PartyGroup:_onUpdateGroupInformation() note('info') end\n"
      "function PartyGroup:_onUpdateMemberInformation(n) note('member ' .. n) end\n"
      "function PartyGroup:_onUpdateMember(who, joined) note((who == pal and 'pal' or tostring(who)) .. "
      "' ' .. tostring(joined)) end\n"
      "function PartyGroup:_onUpdateWork(scope, name, a, b) note(tostring(scope) .. ' ' .. name .. ' ' .. "
      "tostring(a) .. ' ' .. tostring(b)) end\n"
      "function PartyGroup:_onFinalize() note('fin') end"));
  const Groups::GroupHandle handle = registry->GetHandle(0x1A2B);
  {
    GroupControlGuard guard = StartGroupControl(engine, *registry, handle);
    ASSERT_TRUE(guard);
    NotifyGroupInformationUpdated(engine, *registry, handle);
    NotifyMemberInformationUpdated(engine, *registry, handle, 1);
    NotifyMemberUpdated(engine, *registry, handle, engine.FindControl(Utf8String("pal")), true);
    NotifyMemberUpdated(engine, *registry, handle, Utf8String("Ann"), false);
    NotifyMemberUpdated(engine, *registry, handle, true);
    GE::WorkUpdateRequest request(Utf8String("_memberTemp"), Utf8String("list"));
    request.valueA = 2;
    request.valueB = 0;
    request.flags[0] = 1;
    NotifyGroupWorkUpdated(engine, *registry, handle, request, false);
    NotifyGroupWorkUpdated(engine, *registry, handle,
                           GE::WorkUpdateRequest(Utf8String("x"), Utf8String("_init")), true);
    FinalizeGroupControl(engine, *registry, handle);
  }
  EXPECT_EQ(Log(),
            "init 2 info member 2 pal true Ann false nil true _memberTemp list 3 1 nil _init nil nil fin");

  GroupControls controls;
  controls.SetRegistry(registry.get());
  Group::WorkSync writers;
  EXPECT_FALSE(controls.Start(engine, 0x1A2B, Utf8String("Member"), nullptr, writers))
      << "not the kind's class";
  ASSERT_TRUE(controls.Start(engine, 0x1A2B, Utf8String("PartyGroup"), nullptr, writers));
  EXPECT_EQ(controls.CountStarted(), 1u);
  registry->ApplyGroupSet(0, nullptr, 0, nullptr, {0x1A2B});
  NotifyGroupInformationUpdated(engine, *registry, handle);
  GE::FunctionCallValueList none({}, {});
  controls.Call(engine, 0x1A2B, "_onFinalize", none);
  controls.Release(engine, 0x1A2B);
  EXPECT_EQ(controls.CountStarted(), 0u);
  EXPECT_EQ(Log(), "fin") << "the old handle calls nothing; the started control hears its end";
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace Application::Lua::Script::Client::Control::GroupBase_test
