// The widget control's sixteen methods on the real script engine against a
// recording element: which element operation each call makes with which
// arguments, the pick-up each `_setProperty` value kind takes, the results
// pushed back, `_loadForm`'s wait, and UI commands reaching the form
// manager. Scripts are written here.

#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Control::Widget::WidgetBase_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kWidget = 0xA0300001u;
constexpr std::uint32_t kChild = 0xA0300002u;

std::string S(const Utf8String& text) {
  return text.GetBuffer();
}
std::string FormOf(const Utf8String* form) {
  return form != nullptr ? S(*form) : "<current>";
}

// Writes every slot as "slot(values)".
class SlotRecorder final : public SetPropertyProcessorInterface,
                           public SendStoryboardCommandProcessorInterface {
 public:
  std::int32_t SetInt(std::int32_t v) override { return Note("int(" + std::to_string(v) + ")"); }
  std::int32_t SetBool(bool v) override { return Note(std::string("bool(") + (v ? "true" : "false") + ")"); }
  std::int32_t SetText(const Utf8String& t) override { return Note("text(" + S(t) + ")"); }
  std::int32_t SetFloat(float v) override { return Note("float(" + F(v) + ")"); }
  std::int32_t SetFloat2(float x, float y) override { return Note("float2(" + F(x) + "," + F(y) + ")"); }
  std::int32_t SetFloat4(float a, float b, float c, float d) override {
    return Note("float4(" + F(a) + "," + F(b) + "," + F(c) + "," + F(d) + ")");
  }
  std::int32_t SendNone() override { return Note("none()"); }
  std::int32_t SendInt(std::int32_t v) override { return Note("int(" + std::to_string(v) + ")"); }
  std::int32_t SendInt2(std::int32_t a, std::int32_t b) override {
    return Note("int2(" + std::to_string(a) + "," + std::to_string(b) + ")");
  }
  std::int32_t SendText(const Utf8String& t) override { return Note("text(" + S(t) + ")"); }
  std::string call;

 private:
  static std::string F(float v) { return std::to_string(static_cast<int>(v * 10)); }
  std::int32_t Note(std::string c) {
    call = std::move(c);
    return 0;
  }
};

class RecordingElement final : public WidgetElement {
 public:
  void SetFilename(const Text& name) override {
    fileName = S(name);
    Note("setFilename " + fileName);
  }
  bool LoadForm() override {
    Note("loadForm");
    return !fileName.empty() || loaded;
  }
  bool IsFormLoaded() const override { return loaded; }
  void SetUICommandCondition(const Text& element, const UICommandConditionRecord& c) override {
    Note("condition " + S(element) + " " + S(c.command) + " mode" + std::to_string(c.mode) + " priority" +
         std::to_string(c.priority));
  }
  void SetUICommandTemplateCondition(const Text& t, const Text& element,
                                     const UICommandConditionRecord& c) override {
    Note("templateCondition " + S(t) + " " + S(element) + " " + S(c.command) + " mode" +
         std::to_string(c.mode) + " priority" + std::to_string(c.priority));
  }
  std::int32_t SetProperty(const Text* form, const Text& element, const Text& property,
                           const SetPropertyPickUpInterface& value) override {
    SlotRecorder slot;
    value.PickUp(slot);
    Note("set " + FormOf(form) + " " + S(element) + " " + S(property) + " " + slot.call);
    return 0;
  }
  void GetProperty(const Text* form, const Text& element, const Text& property,
                   Main::Element::GetPropertyProcessorInterface& processor) const override {
    Note("get " + FormOf(form) + " " + S(element) + " " + S(property));
    if (S(property) == "Int") processor.SetInt(7);
    if (S(property) == "Pair") processor.SetFloat2(1.5f, 2.5f);
  }
  std::int32_t SendStoryboardCommand(const Text* form, const Text& element, const Text& command,
                                     const SendStoryboardCommandPickUpInterface& parameter) override {
    SlotRecorder slot;
    parameter.PickUp(slot);
    Note("storyboard " + FormOf(form) + " " + S(element) + " " + S(command) + " " + slot.call);
    return 0;
  }
  void AddItem(const Text* form, const Text& container, const Text& t, const Text& item) override {
    Note("addItem " + FormOf(form) + " " + S(container) + " " + S(t) + " " + S(item));
  }
  void RemoveItem(const Text& item) override { Note("removeItem " + S(item)); }
  bool IsKeyboardFocused(const Text* form, const Text& element) const override {
    Note("isFocused " + FormOf(form) + " " + S(element));
    return S(element) == "Focused";
  }
  void GetKeyboardFocusedControl(
      Main::Element::GetKeyboardFocusedControlProcessorInterface& out) const override {
    out.ReportFormControl(Text("Item1"), Text("Label"));
  }
  bool SetKeyboardFocusedControl(const Text* form, const Text& element) override {
    Note("focus " + FormOf(form) + " " + S(element));
    return true;
  }
  std::uint32_t GetParentId() const override { return parent; }
  void SetParentId(std::uint32_t id) override { parent = id; }
  std::int32_t GetChildCount() const override { return 1; }
  std::uint32_t GetChildId(std::int32_t position) const override {
    Note("child " + std::to_string(position));
    return position == 0 ? kChild : kNoElement;
  }

