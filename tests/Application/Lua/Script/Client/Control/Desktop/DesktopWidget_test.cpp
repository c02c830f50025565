#include "Application/Lua/Script/Client/Control/Desktop/DesktopWidget.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"
#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/EngineFixture.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Lua::Script::Client::Control::DesktopWidget_test {

namespace GE = Component::Lua::GameEngine;
namespace BL = BehaviorLog;
using Yorb::Misc::Utf8String;

std::string Str(const Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

// Three commands: "/say" (one argument), "/tell" (two), "/give" (two, with
// the item-name words, of which "potion" is row 7).
class Sheets : public Misc::ShellCommandSheets {
 public:
  std::optional<Misc::ShellCommandRow> FindCommandRow(std::uint8_t column, std::string_view name) override {
    if (column != Misc::ShellCommandModule::kCommonNameColumn) return std::nullopt;
    static const std::map<std::string, Misc::ShellCommandRow> rows = {
        {"/say", {100, 0, 1}}, {"/tell", {101, 0, 2}}, {"/give", {102, 1, 2}}};
    const auto it = rows.find(std::string(name));
    return it == rows.end() ? std::nullopt : std::optional(it->second);
  }
  std::unique_ptr<Misc::ShellTargetKeeper> CreateKeeper(std::int32_t kind) override {
    return kind == 1 ? std::make_unique<Words>(&kept) : nullptr;
  }
  // The "xtx/command" list's rows, as "+id" and "-id" in call order.
  std::vector<std::string> kept;

 private:
  class Words : public Misc::ShellTargetKeeper {
   public:
    explicit Words(std::vector<std::string>* kept) : kept_(kept) {}
    bool Keep(std::int32_t id) override {
      kept_->push_back("+" + std::to_string(id));
      return true;
    }
    bool Release(std::int32_t id) override {
      kept_->push_back("-" + std::to_string(id));
      return true;
    }
    void ReleaseAll() override {}
    void Update() override {}
    std::optional<std::int32_t> FindKept(std::string_view text) override {
      return text == "potion" ? std::optional<std::int32_t>(7) : std::nullopt;
    }

   private:
    std::vector<std::string>* kept_;
  };
};

// Texts are there at once ("row <n>"); lines are noted.
class Texts : public BL::LogTextServices, public BL::LogOutput, public BL::LogTimeoutReporter {
 public:
  bool FindTextOwner(BL::IndividualIndex, Utf8String& sheet) override {
    sheet = "desk";
    return true;
  }
  void RequestName(std::int32_t id, std::unique_ptr<BL::NameListener> listener) override {
    listener->OnGetName({-1, Utf8String(("name" + std::to_string(id)).c_str()), 0, true});
  }
  void RequestCharacterName(GE::LuaControlBase*, std::unique_ptr<BL::NameListener> listener) override {
    listener->OnGetName({-1, Utf8String("chara"), 0, true});
  }
  void RequestString(const BL::DisplayNameRecord&, const Utf8String&, BL::IndividualIndex, std::int32_t row,
                     const BL::TextRequestArguments& arguments,
                     std::unique_ptr<BL::StringListener> listener) override {
    targets.push_back(arguments.target);
    listener->OnGetString(Utf8String(("row " + std::to_string(row)).c_str()));
  }
  void Write(std::uint16_t category, const Utf8String& source, const Utf8String& text,
             bool message) override {
    lines.push_back(std::to_string(category) + "|" + Str(source) + "|" + Str(text) + (message ? "|m" : ""));
  }
  void ReportTextMacroTimeout(const Utf8String&, std::int32_t) override {}
  std::vector<std::string> lines;
  std::vector<BL::IndividualIndex> targets;
};

class Services : public DesktopServices {
 public:
  Services() { shell.Update(); }
  Misc::ShellCommandModule* GetShellCommands() override { return &shell; }
  BL::BehaviorLogger* GetLogger() override { return &logger; }
  void ClearLog() override { ++clears; }
  void CreateTargetCursors(std::int32_t count) override { cursors = count; }
  ElementAccess* GetElementAccess() override { return &access; }
  Main::Element::TestSupport::RoutedEventsInstalled routed;
  Main::Element::TestSupport::RecordingSender sender;
  Misc::SystemConfig config;
  Main::Element::TalmereElementContainer container{&sender, config, nullptr};
  ElementAccess access{container, nullptr};
  Nameplate::NameplateAccess* GetNameplates() override { return &nameplates; }
  CutSceneAccess* GetCutScenes() override { return &cutScenes; }
  void MarkPendingPlayerGroup() override { ++marks; }
  bool HasPendingPlayerGroup() override { return groupPending; }
  int marks = 0;
  bool groupPending = false;
  Nameplate::NameplateAccess nameplates{container};
  CutSceneAccess cutScenes{&container};
  Sheets sheets;
  Misc::ShellCommandModule shell{sheets, 1};
  Texts texts;
  BL::BehaviorLogger logger{texts, texts, texts, [] { return 100u; }};
  int clears = 0;
  std::int32_t cursors = 0;
};

class DesktopWidgetTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(nullptr,
              engine.DefineClass(new DesktopWidget(&services), Utf8String("DesktopWidget"), Utf8String()));
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("Plain"), Utf8String()));
    desktop = dynamic_cast<DesktopWidget*>(engine.CreateInstance(
        Utf8String("desktop"), Utf8String("DesktopWidget"), DesktopWidget::kDesktopWidgetIndex));
    ASSERT_NE(desktop, nullptr);
    engine.SetControlActive(desktop, true);
    auto* plain = engine.CreateInstance(Utf8String("plain"), Utf8String("Plain"), 0x20000005u);
    engine.SetControlActive(plain, true);
    dynamic_cast<ActorBase*>(plain)->SetInitialized(true);
    ASSERT_TRUE(
        Run("log = {} function note(s) log[#log + 1] = tostring(s) end\n"
            "function all(...) local out = {} for i = 1, select('#', ...) do "
            "out[#out + 1] = tostring((select(i, ...))) end return table.concat(out, ',') end"));
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  Services services;
  DesktopWidget* desktop = nullptr;
};

