#include <gtest/gtest.h>

#include <string>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupControls.h"
#include "Application/Lua/Script/Client/Group/Engine/EngineGroupHost.h"
#include "Application/Lua/Script/Client/Group/GroupManager.h"
#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"
#include "tests/Component/source/Lua/EngineFixture.h"
#include "tools/GroupMessage/GroupMessageWriter.h"

namespace Application::Lua::Script::Client::Group::Engine::group_scripts_test {

namespace GE = Component::Lua::GameEngine;
namespace GM = Tools::GroupMessage;
using Yorb::Misc::Utf8String;

// The native base the group classes of the test derive from.
class GroupControl final : public GE::engine_fixture::TestControl {
 public:
  GE::LuaObject* CreateInstance() override { return new GroupControl; }
};

// Makes the group's control as a global control of its class.
class Starter final : public GroupControlStarter {
 public:
  bool Start(Engine engine, GroupId id, const Utf8String& className, std::unique_ptr<SharedWork>,
             GE::SyncWriterSetListenerInterface&) override {
    GE::LuaControlBase* control = engine.CreateGlobalControl(Control::MakeGroupInstanceName(id), className);
    if (control == nullptr) return false;
    engine.SetControlActive(control, true);
    return true;
  }
  void Call(Engine engine, GroupId id, const char* function, GE::FunctionCallValueList& values) override {
    if (GE::LuaControlBase* control = engine.FindControl(Control::MakeGroupInstanceName(id)))
      engine.CallFunction(control, Utf8String(function), values);
  }
  void Release(Engine engine, GroupId id) override {
    if (GE::LuaControlBase* control = engine.FindControl(Control::MakeGroupInstanceName(id)))
      engine.ReleaseControl(control);
  }
};

// The engine host with the class scripts already run by the test's own
// text (there are no script files here).
class LoadedScriptsHost final : public GroupHost {
 public:
  explicit LoadedScriptsHost(GroupHost& inner) : inner_(inner) {}
  ControlInfo FindControl(IndividualIndex index) const override { return inner_.FindControl(index); }
  IndividualIndex LocalPlayerIndex() const override { return inner_.LocalPlayerIndex(); }
  bool HasElement(IndividualIndex index) const override { return inner_.HasElement(index); }
  void RequestName(std::int32_t id, std::unique_ptr<NameListener> listener) override {
    inner_.RequestName(id, std::move(listener));
  }
  bool CreateGroupControl(GroupId id, const Utf8String& className, std::unique_ptr<SharedWork> shared,
                          GE::SyncWriterSetListenerInterface& writers) override {
    return inner_.CreateGroupControl(id, className, std::move(shared), writers);
  }
  void ReleaseGroupControl(GroupId id) override { inner_.ReleaseGroupControl(id); }
  void CallGroup(GroupId id, const char* function, const CallArguments& arguments) override {
    inner_.CallGroup(id, function, arguments);
  }
  void ExecuteScript(const Utf8String& path, GE::ExecuteScriptListenerInterface* listener) override {
    listener->Execute(path);
  }
  bool SendWorkRequest(GroupId id, std::span<const std::uint8_t> wire) override {
    return inner_.SendWorkRequest(id, wire);
  }