  void Note(const std::string& line) const { calls.push_back(line); }
  mutable std::vector<std::string> calls;
  std::string fileName;
  bool loaded = false;
  std::uint32_t parent = kNoElement;
};

class RecordingFinder final : public WidgetElementFinder {
 public:
  bool Visit(std::uint32_t id, const std::function<void(WidgetElement&)>& visitor) const override {
    auto found = elements.find(id);
    if (found == elements.end()) return false;
    visitor(*found->second);
    return true;
  }
  std::map<std::uint32_t, RecordingElement*> elements;
};

// Keeps each request; the test delivers the texts.
class HeldTexts final : public WidgetTextSource {
 public:
  void RequestText(GE::LuaGameEngine, GE::LuaControlBase* textControl, std::int32_t textId,
                   const GE::ArgumentList& arguments, std::size_t firstMacro,
                   std::unique_ptr<Listener> listener) override {
    requests.push_back({textControl, textId, arguments.GetCount() - firstMacro});
    listeners.push_back(std::move(listener));
  }
  struct Request {
    GE::LuaControlBase* control;
    std::int32_t id;
    std::size_t macros;
  };
  std::vector<Request> requests;
  std::vector<std::unique_ptr<Listener>> listeners;
};

class WidgetBaseTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    finder.elements[kWidget] = &element;
    WidgetServices services;
    services.elements = &finder;
    services.texts = &texts;
    ASSERT_NE(nullptr,
              engine.DefineClass(new WidgetBase(services), Utf8String("WidgetBaseClass"), Utf8String()));
    widgetControl = engine.CreateInstance(Utf8String("w"), Utf8String("WidgetBaseClass"), kWidget);
    child = engine.CreateInstance(Utf8String("c"), Utf8String("WidgetBaseClass"), kChild);
    engine.SetControlActive(widgetControl, true);
    engine.SetControlActive(child, true);
    widget = dynamic_cast<WidgetBase*>(widgetControl);
    ASSERT_NE(widget, nullptr);
  }
  void TearDown() override {
    engine.StopControlThreads(widgetControl, true);
    EngineTest::TearDown();
  }
  std::vector<std::string> Calls(const std::string& script) {
    element.calls.clear();
    EXPECT_TRUE(Run(script)) << script;
    return element.calls;
  }

  RecordingElement element;
  RecordingFinder finder;
  HeldTexts texts;
  GE::LuaControlBase* widgetControl = nullptr;
  GE::LuaControlBase* child = nullptr;
  WidgetBase* widget = nullptr;
};

TEST_F(WidgetBaseTest, SetPropertyTakesThePickUpOfTheValuesKind) {
  struct Case {
    const char* call;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"w:_setProperty(nil, 'Label', 'Text', 'hi')", {"set <current> Label Text text(hi)"}},
      {"w:_setProperty('Item1', 'Label', 'Count', 12)", {"set Item1 Label Count int(12)"}},
      {"w:_setProperty(nil, 'Label', 'On', false)", {"set <current> Label On bool(false)"}},
      {"w:_setProperty(nil, 'Label', 'Opacity', 0.5)", {"set <current> Label Opacity float(5)"}},
      {"w:_setProperty(nil, 'Label', 'Size', 1.5, 2.5)", {"set <current> Label Size float2(15,25)"}},
      {"w:_setProperty(nil, 'Label', 'Margin', 1.5, 2.5, 3.5, 4.5)",
       {"set <current> Label Margin float4(15,25,35,45)"}},
      {"w:_setProperty(nil, 'Label', 'Odd', 1.5, 'skip', 2.5, 3.5)", {}},
      {"w:_setProperty(nil, 'Label', 'Nothing', nil)", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Calls(c.call), c.calls) << c.call;
  EXPECT_TRUE(errors->runtime.empty());
  EXPECT_TRUE(errors->events.empty());
}