TEST_F(DesktopWidgetTest, ParseTextCommandResultsByKind) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"hello there", "nil,nil,nil"},
      {"  \\\"/say\\\" hi", "100,nil,nil,hi"},
      {"/unknown x", "nil,nil,nil"},
      {"", "nil,nil,nil"},
      {"/say hello   big world", "100,nil,nil,hello   big world"},
      {"/tell bob hi there", "101,nil,nil,bob,hi there"},
      {"/give potion 3", "102,7,potion,3"},
      {"/give sword 3", "102,nil,sword,3"},
      {"/give", "102,nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(Run(std::string("note(all(desktop:_parseTextCommand(\"") + c.line + "\")))"));
    EXPECT_EQ(Log(), c.expected);
  }
  EXPECT_TRUE(errors->runtime.empty());
}

// The pools by source kind, in call order; a source that is neither the
// world master nor a character writes nothing; clearing suppresses.
TEST_F(DesktopWidgetTest, PoolsWriteThroughTheLogger) {
  ASSERT_TRUE(
      Run("desktop:_appendLogPool(12, 1, plain, 5, 'x')\n"
          "desktop:_appendLogPool('Src', 2, plain, 6)\n"
          "desktop:_appendLogPool(plain, 3, plain, 7)\n"
          "desktop:_clearLogPool() desktop:_initTargetCursors(2)"));
  const std::vector<std::string> expected = {"5|name12|row 1", "6|Src|row 2"};
  EXPECT_EQ(services.texts.lines, expected);
  ASSERT_EQ(services.texts.targets.size(), 2u);
  EXPECT_EQ(services.texts.targets[0], 0x20000005u) << "the target control is the text's target";
  EXPECT_EQ(services.clears, 1);
  EXPECT_EQ(services.cursors, 2);
  EXPECT_EQ(desktop->GetTargetCursorCount(), 2);
}