 private:
  GroupHost& inner_;
};

class GroupScriptsTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(engine.DefineClass(new GroupControl, Utf8String("GroupControl"), Utf8String()), nullptr);
    ASSERT_TRUE(engine.DeriveClass(Utf8String("Party"), Utf8String("GroupControl")));
    ASSERT_TRUE(
        Run("trace = '' "
            "function Party:_onInit() trace = trace .. 'init;' end "
            "function Party:_onUpdateGroupInformation() trace = trace .. 'info;' end "
            "function Party:_onUpdateMemberInformation(n) trace = trace .. 'member ' .. n .. ';' end "
            "function Party:_onUpdateMember(who, joined) trace = trace .. tostring(who) .. ' ' .. "
            "tostring(joined) .. ';' end "
            "function Party:_onUpdateWork(scope, name, a, b) "
            "  trace = trace .. 'work ' .. tostring(scope) .. ' ' .. name .. ' ' .. tostring(a) .. ' ' .. "
            "tostring(b) .. ';' "
            "end "
            "function Party:_onFinalize() trace = trace .. 'fin;' end"));
    sheet.AddKind(1, "Party");
    EngineGroupHost::Settings settings;
    settings.engine = engine;
    settings.starter = &starter;
    settings.localPlayer = [] { return 0xC0000001u; };
    host = std::make_unique<EngineGroupHost>(std::move(settings));
    loaded = std::make_unique<LoadedScriptsHost>(*host);
    table = std::make_unique<GroupManager>(*loaded, &sheet, engine);
    table->Update();
  }
  void TearDown() override {
    table.reset();
    EngineTest::TearDown();
  }

  // A group whose members are absent with final names, indexed by their
  // first letter.
  void Announce(GroupId id, const std::string& name, const std::vector<std::string>& members) {
    GM::Header header;
    header.listId = id;
    header.reference.group = id;
    header.kind = 1;
    header.name = name;
    header.memberCount = static_cast<std::uint16_t>(members.size());
    std::vector<GM::Member> records;
    for (std::size_t i = 0; i < members.size(); ++i) {
      GM::Member member;
      member.index = 0x500u + static_cast<std::uint8_t>(members[i][0]);
      member.online = 0;
      member.name = members[i];
      records.push_back(member);
    }
    ASSERT_TRUE(table->Processor().OnMessage(380, GM::GroupHeader(header)));
    ASSERT_TRUE(table->Processor().OnMessage(383, GM::NamedMembers(0, id, records)));
    ASSERT_TRUE(table->Processor().OnMessage(382, GM::MemberListEnd(0, id)));
    for (int i = 0; i < 4; ++i) table->Update();
  }

  Starter starter;
  test_support::MemorySheet sheet;
  std::unique_ptr<EngineGroupHost> host;
  std::unique_ptr<LoadedScriptsHost> loaded;
  std::unique_ptr<GroupManager> table;
};

TEST_F(GroupScriptsTest, TheGroupScriptSeesItsLifeInOrder) {
  Announce(0x2A, "Crew", {"Ann", "Bob"});
  ASSERT_NE(engine.FindControl(Utf8String("_group2A")), nullptr);
  EXPECT_EQ(Text("trace"), "init;");
  for (auto& e : errors->runtime) ADD_FAILURE() << "runtime " << e;
  for (auto& e : errors->notFound) ADD_FAILURE() << "notfound " << e;
  for (auto& e : errors->events) ADD_FAILURE() << "event " << e;
  Announce(0x2A, "Crew", {"Ann", "Cid"});
  EXPECT_EQ(Text("trace"), "init;Cid true;Bob false;");
  ASSERT_TRUE(Run("trace = ''"));
  WorkUpdateRequest request(Utf8String("_memberTemp"), Utf8String("list"));
  request.valueA = 2;
  request.valueB = 0;
  request.flags[0] = 1;
  table->FindEntry(0x2A)->ApplyWorkUpdate(*table, 0x2A, request);
  table->FindEntry(0x2A)->ApplyWorkUpdate(*table, 0x2A, InitialRequest());
  EXPECT_EQ(Text("trace"), "work _memberTemp list 3 1;work nil _init nil nil;");
  ASSERT_TRUE(Run("trace = ''"));
  ASSERT_TRUE(table->Processor().OnMessage(323, GM::GroupBreakup({0, 0, 0, 0x2A})));
  for (int i = 0; i < 4; ++i) table->Update();
  EXPECT_EQ(Text("trace"), "fin;");
  EXPECT_EQ(engine.FindControl(Utf8String("_group2A")), nullptr);
  EXPECT_TRUE(errors->runtime.empty());
}

// The whole group side over the real engine: the group part's messages go
// through the registry to the processor; the group's control is the real
// group control of the kind's class, started and called by GroupControls,
// and its script asks it about the members.
class GroupPartEngineTest : public GE::engine_fixture::EngineTest {
 protected:
  static constexpr IndividualIndex kCid = 0x600;