TEST_F(WidgetBaseTest, ASheetTextIsSetWhenItArrivesUnlessTheWidgetIsGone) {
  EXPECT_EQ(Calls("w:_setProperty('Item1', 'Label', 'Text', c, 1234, 5, 'x')"), std::vector<std::string>{})
      << "the call returns before the text arrives";
  EXPECT_EQ(Calls("w:_setProperty(nil, 'Label', 'Tip', c, 77)"), std::vector<std::string>{});
  ASSERT_EQ(texts.requests.size(), 2u);
  EXPECT_EQ(texts.requests[0].control, child);
  EXPECT_EQ(texts.requests[0].id, 1234);
  EXPECT_EQ(texts.requests[0].macros, 2u) << "the macro parameters follow the id";
  EXPECT_EQ(texts.requests[1].macros, 0u);

  element.calls.clear();
  texts.listeners[0]->OnText(Utf8String("Hello"));
  EXPECT_EQ(element.calls, std::vector<std::string>{"set Item1 Label Text text(Hello)"});
  engine.ReleaseControl(widgetControl);
  element.calls.clear();
  texts.listeners[1]->OnText(Utf8String("late"));
  EXPECT_TRUE(element.calls.empty()) << "a text that arrives after its widget was released is dropped";
}

TEST_F(WidgetBaseTest, EachMethodMakesItsElementOperation) {
  struct Case {
    const char* call;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"w:_setUICommandCondition('_widget', 'Close', nil)", {"condition _widget Close mode1 priority0"}},
      {"w:_setUICommandCondition('Button', 'Press', 3)", {"condition Button Press mode0 priority3"}},
      {"w:_setUICommandCondition('Button', 'Press', 259)", {"condition Button Press mode0 priority3"}},
      {"w:_setUICommandTemplateCondition('Row', 'Icon', 'Pick', nil)",
       {"templateCondition Row Icon Pick mode1 priority0"}},
      {"w:_addItem(nil, 'List', 'Row', 'Row1')", {"addItem <current> List Row Row1"}},
      {"w:_addItem('F', 'List', 'Row', 'Row2')", {"addItem F List Row Row2"}},
      {"w:_addItem(5, 'List', 'Row', 'Row3')", {}},
      {"w:_removeItem('Row1')", {"removeItem Row1"}},
      {"w:_sendStoryboardCommand(nil, 'Label', 'Blink', nil)", {"storyboard <current> Label Blink none()"}},
      {"w:_sendStoryboardCommand('F', 'Label', 'Blink', 2, nil)", {"storyboard F Label Blink int(2)"}},
      {"w:_sendStoryboardCommand(nil, 'Label', 'Blink', 2, 3)",
       {"storyboard <current> Label Blink int2(2,3)"}},
      {"w:_sendStoryboardCommand(nil, 'Label', 'Blink', 2, 'x')", {}},
      {"w:_sendStoryboardCommand(nil, 'Label', 'Say', 'go')", {"storyboard <current> Label Say text(go)"}},
      {"child = w:_getChildWidget(1)", {"child 0"}},
      {"none = w:_getChildWidget(2)", {"child 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Calls(c.call), c.calls) << c.call;
  ASSERT_TRUE(Run("same = tostring(child == c) none = tostring(none)"));
  EXPECT_EQ(Text("same"), "true") << "position 1 is the element's first child";
  EXPECT_EQ(Text("none"), "nil") << "a position past the children answers nil";

  ASSERT_TRUE(
      Run("a, b, c2, d = w:_getProperty(nil, 'Label', 'Int') "
          "x, y, z = w:_getProperty('F', 'Label', 'Pair') "
          "f1, f2 = w:_getKeyboardFocusedControl() "
          "yes = w:_isKeyboardFocused(nil, 'Focused') no = w:_isKeyboardFocused('F', 'Other') "
          "moved = w:_setKeyboardFocusedControl(nil, 'Label') "
          "n = w:_countChildWidgets() p0 = tostring(w:_getParentWidget()) "
          "w:_setParentWidget(c) p1 = (w:_getParentWidget() == c)"));
  EXPECT_EQ(Number("a"), 7);
  EXPECT_EQ(Text("b"), "<nil>");
  EXPECT_EQ(Number("x"), 1.5);
  EXPECT_EQ(Number("y"), 2.5);
  EXPECT_EQ(Text("z"), "<nil>");
  EXPECT_EQ(Text("f1"), "Item1");
  EXPECT_EQ(Text("f2"), "Label");
  ASSERT_TRUE(Run("yes = tostring(yes) no = tostring(no) moved = tostring(moved) p1 = tostring(p1)"));
  EXPECT_EQ(Text("yes"), "true");
  EXPECT_EQ(Text("no"), "false");
  EXPECT_EQ(Text("moved"), "true");
  EXPECT_EQ(Number("n"), 1);
  EXPECT_EQ(Text("p0"), "nil");
  EXPECT_EQ(Text("p1"), "true");
  EXPECT_EQ(element.parent, kChild);
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(WidgetBaseTest, LoadFormWaitsForTheElementAndFailsAtOnceWithoutAFileName) {
  ASSERT_TRUE(
      Run("function w:_onStart() result = tostring((self:_loadForm())) end "
          "function w:_onLoad() self:_setFilename('menu') result = select('#', self:_loadForm()) end"));
  GE::ThreadStartOptions options;
  options.threadId = 5;
  GE::FunctionKickValueList none({}, {});
  engine.KickFunction(widgetControl, options)
      .CallFunction(widgetControl, Utf8String("_onStart"), none, nullptr);
  engine.Update();
  EXPECT_EQ(Text("result"), "false") << "no file name: the wait ends at once with false";
  EXPECT_FALSE(widget->IsFormLoaded());
  FormManager* first = widget->GetFormManager();
  ASSERT_NE(first, nullptr);

  engine.KickFunction(widgetControl, options)
      .CallFunction(widgetControl, Utf8String("_onLoad"), none, nullptr);
  engine.Update();
  engine.Update();
  EXPECT_EQ(Text("result"), "false") << "unchanged while the form loads";
  EXPECT_NE(widget->GetFormManager(), nullptr);
  element.loaded = true;
  engine.Update();
  EXPECT_EQ(Text("result"), "0") << "the call returns no values once loaded";
  EXPECT_TRUE(widget->IsFormLoaded());
  EXPECT_TRUE(errors->runtime.empty()) << (errors->runtime.empty() ? "" : errors->runtime[0]);
}

TEST_F(WidgetBaseTest, UICommandsReachTheFormManagerAsEventsOrRequests) {
  ASSERT_TRUE(
      Run("log = {} "
          "function w:_onUICommandEvent(f, e, c, a) log[#log + 1] = 'event:' .. tostring(f) .. ':' .. e .. "
          "':' .. c "
          "  .. ':' .. tostring(a) end "
          "function w:_onUICommandRequest(f, e, c, a, b) log[#log + 1] = 'request:' .. c .. ':' .. "
          "tostring(a) .. "
          "  ':' .. tostring(b) end "
          "function w:_onInit() self:_loadForm() end"));
  Actor::UICommandNotice notice;
  notice.element = Utf8String("Button");
  notice.command = Utf8String("Press");
  widget->OnUICommand(engine, true, notice);  // no form manager yet: dropped
  element.loaded = true;
  GE::ThreadStartOptions options;
  options.threadId = 5;
  GE::FunctionKickValueList none({}, {});
  engine.KickFunction(widgetControl, options)
      .CallFunction(widgetControl, Utf8String("_onInit"), none, nullptr);
  engine.Update();
  ASSERT_NE(widget->GetFormManager(), nullptr);

  notice.scriptReference = UICommandConditionRecord{Utf8String(), 0, 4}.ToScriptReference();
  notice.valueKind = 1;
  notice.first = 11;
  widget->OnUICommand(engine, true, notice);
  notice.command = Utf8String("Drag");
  notice.valueKind = 2;
  notice.second = -2;
  widget->OnUICommand(engine, false, notice);
  engine.Update();
  ASSERT_TRUE(Run("text = table.concat(log, ' ')"));
  EXPECT_EQ(Text("text"), "event:nil:Button:Press:11 request:Drag:11:-2");
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::Widget::WidgetBase_test