// "_appendMessagePool" waits until the main thread took the message; two
// threads both go on with the one report.
TEST_F(DesktopWidgetTest, MessagePoolWaitsForTheMainThread) {
  ASSERT_TRUE(Run("function desktop:_say(tag) self:_appendMessagePool('S', 9, plain, 4) note(tag) end"));
  GE::ThreadStartOptions options;
  options.kind = 1;
  for (std::uint16_t id : {301, 302}) {
    options.threadId = id;
    GE::LuaThreadHandle thread = engine.KickFunction(desktop, options);
    GE::FunctionKickValueList values({&GE::Parameter::Get(GE::ParameterIndex::String)}, {});
    values.arguments.push_back(GE::Variant::String(Utf8String(id == 301 ? "a" : "b")));
    thread.KickFunction(desktop, Utf8String("_say"), values);
  }
  engine.Update();
  engine.Update();
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(desktop->IsMessagePoolReady());
  desktop->OnMessageHandled();
  engine.Update();
  EXPECT_EQ(Log(), "a b");
  EXPECT_EQ(services.texts.lines.size(), 2u);
  EXPECT_TRUE(errors->runtime.empty());
}

// Target callbacks only for cursors that exist; the no-element index passes
// nil; "_onPostWarp" only after "_onPreWarp".
TEST_F(DesktopWidgetTest, TargetAndWarpCallbacks) {
  ASSERT_TRUE(
      Run("function desktop:_onCheckTargetable(n, c) note('check' .. n .. tostring(c == plain)) return n == "
          "1 end\n"
          "function desktop:_onTargetChanged(n, c) note('changed' .. n .. tostring(c)) end\n"
          "function desktop:_onPreWarp(v) note('pre' .. v) end function desktop:_onPostWarp(v) note('post' "
          ".. v) end"));
  EXPECT_TRUE(desktop->CheckTargetable(engine, 0, 0x20000005u)) << "no cursors: targetable without a call";
  desktop->NotifyTargetChanged(engine, 0, DesktopWidget::kNoElement);
  EXPECT_EQ(Log(), "");
  ASSERT_TRUE(Run("desktop:_initTargetCursors(2)"));
  EXPECT_TRUE(desktop->CheckTargetable(engine, 0, 0x20000005u));
  EXPECT_FALSE(desktop->CheckTargetable(engine, 1, 0x20000005u));
  EXPECT_FALSE(desktop->CheckTargetable(engine, 0, 0x20000099u)) << "an index without a control";
  desktop->NotifyTargetChanged(engine, 1, DesktopWidget::kNoElement);
  desktop->NotifyTargetChanged(engine, 0, 0x20000099u);
  desktop->OnPostWarp(engine, 1);
  desktop->OnPreWarp(engine, 2);
  desktop->OnPostWarp(engine, 3);
  desktop->OnPostWarp(engine, 4);
  EXPECT_EQ(Log(), "check1true check2true changed2nil pre2 post3");
  // The same callbacks through the face the actor implementation sees,
  // element ids as the element side passes them.
  ASSERT_TRUE(Run("function desktop:_onTargetDecided(n, c) note('decided' .. n .. tostring(c)) end"));
  Actor::DesktopWidgetRole* role = desktop;
  EXPECT_TRUE(role->CheckTargetable(engine, 0, static_cast<std::int32_t>(0x20000005u), -1));
  EXPECT_FALSE(role->CheckTargetable(engine, 0, static_cast<std::int32_t>(0x20000099u), -1));
  role->NotifyTargetDecided(engine, 1, static_cast<std::int32_t>(DesktopWidget::kNoElement));
  role->OnPreWarp(engine, 5);
  role->OnPostWarp(engine, 6);
  EXPECT_EQ(Log(), "check1true decided2nil pre5 post6");
  EXPECT_TRUE(errors->runtime.empty());
}