  void SetUp() override {
    EngineTest::SetUp();
    sheet.AddKind(1, "Party");
    EngineGroupHost::Settings settings;
    settings.engine = engine;
    settings.starter = &controls;
    settings.localPlayer = [] { return 0xC0000001u; };
    host = std::make_unique<EngineGroupHost>(std::move(settings));
    loaded = std::make_unique<LoadedScriptsHost>(*host);
    part = std::make_unique<GroupPart>(*loaded, &sheet, engine);
    controls.SetRegistry(&part->Registry());
    ASSERT_NE(engine.DefineClass(new Client::Control::GroupBase(&part->Registry()),
                                 Utf8String("GroupBaseClass"), Utf8String()),
              nullptr);
    ASSERT_TRUE(engine.DeriveClass(Utf8String("Party"), Utf8String("GroupBaseClass")));
    ASSERT_NE(engine.DefineClass(new Client::Control::ActorBase, Utf8String("Member"), Utf8String()),
              nullptr);
    auto* cid = dynamic_cast<Client::Control::ActorBase*>(
        engine.CreateInstance(Utf8String("cid"), Utf8String("Member"), kCid));
    ASSERT_NE(cid, nullptr);
    cid->SetInitialized(true);
    engine.SetControlActive(cid, true);
    ASSERT_TRUE(
        Run("trace = ''\n"
            "function Party:_onInit() trace = trace .. 'init ' .. self:_countMember() .. ' ' .. "
            "self:_getLocalizedDisplayName() .. ' ' .. self:_getMemberLocalizedDisplayName(1) .. ' ' .. "
            "tostring(self:_getMember(1)) .. ' ' .. tostring(self:_getMember(2) == cid) .. ' ' .. "
            "tostring(self:_isMember(cid, 2)) .. ' ' .. self:_getKind() .. ';' end\n"
            "function Party:_onUpdateGroupInformation() trace = trace .. 'info ' .. "
            "self:_getLocalizedDisplayName() .. ' ' .. self:_countMember() .. ';' end\n"
            "function Party:_onUpdateMember(who, joined) trace = trace .. tostring(who) .. ' ' .. "
            "tostring(joined) .. ';' end\n"
            "function Party:_onFinalize() trace = trace .. 'fin;' end"));
    part->Update();
  }
  void TearDown() override {
    part->Shutdown();
    part.reset();
    EngineTest::TearDown();
  }

  void Announce(GroupId id, const std::string& name, const std::vector<std::string>& absent) {
    GM::Header header;
    header.listId = id;
    header.reference.group = id;
    header.kind = 1;
    header.name = name;
    header.memberCount = static_cast<std::uint16_t>(absent.size() + 1);
    std::vector<GM::Member> records;
    for (const std::string& who : absent) {
      GM::Member member;
      member.index = 0x500u + static_cast<std::uint8_t>(who[0]);
      member.online = 0;
      member.name = who;
      records.push_back(member);
    }
    GM::Member cid;
    cid.index = kCid;
    cid.name = "Cid";
    records.insert(records.begin() + 1, cid);
    ASSERT_TRUE(part->OnPacket(380, 0, 0, GM::GroupHeader(header)));
    ASSERT_TRUE(part->OnPacket(Tools::GroupMessage::NamedMembersOpcode(records.size()), 0, 0,
                               GM::NamedMembers(0, id, records)));
    ASSERT_TRUE(part->OnPacket(382, 0, 0, GM::MemberListEnd(0, id)));
    for (int i = 0; i < 4; ++i) part->Update();
  }

  Client::Control::GroupControls controls;
  test_support::MemorySheet sheet;
  std::unique_ptr<EngineGroupHost> host;
  std::unique_ptr<LoadedScriptsHost> loaded;
  std::unique_ptr<GroupPart> part;
};

TEST_F(GroupPartEngineTest, MessagesMakeAGroupWhoseControlRunsItsScriptAndAnswersMembers) {
  Announce(0x2A, "Crew", {"Ann"});
  EXPECT_EQ(Text("trace"), "init 2 Crew Ann nil true true 1;");
  EXPECT_EQ(controls.CountStarted(), 1u);
  ASSERT_TRUE(part->Registry().IsValid(part->Registry().GetHandle(0x2A)));

  // The same group again with another name and a member more: the entry is
  // replaced; its control, taking over the new entry, reports both.
  ASSERT_TRUE(Run("trace = ''"));
  Announce(0x2A, "Crew2", {"Ann", "Dan"});
  EXPECT_EQ(Text("trace"), "info Crew2 3;Dan true;");

  ASSERT_TRUE(Run("trace = ''"));
  ASSERT_TRUE(part->OnPacket(323, 0, 0, GM::GroupBreakup({0, 0, 0, 0x2A})));
  for (int i = 0; i < 4; ++i) part->Update();
  EXPECT_EQ(Text("trace"), "fin;");
  EXPECT_EQ(controls.CountStarted(), 0u);
  EXPECT_EQ(part->Registry().CountEntries(), 0u);
  for (auto& e : errors->runtime) ADD_FAILURE() << "runtime " << e;
  for (auto& e : errors->notFound) ADD_FAILURE() << "notfound " << e;
}

}  // namespace Application::Lua::Script::Client::Group::Engine::group_scripts_test
