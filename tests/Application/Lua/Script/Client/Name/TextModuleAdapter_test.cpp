#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"

#include <gtest/gtest.h>

#include "NameFixture.h"

namespace Application::Lua::Script::Client::Name::text_module_adapter_test {

using name_fixture::NamedControl;
using name_fixture::NameTest;
using name_fixture::TextLog;
using Yorb::Misc::Utf8String;

class Groups : public GroupNameSource {
 public:
  bool FindCompleteGroupName(std::uint64_t groupId, Utf8String& name) override {
    if (groupId != 99) return false;
    name = "Party";
    return true;
  }
};

class TextModuleAdapterTest : public NameTest {
 protected:
  void SetUp() override {
    NameTest::SetUp();
    adapter->SetGroupNames(&groups_);
  }
  // Runs frames until the log has `count` texts (bounded).
  void FramesUntil(const std::vector<std::string>& log, std::size_t count) {
    for (int i = 0; i < 20 && log.size() < count; ++i) Frames(1);
  }
  Groups groups_;
  const DisplayNameRecord source_{-1, Utf8String("Src"), 1, true};
};

TEST_F(TextModuleAdapterTest, TheWorldMasterWithoutTextDataAnswersEmptyAtOnce) {
  std::vector<std::string> texts;
  adapter->RequestString(engine, source_, Utf8String(), kWorldMasterIndex, 10, {},
                         std::make_unique<TextLog>(&texts));
  EXPECT_EQ(texts, std::vector<std::string>{""});
  adapter->RequestString(engine, source_, Utf8String(), 0xA0100001u, 10, {},
                         std::make_unique<TextLog>(&texts));
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(adapter->GetPendingCount(), 1u) << "another control's empty sheet waits like any request";
}

// The request's slots as the control sheet shows them: source text (slot
// 1), target text (2), target id (7), group name (48), first extra (45).
TEST_F(TextModuleAdapterTest, SourceTargetGroupAndExtrasReachTheText) {
  LoadSheets();
  MakeCharacter("friend", 0xA0100002u, {-1, Utf8String("Friend"), 0, true});
  MakeCharacter("stranger", 0xA0100003u, {77, Utf8String(), 0, false});
  std::vector<std::string> texts;
  TextRequestArguments plain;
  plain.extra1 = 5;
  TextRequestArguments toFriend = plain;
  toFriend.target = 0xA0100002u;
  toFriend.groupId = 99;
  TextRequestArguments toStranger = plain;
  toStranger.target = 0xA0100003u;
  adapter->RequestString(engine, source_, Utf8String("ctl/text"), 0xA0100001u, 10, plain,
                         std::make_unique<TextLog>(&texts));
  FramesUntil(texts, 1);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "[Src][][0][][5]");
  const std::size_t namesBefore = resolver->GetPendingCount();
  adapter->RequestString(engine, source_, Utf8String("ctl/text"), 0xA0100001u, 10, toFriend,
                         std::make_unique<TextLog>(&texts));
  EXPECT_EQ(resolver->GetPendingCount(), namesBefore) << "a resolved target needs no name request";
  FramesUntil(texts, 2);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "[Src][Friend][0][Party][5]");
  // An unresolved target delays the text until the resolver delivers its name.
  adapter->RequestString(engine, source_, Utf8String("ctl/text"), 0xA0100001u, 10, toStranger,
                         std::make_unique<TextLog>(&texts));
  FramesUntil(texts, 3);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2], "[Src][][77][][5]");
}

TEST_F(TextModuleAdapterTest, AMissingTargetOrGroupGivesTheEmptyText) {
  LoadSheets();
  std::vector<std::string> texts;
  TextRequestArguments noTarget;
  noTarget.target = 0xA0F00001u;
  TextRequestArguments noGroup;
  noGroup.groupId = 12;
  adapter->RequestString(engine, source_, Utf8String("ctl/text"), 0xA0100001u, 10, noTarget,
                         std::make_unique<TextLog>(&texts));
  adapter->RequestString(engine, source_, Utf8String("ctl/text"), 0xA0100001u, 10, noGroup,
                         std::make_unique<TextLog>(&texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"", ""}));
}

// A request whose setter dies while its target's name is still asked for:
// the resolver keeps the request, and its later delivery touches nothing.
TEST_F(TextModuleAdapterTest, ASetterDeletedBeforeItsTargetNameArrivesIsLeftAlone) {
  MakeCharacter("stranger", 0xA0100003u, {78, Utf8String(), 0, false});
  std::vector<std::string> texts;
  TextRequestArguments toStranger;
  toStranger.target = 0xA0100003u;
  adapter->RequestString(engine, source_, Utf8String("ctl/text"), 0xA0100001u, 10, toStranger,
                         std::make_unique<TextLog>(&texts));
  ASSERT_EQ(resolver->GetPendingCount(), 1u);
  adapter.reset();  // deletes the pending setter
  EXPECT_EQ(resolver->GetPendingCount(), 1u);
  TextModuleAdapter second(&text_, resolver.get());
  resolver->SetTextAdapter(&second);
  LoadSheets();
  for (int i = 0; i < 10 && resolver->GetPendingCount() != 0; ++i) {
    resolver->Update();
    Pump();
  }
  EXPECT_EQ(resolver->GetPendingCount(), 0u);
  EXPECT_TRUE(texts.empty());
  resolver->SetTextAdapter(nullptr);
}