// "_setAllTargetCursorMask" reaches every cursor; "_setLockonCursorImage"
// only the current one, and nothing without one. Keyboard focus: only a
// widget can take it, and a desktop without its form has no focused widget.
TEST_F(DesktopWidgetTest, CursorMasksLockonImagesAndKeyboardFocus) {
  ASSERT_NE(nullptr,
            services.container.CreateElementWithId(Main::Element::ElementKind::kTarget, 0xC0000003u));
  services.nameplates.CreateTargetEntries(3);
  ASSERT_TRUE(Run("desktop:_initTargetCursors(3)"));
  const auto masks = [this] {
    std::string out;
    for (std::int32_t i = 0; i < 3; ++i) out += services.nameplates.GetTargetEntry(i)->IsMasked() ? "1" : "0";
    return out;
  };
  const auto lockons = [this] {
    std::string out;
    for (std::int32_t i = 0; i < 3; ++i)
      out += std::to_string(services.nameplates.GetTargetEntry(i)->GetLockonImage());
    return out;
  };
  const struct {
    const char* call;
    const char* masks;
    const char* lockons;
  } steps[] = {
      {"desktop:_setAllTargetCursorMask(true)", "111", "000"},
      {"desktop:_setLockonCursorImage(4)", "111", "000"},
      {"desktop:_setCurrentTargetCursor(2) desktop:_setLockonCursorImage(4)", "111", "040"},
      {"desktop:_setAllTargetCursorMask(false)", "000", "040"},
      {"desktop:_setCurrentTargetCursor(3) desktop:_setLockonCursorImage(1)", "000", "041"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.call);
    ASSERT_TRUE(Run(step.call));
    EXPECT_EQ(masks(), step.masks);
    EXPECT_EQ(lockons(), step.lockons);
  }

  ASSERT_NE(nullptr, engine.DefineClass(new Widget::WidgetBase(Widget::WidgetServices{}),
                                        Utf8String("WidgetBaseClass"), Utf8String()));
  auto* panel = engine.CreateInstance(Utf8String("panel"), Utf8String("WidgetBaseClass"), 0xC0000031u);
  ASSERT_NE(nullptr, panel);
  engine.SetControlActive(panel, true);
  ASSERT_TRUE(
      Run("note(desktop:_setKeyboardFocusedWidget(plain)) note(desktop:_setKeyboardFocusedWidget(panel))\n"
          "note(desktop:_getKeyboardFocusedWidget())"));
  EXPECT_EQ(Log(), "false false nil") << "no form element: nothing to focus";
  EXPECT_TRUE(errors->runtime.empty());
}

// User configuration by 1-based category and id: "_setUserConfig"(1, 1,
// "x") writes the text of category 0, id 0; integers read back as
// integers; an entry outside the store reads nil; category or id 0 touches
// nothing.
TEST_F(DesktopWidgetTest, UserConfigEntriesByPosition) {
  Misc::UserConfig& config = services.container.GetUserConfig();
  ASSERT_TRUE(Run(
      "desktop:_setUserConfig(1, 1, 'x') desktop:_setUserConfig(2, 3, 42)\n"
      "desktop:_setUserConfig(0, 1, 'no') desktop:_setUserConfig(1, 0, 7)\n"
      "note(all(desktop:_getUserConfig(2, 3), desktop:_getUserConfig(7, 1), desktop:_getUserConfig(0, 1)))"));
  EXPECT_EQ(Log(), "42,nil,nil");
  EXPECT_EQ(Str(config.GetString(0, 0, Utf8String())), "x");
  EXPECT_EQ(config.GetInt(1, 2, 0), 42);
  for (std::uint32_t id = 0; id < 32; ++id) {
    EXPECT_NE(Str(config.GetString(0, id, Utf8String())), "no");
    EXPECT_NE(config.GetInt(0, id, 0), 7);
  }
  EXPECT_TRUE(errors->runtime.empty());
}

