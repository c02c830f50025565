// The form manager on the real script engine: blocking UI commands on
// thread 301 with priority pre-emption, requests on 302 to 309, the
// arguments the callbacks receive, and a replaced manager. The callbacks
// are written here; "hold" is a wait a bound method makes until the test
// lets go.

#include "Application/Lua/Script/Client/Control/Widget/FormManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control::Widget::FormManager_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kWidgetIndex = 0xA0300001u;
bool g_holding = true;

class HoldChecker : public GE::ResumeCheckerInterface {
 public:
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    status = static_cast<std::int32_t>(g_holding ? GE::ResumeStatus::KeepWaiting : GE::ResumeStatus::Resume);
  }
};

int Hold(lua_State* L) {
  {
    GE::LuaGameEngineImpl* engine = GE::LuaState(L).GetEngine();
    GE::LuaThread* thread = engine->GetThreadManager()->FindThread(GE::LuaState(L));
    if (thread == nullptr) return 0;
    thread->PushCall(nullptr, engine->Intern(Utf8String("T")), engine->Intern(Utf8String("hold")),
                     engine->Intern(Utf8String("T:hold")), 0);
    GE::CurrentThread(thread, engine).Wait(new HoldChecker);
    thread->SetWaitResultTypes({});
  }
  return GE::LuaThread::SuspendForWait(L);
}

class Widget : public GE::engine_fixture::TestControl {
 public:
  GE::LuaObject* CreateInstance() override { return new Widget; }
};

class FormManagerTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_holding = true;
    ASSERT_NE(nullptr, engine.DefineClass(new Widget, Utf8String("Widget"), Utf8String()));
    widget = engine.CreateInstance(Utf8String("widget"), Utf8String("Widget"), kWidgetIndex);
    engine.SetControlActive(widget, true);
    Register("hold", &Hold);
    ASSERT_TRUE(Run(
        "log = {} function note(s) log[#log + 1] = s end "
        "function widget:_onUICommandEvent(form, element, command, a, b) "
        "  note('event:' .. tostring(form) .. ':' .. element .. ':' .. command .. ':' .. tostring(a) .. ':' "
        "       .. tostring(b)) "
        "  hold() note('done:' .. command) end "
        "function widget:_onUICommandRequest(form, element, command, a) "
        "  note('request:' .. command .. ':' .. tostring(a)) hold() end"));
    manager = &host.Replace(engine);
  }
  void TearDown() override {
    engine.StopControlThreads(widget, true);
    EngineTest::TearDown();
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  static UICommandEventParameter Command(const char* name, std::uint8_t priority) {
    return UICommandEventParameter(Utf8String("Item1"), Utf8String("Button"), Utf8String(name), priority);
  }
  void Frame() {
    engine.Update();
    manager->StartPendingIfReady(widget);
  }

  GE::LuaControlBase* widget = nullptr;
  FormManagerHost host;
  FormManager* manager = nullptr;
};

TEST_F(FormManagerTest, BlockingCommandsRunOneAtATimeAndHigherPriorityPreempts) {
  ASSERT_TRUE(manager->StartEvent(widget, Command("a", 2)));
  EXPECT_EQ(Log(), "event:Item1:Button:a:nil:nil");
  EXPECT_FALSE(manager->StartEvent(widget, Command("equal", 2))) << "equal priority never preempts";
  EXPECT_FALSE(manager->StartEvent(widget, Command("lower", 1)));

  ASSERT_TRUE(manager->StartEvent(widget, Command("b", 5)));
  ASSERT_NE(manager->GetPending(), nullptr);
  EXPECT_EQ(manager->GetPending()->GetThreadId(), FormManager::kEventThread);
  EXPECT_FALSE(manager->StartEvent(widget, Command("c", 4))) << "refused: the waiting one is higher";
  ASSERT_TRUE(manager->StartEvent(widget, Command("d", 6))) << "replaces the waiting one, cancels once more";
  EXPECT_STREQ(manager->GetPending()->GetCommandName().GetBuffer(), "d");

  Frame();  // the cancellation ends thread 301; the next update starts "d"
  Frame();
  EXPECT_EQ(Log(), "event:Item1:Button:d:nil:nil") << "a never finished; b and c never ran";
  ASSERT_NE(manager->GetCurrent(), nullptr);
  EXPECT_STREQ(manager->GetCurrent()->GetCommandName().GetBuffer(), "d");
  EXPECT_EQ(manager->GetPending(), nullptr);

  g_holding = false;
  Frame();
  EXPECT_EQ(Log(), "done:d");
  EXPECT_EQ(manager->GetCurrent(), nullptr) << "a finished thread leaves no current command";
  EXPECT_TRUE(manager->StartEvent(widget, Command("e", 0)));
  Frame();
  EXPECT_EQ(Log(), "event:Item1:Button:e:nil:nil done:e");
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(FormManagerTest, ParameterKindsPushTheirValuesAndAnEmptyFormIsNil) {
  g_holding = false;
  ASSERT_TRUE(manager->StartEvent(widget, UICommandEventParameterWithTwoInt(Utf8String(), Utf8String("List"),
                                                                            Utf8String("Pick"), 1, 3, -4)));
  Frame();
  ASSERT_TRUE(manager->StartEvent(
      widget, UICommandEventParameterWithString(Utf8String("F"), Utf8String("Edit"), Utf8String("Enter"), 1,
                                                Utf8String("typed"))));
  Frame();
  ASSERT_TRUE(manager->StartRequest(
      widget, UICommandEventParameterWithInt(Utf8String(), Utf8String("S"), Utf8String("Slide"), 0, 9)));
  Frame();
  EXPECT_EQ(Log(),
            "event:nil:List:Pick:3:-4 done:Pick event:F:Edit:Enter:typed:nil done:Enter request:Slide:9");
  EXPECT_EQ(manager->CountRequests(), 0u);
}

TEST_F(FormManagerTest, EightRequestsRunAtOnceAndTheNinthIsRefused) {
  std::vector<std::uint16_t> threads;
  for (int n = 0; n < 8; ++n) {
    ASSERT_TRUE(manager->StartRequest(widget, Command(("r" + std::to_string(n)).c_str(), 0))) << n;
  }
  EXPECT_FALSE(manager->StartRequest(widget, Command("ninth", 0)));
  EXPECT_EQ(manager->CountRequests(), 8u);
  EXPECT_EQ(Log(),
            "request:r0:nil request:r1:nil request:r2:nil request:r3:nil request:r4:nil "
            "request:r5:nil request:r6:nil request:r7:nil");

  g_holding = false;
  Frame();
  EXPECT_EQ(manager->CountRequests(), 0u) << "each finished thread frees its request";
  g_holding = true;
  EXPECT_TRUE(manager->StartRequest(widget, Command("next", 0)));
  EXPECT_EQ(Log(), "request:next:nil");
}

TEST_F(FormManagerTest, AReplacedManagerDropsItsWaitingCommandAndOldThreadsReachTheNewOne) {
  ASSERT_TRUE(manager->StartEvent(widget, Command("a", 1)));
  ASSERT_TRUE(manager->StartEvent(widget, Command("b", 2)));
  manager = &host.Replace(engine);  // a second form load
  Frame();
  Frame();
  EXPECT_EQ(Log(), "event:Item1:Button:a:nil:nil") << "b waited in the old manager and is lost";
  EXPECT_EQ(manager->GetCurrent(), nullptr);
  EXPECT_TRUE(manager->StartEvent(widget, Command("c", 0)));
  EXPECT_EQ(Log(), "event:Item1:Button:c:nil:nil");
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::Widget::FormManager_test