// The writer's slots in the text module's own parameter list.
TEST_F(TextModuleAdapterTest, WorldClockAndConfigurationSlots) {
  Component::Text::TextParameterList& slots = *text_.GetDecoderState();
  ASSERT_EQ(slots.GetCount(), kMacroParameterCount);
  for (std::uint32_t slot = 12; slot <= 44; ++slot) EXPECT_EQ(slots[slot].GetNumber(), -789517) << slot;
  for (std::size_t i = 0; i <= 32; ++i)
    adapter->SetIntegerParameter(i, static_cast<std::int32_t>(i) - 0x1000000);
  for (std::uint32_t slot = 12; slot <= 43; ++slot)
    EXPECT_EQ(slots[slot].GetNumber(), static_cast<std::int32_t>(slot - 12) - 0x1000000) << slot;
  EXPECT_EQ(slots[44].GetNumber(), -789517) << "slot 44 keeps its start value";

  struct Case {
    std::uint32_t t;
    std::int32_t month, day, hour, minute, eighth;
  };
  const std::vector<Case> cases = {
      {0, 1, 1, 0, 0, 1},
      {134399, 1, 32, 23, 59, 8},
      {134400, 2, 1, 0, 0, 1},
      {4200 * 5 + 2100, 1, 6, 12, 0, 2},
      {0xFFFFFFFFu, static_cast<std::int32_t>((0xFFFFFFFFull / 134400) % 12 + 1),
       static_cast<std::int32_t>((0xFFFFFFFFull / 4200) % 32 + 1),
       static_cast<std::int32_t>((0xFFFFFFFFull * 24 / 4200) % 24),
       static_cast<std::int32_t>((0xFFFFFFFFull * 1440 / 4200) % 60),
       static_cast<std::int32_t>(((0xFFFFFFFFull / 4200) % 32) / 4 + 1)},
  };
  for (const Case& c : cases) {
    adapter->Update(engine, c.t);
    EXPECT_EQ(slots[8].GetNumber(), c.month) << c.t;
    EXPECT_EQ(slots[9].GetNumber(), c.day) << c.t;
    EXPECT_EQ(slots[10].GetNumber(), c.hour) << c.t;
    EXPECT_EQ(slots[11].GetNumber(), c.minute) << c.t;
    EXPECT_EQ(slots[49].GetNumber(), c.eighth) << c.t;
  }
  adapter->SetPlayerName({-1, Utf8String("Me"), 4, true});
  EXPECT_EQ(slots[0].GetString(), Utf8String("Me"));
  EXPECT_EQ(slots[3].GetNumber(), 4);
}

}  // namespace Application::Lua::Script::Client::Name::text_module_adapter_test

namespace Application::Lua::Script::Client::Name::text_module_adapter_test {

using Component::Lua::GameEngine::ExecuteParameters;
using Yorb::Misc::Utf8String;

// A control whose method asks the adapter for row n of the control sheet, as
// a bound script method does.
class Asker : public Component::Lua::GameEngine::engine_fixture::TestControl {
 public:
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new Asker; }
  void RegisterMethods(const Component::Lua::GameEngine::RegistrationContext& context) override {
    namespace GE = Component::Lua::GameEngine;
    GE::AddMethod<Asker>(context, "_getText", &Asker::GetText,
                         {&GE::Parameter::Get(GE::ParameterIndex::Integer)},
                         {&GE::Parameter::Get(GE::ParameterIndex::String)});
  }
  void GetText(const ExecuteParameters& p) {
    TextRequestArguments arguments;
    arguments.arguments.AppendString(Utf8String("now"));
    adapter->GetStringForScript(p, {-1, Utf8String("Src"), 0, true}, Utf8String("ctl/text"),
                                static_cast<std::int32_t>(p.arguments.GetInteger(0)), arguments);
  }
  TextModuleAdapter* adapter = nullptr;
};

class ScriptFormTest : public name_fixture::NameTest {};

// The script form answers at once when it can, else the calling thread waits
// until the sheet's row is there.
TEST_F(ScriptFormTest, TheCallingThreadWaitsForTheText) {
  ASSERT_NE(engine.DefineClass(new Asker, Utf8String("Asker"), Utf8String()), nullptr);
  auto* asker =
      dynamic_cast<Asker*>(engine.CreateInstance(Utf8String("asker"), Utf8String("Asker"), 0xA0100005u));
  ASSERT_NE(asker, nullptr);
  asker->adapter = adapter.get();
  engine.SetControlActive(asker, true);
  ASSERT_TRUE(Run("function Asker:go() got = self:_getText(11) end"));
  Component::Lua::GameEngine::ThreadStartOptions options;
  options.threadId = 3;
  auto thread = engine.KickFunction(asker, options);
  Component::Lua::GameEngine::FunctionKickValueList none({}, {});
  thread.KickFunction(asker, Utf8String("go"), none);
  engine.Update();
  EXPECT_EQ(Text("got"), "<nil>") << "no sheet yet: the thread waits";
  LoadSheets();
  for (int i = 0; i < 10 && Text("got") == "<nil>"; ++i) {
    Frames(1);
    engine.Update();
  }
  EXPECT_EQ(Text("got"), "t:now");
}

}  // namespace Application::Lua::Script::Client::Name::text_module_adapter_test