// Macros by 1-based page, macro and line reach the store 0-based and mark it
// changed; every position outside 1-5, 1-20, 1-10 is refused with the store
// untouched and reads empty.
TEST_F(DesktopWidgetTest, UserMacrosInsideTheirRangesOnly) {
  Misc::TalmereMacroModule& macros = services.container.GetMacroModule();
  macros.SetDirty(false);
  const char* refused[] = {
      "desktop:_setUserMacroTitle(0, 1, 'bad')",    "desktop:_setUserMacroTitle(6, 1, 'bad')",
      "desktop:_setUserMacroIcon(1, 21, 9)",        "desktop:_setUserMacroIcon(1, 0, 9)",
      "desktop:_setUserMacroData(1, 1, 0, 'bad')",  "desktop:_setUserMacroData(1, 1, 11, 'bad')",
      "desktop:_setUserMacroData(-1, 1, 1, 'bad')", "desktop:_setUserMacroData(1, 1, 2147483647, 'bad')"};
  for (const char* call : refused) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(Run(call));
    EXPECT_FALSE(macros.IsDirty());
  }
  ASSERT_TRUE(
      Run("desktop:_setUserMacroTitle(5, 20, 'last') desktop:_setUserMacroIcon(1, 1, 12)\n"
          "desktop:_setUserMacroData(2, 3, 10, 'tenth')\n"
          "note(all(desktop:_getUserMacroTitle(5, 20), desktop:_getUserMacroIcon(1, 1),"
          " desktop:_getUserMacroData(2, 3, 10), desktop:_getUserMacroTitle(6, 1),"
          " desktop:_getUserMacroIcon(1, 21), desktop:_getUserMacroData(2, 3, 11)))"));
  EXPECT_TRUE(macros.IsDirty());
  EXPECT_EQ(Log(), "last,12,tenth,,0,");
  EXPECT_EQ(Str(macros.GetMacro(4, 19).title), "last");
  EXPECT_EQ(macros.GetMacro(0, 0).icon, 12);
  EXPECT_EQ(Str(macros.GetMacro(1, 2).lines[9]), "tenth");
  for (std::int32_t page = 0; page < Misc::TalmereMacroModule::kPageCount; ++page)
    for (std::int32_t macro = 0; macro < Misc::TalmereMacroModule::kMacrosPerPage; ++macro)
      for (const Utf8String& line : macros.GetMacro(page, macro).lines) EXPECT_NE(Str(line), "bad");
  EXPECT_TRUE(errors->runtime.empty());
}

// "_loadWord" and "_unloadWord" reach the list named "xtx/" + name; any
// other name does nothing.
TEST_F(DesktopWidgetTest, WordListsByName) {
  ASSERT_TRUE(Run(
      "desktop:_loadWord('command', 4) desktop:_loadWord('weapons', 5) desktop:_unloadWord('command', 4)"));
  EXPECT_EQ(services.sheets.kept, (std::vector<std::string>{"+4", "-4"}));
  EXPECT_TRUE(errors->runtime.empty());
}

// Cursor numbers count from 1 up to the number "_initTargetCursors" made;
// every other number is refused with the target element untouched. Below 1
// "_setCurrentTargetCursor" leaves no cursor current; a control that is no
// character changes no target; nil clears one.
TEST_F(DesktopWidgetTest, TargetCursorsInsideTheirRangeOnly) {
  ASSERT_NE(nullptr,
            services.container.CreateElementWithId(Main::Element::ElementKind::kTarget, 0xC0000003u));
  services.nameplates.CreateTargetEntries(2);
  ASSERT_TRUE(Run("desktop:_initTargetCursors(2)"));
  const char* refused[] = {
      "desktop:_setTargetCursorImage(0, 9)",     "desktop:_setTargetCursorImage(3, 9)",
      "desktop:_setTargetableDistance(-1, 9.5)", "desktop:_setTargetableDistance(3, 9.5)",
      "desktop:_setCurrentTargetCursor(3)",      "desktop:_setTargetCharacter(3, nil)"};
  for (const char* call : refused) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(Run(call));
    for (std::int32_t cursor = 0; cursor < 2; ++cursor) {
      EXPECT_EQ(services.nameplates.GetTargetEntry(cursor)->GetImage(), 0);
      EXPECT_EQ(services.nameplates.GetTargetEntry(cursor)->GetValue(), 0.0f);
    }
    EXPECT_EQ(services.nameplates.GetCurrentTargetPosition(), -1);
  }
  ASSERT_TRUE(
      Run("note(desktop:_getCurrentTargetCursor())\n"
          "desktop:_setTargetCursorImage(2, 9) desktop:_setTargetableDistance(1, 9.5)\n"
          "desktop:_setCurrentTargetCursor(2) note(desktop:_getCurrentTargetCursor())\n"
          "desktop:_setTargetCharacter(1, plain) note(desktop:_getTargetCharacter(1))\n"
          "note(desktop:_getTargetCharacter(0)) note(desktop:_getTargetCharacter(3))\n"
          "desktop:_setCurrentTargetCursor(0) note(desktop:_getCurrentTargetCursor())"));
  EXPECT_EQ(Log(), "0 2 nil nil nil 0");
  EXPECT_EQ(services.nameplates.GetTargetEntry(1)->GetImage(), 9);
  EXPECT_EQ(services.nameplates.GetTargetEntry(0)->GetValue(), 9.5f);
  EXPECT_EQ(services.nameplates.GetTargetEntryIndex(0), Nameplate::kNoElement);
  EXPECT_TRUE(errors->runtime.empty());
}

// The target-cursor control locks count up and down; control is enabled
// only while none is held.
TEST_F(DesktopWidgetTest, TargetCursorControlLocks) {
  ASSERT_TRUE(
      Run("note(desktop:_isTargetCursorControlEnabled()) desktop:_lockTargetCursorControl()\n"
          "desktop:_lockTargetCursorControl() desktop:_unlockTargetCursorControl()\n"
          "note(desktop:_isTargetCursorControlEnabled()) desktop:_unlockTargetCursorControl()\n"
          "note(desktop:_isTargetCursorControlEnabled())"));
  EXPECT_EQ(Log(), "true false true");
  EXPECT_TRUE(errors->runtime.empty());
}

// The first switch-on marks the group registry's pending player group and
// holds the widget inactive; its update switches it on once the registry has
// no pending player group any more.
TEST_F(DesktopWidgetTest, StartWaitsForTheGroupRegistry) {
  services.groupPending = true;
  const int marksBefore = services.marks;
  auto* late = dynamic_cast<DesktopWidget*>(
      engine.CreateInstance(Utf8String("late"), Utf8String("DesktopWidget"), 0x20000031u));
  ASSERT_NE(late, nullptr);
  engine.SetControlActive(late, true);
  EXPECT_EQ(services.marks, marksBefore + 1);
  EXPECT_TRUE(late->IsActivationPending());
  EXPECT_FALSE(engine.IsControlActive(late));
  engine.Update();
  engine.Update();
  EXPECT_FALSE(engine.IsControlActive(late));
  services.groupPending = false;
  engine.Update();
  EXPECT_TRUE(engine.IsControlActive(late));
  EXPECT_FALSE(late->IsActivationPending());
  EXPECT_EQ(services.marks, marksBefore + 1);
}

}  // namespace Application::Lua::Script::Client::Control::DesktopWidget_test
