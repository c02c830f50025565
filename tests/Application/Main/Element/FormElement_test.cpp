// The script widget's form element: candidate paths, value texts against
// printf, properties through the processors, UI command reports in their
// short and long forms, items, the widget tree and window placement.

#include "Application/Main/Element/FormElement.h"

#include <gtest/gtest.h>

#include <array>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/FormSupport.h"
#include "Application/Main/Element/PropertyText.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/UserConfig.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Main::Element::form_element_test {
namespace {

using Text = Yorb::Misc::Utf8String;
using TestSupport::RecordingSender;

std::string Str(const Text& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

struct PathCase {
  const char* name;
  const char* file;
  std::int32_t language;  // -1: none
  std::vector<std::string> paths;
};

TEST(FormPaths, CandidatesComeInLanguageThenPlainOrderForBothFolders) {
  const PathCase cases[] = {
      {"German",
       "menu.form",
       2,
       {"\\widget\\menu.de.form", "\\widget\\menu.form", "\\menu.de.form", "\\menu.form"}},
      {"Japanese",
       "menu.form",
       0,
       {"\\widget\\menu.jp.form", "\\widget\\menu.form", "\\menu.jp.form", "\\menu.form"}},
      {"LanguageSevenHasNoSuffix",
       "menu.form",
       7,
       {"\\widget\\menu.form", "\\widget\\menu.form", "\\menu.form", "\\menu.form"}},
      {"NoLanguage",
       "menu.form",
       -1,
       {"\\widget\\menu.form", "\\widget\\menu.form", "\\menu.form", "\\menu.form"}},
      {"DesktopIsAlwaysCommon",
       "Desktop.form",
       1,
       {"\\common\\Desktop.form", "\\common\\Desktop.form", "\\common\\Desktop.form",
        "\\common\\Desktop.form"}},
  };
  for (const PathCase& c : cases) {
    const std::int32_t language = c.language;
    const std::int32_t* given = language >= 0 ? &language : nullptr;
    std::vector<std::string> got;
    for (const std::int32_t attempt : {0, 1}) {
      for (const std::int32_t* withLanguage : {given, static_cast<const std::int32_t*>(nullptr)}) {
        got.push_back(Str(FormElement::BuildFormPath(Text(c.file), attempt, withLanguage)));
      }
    }
    EXPECT_EQ(got, c.paths) << c.name;
  }
}

TEST(PropertyTexts, RealsAndIntegersReadAsGlibcPrintfWritesThem) {
  const float reals[] = {0.0f,        -0.0f,   0.5f,     1.0f / 3.0f, -2.75f,   1e-7f,    123456.789f,
                         16777216.0f, FLT_MAX, -FLT_MAX, FLT_MIN,     INFINITY, -INFINITY};
  for (const float value : reals) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(value));
    EXPECT_EQ(Str(RealText(value)), expected) << value;
  }
  const std::int32_t ints[] = {0, 1, -1, 2147483647, -2147483647 - 1, 1000};
  for (const std::int32_t value : ints) EXPECT_EQ(Str(IntText(value)), std::to_string(value));
  char four[256];
  std::snprintf(four, sizeof four, "%f,%f,%f,%f", static_cast<double>(FLT_MAX), 1.0, -2.0, 0.25);
  EXPECT_EQ(Str(Real4Text(FLT_MAX, 1.0f, -2.0f, 0.25f)), four) << "four of the longest reals fit";
  EXPECT_EQ(Str(Real2Text(1.0f, 2.0f)), "1.000000,2.000000");
  EXPECT_EQ(Str(BoolText(true)), "True");
  EXPECT_EQ(Str(BoolText(false)), "False");
  float parts[4];
  ReadRealsText(Text("1,2.5,-3"), parts, 4);
  EXPECT_EQ(parts[0], 1.0f);
  EXPECT_EQ(parts[1], 2.5f);
  EXPECT_EQ(parts[2], -3.0f);
  EXPECT_EQ(parts[3], 0.0f) << "a missing part reads 0";
  EXPECT_EQ(ReadIntText(Text("-42")), -42);
  EXPECT_EQ(ReadIntText(Text("4x")), 0);
}

class RecordingListener : public UICommandListener {
 public:
  void OnUICommand(const UICommandReport& report) override { reports.push_back(report); }
  std::vector<UICommandReport> reports;
};

class TwoBindingSets : public InputBindingSets {
 public:
  Tovi::Input::InputBindingCollection* GetBindings(std::size_t set) override {
    return set < sets.size() ? &sets[set] : nullptr;
  }
  std::array<Tovi::Input::InputBindingCollection, 2> sets;
};

class FormElementTest : public ::testing::Test {
 protected:
  TestSupport::RoutedEventsInstalled events_;
  void SetUp() override {
    Tovi::InstallThreadContext();
    element_ = static_cast<FormElement*>(container_.CreateElement(ElementKind::kFormElement));
    ASSERT_NE(nullptr, element_);
    element_->SetCommandListener(&listener_);
  }
  void TearDown() override {
    if (element_ != nullptr) container_.DeleteElement(element_->GetId());
    Tovi::ProcessDeferredDeletes();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }

  // A main form: window "Window_Test" holding a panel, a button and a text
  // box, all owned by the test.
  std::int32_t AdoptMainForm(const char* windowName = "Window_Test") {
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    // The widget's end closes its window, which deletes it: the form owns it.
    window_ = new Tovi::Controls::Window();
    window_->SetName(Text(windowName));
    form->ReplaceName(Text(windowName), window_);
    form->SetRootWindow(window_);
    form->AdoptElement(*window_);
    form->ReplaceName(Text("Panel_Items"), &panel_);
    form->ReplaceName(Text("Button_Ok"), &button_);
    form->ReplaceName(Text("TextBox_Value"), &box_);
    button_.SetName(Text("Button_Ok"));
    return element_->AdoptForm(std::move(form));
  }
  // An item form whose root is the button `item`, registered under `name`.
  std::int32_t AdoptItem(Tovi::Controls::Button& item, const char* name) {
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    item.SetName(Text(name));
    form->ReplaceName(Text(name), &item);
    const std::int32_t index = element_->AdoptForm(std::move(form));
    element_->RegisterFormName(Text(name), index);
    return index;
  }

  RecordingSender sender_;
  Misc::SystemConfig config_;
  TwoBindingSets keys_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  Tovi::Controls::Window* window_ = nullptr;
  Tovi::Controls::Panel panel_;
  Tovi::Controls::Button button_;
  Tovi::Controls::TextBox box_;
  RecordingListener listener_;
  FormElement* element_ = nullptr;
};

TEST_F(FormElementTest, ProcessorsSetTheTextsTheScriptValuesMake) {
  ASSERT_EQ(0, AdoptMainForm());
  EXPECT_EQ(Str(element_->GetMainFormName()), "Window_Test");
  EXPECT_EQ(0, element_->FindFormIndex(Text("Window_Test")));
  const Text control("TextBox_Value");
  const Text property("Text");
  struct Case {
    const char* name;
    std::int32_t (*send)(SetPropertyProcessor&);
    const char* text;
  };
  const Case cases[] = {
      {"True", [](SetPropertyProcessor& p) { return p.SetBool(true); }, "True"},
      {"False", [](SetPropertyProcessor& p) { return p.SetBool(false); }, "False"},
      {"Half", [](SetPropertyProcessor& p) { return p.SetFloat(0.5f); }, "0.500000"},
      {"FourReals", [](SetPropertyProcessor& p) { return p.SetFloat4(1, 2, 3, 4); },
       "1.000000,2.000000,3.000000,4.000000"},
      {"Int", [](SetPropertyProcessor& p) { return p.SetInt(-17); }, "-17"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0, element_->SetPropertyFromScript(nullptr, control, property, [&](SetPropertyProcessor& p) {
      return c.send(p);
    })) << c.name;
    EXPECT_EQ(Str(element_->GetProperty(control, property, 0)), c.text) << c.name;
  }
  const Text unknown("NoSuchForm");
  bool called = false;
  EXPECT_EQ(-1, element_->SetPropertyFromScript(&unknown, control, property, [&](SetPropertyProcessor&) {
    called = true;
    return 0;
  }));
  EXPECT_FALSE(called) << "an unknown form calls no slot";
}

// A widget's window takes the key configuration's set 1 as it comes; a set
// the configuration lacks leaves the window without bindings.
TEST_F(FormElementTest, WindowsTakeTheKeyConfigurationsSetTheFormNames) {
  container_.SetKeyConfig(&keys_);
  ASSERT_EQ(0, AdoptMainForm());
  EXPECT_EQ(1, element_->GetInputBindingSet(0));
  EXPECT_EQ(&keys_.sets[1], window_->GetClassInputBindings());
  struct Case {
    const char* name;
    std::int32_t set;
    Tovi::Input::InputBindingCollection* bindings;
  };
  const Case cases[] = {
      {"the desktop's set", 0, &keys_.sets[0]},
      {"a set the configuration lacks", 5, nullptr},
      {"a negative set", -1, nullptr},
      {"back to the menus' set", 1, &keys_.sets[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(element_->SetInputBindingSet(0, c.set));
    EXPECT_EQ(c.set, element_->GetInputBindingSet(0));
    EXPECT_EQ(c.bindings, window_->GetClassInputBindings());
  }
  EXPECT_FALSE(element_->SetInputBindingSet(7, 1)) << "no such form";
  container_.SetKeyConfig(nullptr);
}

TEST_F(FormElementTest, AnimeShowBecomesExecuteShowInactive) {
  AdoptMainForm();
  element_->SetProperty(Text("Button_Ok"), Text("Anime"), Text("Show"), 0);
  EXPECT_EQ(Str(element_->GetProperty(Text("Button_Ok"), Text("UIElement.Execute"), 0)), "ShowInactive");
  EXPECT_EQ(Str(element_->GetProperty(Text("Button_Ok"), Text("Anime"), 0)), "ShowInactive");
  element_->SetProperty(Text("Button_Ok"), Text("Anime"), Text("Hide"), 0);
  EXPECT_EQ(Str(element_->GetProperty(Text("Button_Ok"), Text("UIElement.Execute"), 0)), "Hide");
}

TEST_F(FormElementTest, CommandsReportShortFromTheMainFormAndLongFromAnItem) {
  AdoptMainForm();
  Tovi::Controls::Button item;
  const std::int32_t itemForm = AdoptItem(item, "Item_1");
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(Text("Test.Pick"));
  ASSERT_NE(nullptr, command);
  element_->SetUICommandCondition(Text("Button_Ok"), UICommandCondition{Text("Test.Pick"), 7});
  element_->SetUICommandCondition(Text("_widget"), UICommandCondition{Text("Test.Pick"), 9});
  EXPECT_EQ(0, element_->AddCommandCondition(Text("Item_1"), Text("Item_1"),
                                             UICommandCondition{Text("Test.Pick"), 8}));
  EXPECT_EQ(-1, element_->AddCommandCondition(Text("Nope"), Text("Item_1"),
                                              UICommandCondition{Text("Test.Pick"), 1}));

  auto send = [&](const char* target, std::int32_t form, auto&& slot) {
    const Text targetName(target);
    const Text commandName("Test.Pick");
    SendStoryboardCommandProcessor processor(*element_, form, targetName, commandName);
    slot(processor);
  };
  send("Button_Ok", 0, [](SendStoryboardCommandProcessor& p) { p.SendInt2(3, 7); });
  send("Item_1", itemForm, [](SendStoryboardCommandProcessor& p) { p.SendText(Text("hello")); });
  send("Window_Test", 0, [](SendStoryboardCommandProcessor& p) { p.SendNone(); });
  ASSERT_EQ(3u, listener_.reports.size());
  const UICommandReport& main = listener_.reports[0];
  EXPECT_FALSE(main.longForm);
  EXPECT_EQ(Str(main.controlName), "Button_Ok");
  EXPECT_EQ(main.condition.scriptReference, 7);
  EXPECT_EQ(main.valueKind, 2);
  EXPECT_EQ(main.first, 3);
  EXPECT_EQ(main.second, 7);
  const UICommandReport& fromItem = listener_.reports[1];
  EXPECT_TRUE(fromItem.longForm);
  EXPECT_EQ(Str(fromItem.formName), "Item_1");
  EXPECT_EQ(Str(fromItem.text), "hello");
  EXPECT_EQ(fromItem.condition.scriptReference, 8);
  const UICommandReport& widget = listener_.reports[2];
  EXPECT_EQ(Str(widget.controlName), "_widget") << "the main window's own commands";
  EXPECT_EQ(widget.valueKind, 0);
  Tovi::Input::RoutedCommand::Release(Text("Test.Pick"));
}

TEST_F(FormElementTest, ItemsAttachToPanelsAndRemovalDropsTheirForm) {
  AdoptMainForm();
  auto* item = new Tovi::Controls::Button();
  const std::int32_t itemForm = AdoptItem(*item, "Item_A");
  EXPECT_TRUE(element_->AttachItem(Text("Panel_Items"), 0, Text("Item_A"), itemForm));
  EXPECT_EQ(1, panel_.GetChildren().Count());
  EXPECT_FALSE(element_->AttachItem(Text("Missing"), 0, Text("Item_A"), itemForm));
  EXPECT_EQ(-1, element_->InstantiateTemplate(Text("Item_B"), 5, Text("Template"))) << "no source form";
  element_->RemoveItem(Text("Item_A"));
  EXPECT_EQ(0, panel_.GetChildren().Count()) << "the removed item leaves its parent before it is deleted";
  EXPECT_EQ(-1, element_->FindFormIndex(Text("Item_A")));
  EXPECT_FALSE(element_->HasForm(itemForm)) << "the item's container leaves the table";
  Tovi::ProcessDeferredDeletes();
}

TEST_F(FormElementTest, ChildrenAndTheirIdsWithTheNoElementPastTheEnd) {
  AdoptMainForm();
  auto* child = static_cast<FormElement*>(container_.CreateElement(ElementKind::kFormElement));
  ASSERT_NE(nullptr, child);
  auto* childWindow = new Tovi::Controls::Window();
  auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
  form->ReplaceName(Text("Window_Child"), childWindow);
  form->SetRootWindow(childWindow);
  form->AdoptElement(*childWindow);
  child->AdoptForm(std::move(form));
  child->SetParentWidget(element_->GetId());
  EXPECT_EQ(element_->GetId(), child->GetParentId());
  ASSERT_EQ(1, element_->GetChildCount());
  EXPECT_EQ(child->GetId(), element_->GetChildId(0));
  EXPECT_EQ(FormElement::kNoElement, element_->GetChildId(1));
  EXPECT_EQ(FormElement::kNoElement, element_->GetChildId(-1));
  EXPECT_EQ(FormElement::kNoElement, element_->GetParentId());
  container_.DeleteElement(child->GetId());
  EXPECT_EQ(0, element_->GetChildCount());
}

TEST_F(FormElementTest, AMissingControlIsFocusedExactlyWhenNothingIs) {
  AdoptMainForm();
  const bool nothingFocused = Tovi::InputElement::GetFocusedElement() == nullptr;
  EXPECT_EQ(nothingFocused, element_->IsKeyboardFocused(Text(), Text("Nope")));
}

TEST_F(FormElementTest, DestroyingAWidgetClosesItsWindowAndTheListenerEnds) {
  auto* window = new Tovi::Controls::Window();
  auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
  form->ReplaceName(Text("Window_Owned"), window);
  form->SetRootWindow(window);
  form->AdoptElement(*window);
  element_->AdoptForm(std::move(form));
  container_.DeleteElement(element_->GetId());
  element_ = nullptr;
  EXPECT_EQ(0u, CloseWindowListener::GetLiveCount()) << "Closed came during the close";
  Tovi::ProcessDeferredDeletes();
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
}

// Placement through the user configuration.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::InstallThreadContext();
    window_.SetName(Text("Window_MiniMapWidget"));
    window_.SetTop(11.0f);
    window_.SetLeft(22.0f);
    window_.SetWidth(100.0f);
    window_.SetHeight(50.0f);
    config_.OnRead(false, nullptr, 0);
  }
  void Store(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const std::int32_t values[] = {x, y, w, h};
    for (std::uint32_t i = 0; i < 4; ++i) config_.SetInt(0, WidgetPlacement::IdOf(5, i), values[i]);
  }

  Tovi::Controls::Window window_;
  Misc::UserConfig config_{nullptr, nullptr};
  WidgetPlacement placement_;
};

TEST_F(PlacementTest, StoredPlacementsApplyByTheirCases) {
  EXPECT_EQ(5, WidgetPlacement::SlotOf("Window_MiniMapWidget"));
  EXPECT_EQ(0u, WidgetPlacement::CategoryOf(5));
  EXPECT_EQ(20u, WidgetPlacement::IdOf(5, 0));
  EXPECT_EQ(1u, WidgetPlacement::CategoryOf(9));
  EXPECT_EQ(7u, WidgetPlacement::IdOf(9, 3));
  placement_.Bind(800.0f, 600.0f, &window_, &config_);
  ASSERT_EQ(5, placement_.GetIndex());

  Store(30, 40, -1, 0);
  placement_.Apply();
  EXPECT_EQ(11.0f, window_.GetTop()) << "a size of -1 was never saved";

  Store(30, 40, 0, 0);
  placement_.Apply();
  EXPECT_EQ(30.0f, window_.GetTop()) << "_x holds Top";
  EXPECT_EQ(40.0f, window_.GetLeft());
  EXPECT_EQ(Tovi::kAutoLength, window_.GetWidth()) << "0 is the automatic size";

  window_.SetTop(11.0f);
  window_.SetLeft(22.0f);
  window_.SetWidth(100.0f);
  window_.SetVisualOffset(Tovi::Point{785.0f, 10.0f});
  Store(10, 785, 120, 60);
  placement_.Apply();
  EXPECT_EQ(11.0f, window_.GetTop()) << "a corner within 20 pixels of the edge keeps the form's placement";
  EXPECT_EQ(100.0f, window_.GetWidth());

  window_.SetVisualOffset(Tovi::Point{0.0f, 0.0f});
  window_.SetTop(-5.0f);
  window_.SetLeft(7.0f);
  window_.SetWidth(300.0f);
  window_.SetHeight(200.0f);
  ASSERT_TRUE(placement_.Store());
  EXPECT_EQ(-5, config_.GetInt(0, 20, 0));
  EXPECT_EQ(7, config_.GetInt(0, 21, 0));
  EXPECT_EQ(300, config_.GetInt(0, 22, 0));
  EXPECT_EQ(200, config_.GetInt(0, 23, 0));
}

TEST_F(PlacementTest, NothingAppliesBeforeTheConfigurationLoadedOrForOtherWindows) {
  Misc::UserConfig unloaded(nullptr, nullptr);
  unloaded.SetInt(0, 20, 99);
  unloaded.SetInt(0, 22, 10);
  unloaded.SetInt(0, 23, 10);
  placement_.Bind(800.0f, 600.0f, &window_, &unloaded);
  placement_.Apply();
  EXPECT_EQ(11.0f, window_.GetTop());
  WidgetPlacement other;
  Tovi::Controls::Window plain;
  plain.SetName(Text("Window_Other"));
  other.Bind(800.0f, 600.0f, &plain, &config_);
  EXPECT_EQ(-1, other.GetIndex());
  EXPECT_FALSE(other.Store());
}

}  // namespace
}  // namespace Application::Main::Element::form_element_test

namespace Application::Main::Element::form_element_test {
namespace {

TEST_F(FormElementTest, TheSupportModuleReadsAndWritesWidgetsByElementId) {
  AdoptMainForm("Window_PcMatchingFindWidget");
  FormElementSupportDirectory directory;
  SupportForm* form = directory.Find(element_->GetId());
  ASSERT_NE(nullptr, form);
  EXPECT_EQ("Window_PcMatchingFindWidget", Str(form->GetFormName()));
  EXPECT_TRUE(form->SetElementValue(0, Text("TextBox_Value"), Text("Text"), Text("42")));
  Text out;
  EXPECT_TRUE(form->GetElementValue(0, Text("TextBox_Value"), Text("Text"), out));
  EXPECT_EQ("42", Str(out));
  EXPECT_FALSE(form->SetElementValue(0, Text("Missing"), Text("Text"), Text("1")));
  EXPECT_EQ(nullptr, directory.Find(0xC0000123u));
  const std::vector<std::uint32_t> ids = FormElementSupportDirectory::GetWidgetIds();
  EXPECT_EQ(std::vector<std::uint32_t>{element_->GetId()}, ids);
}

}  // namespace
}  // namespace Application::Main::Element::form_element_test

namespace Application::Main::Element::form_element_test {
namespace {

TEST_F(FormElementTest, ACommandTargetTextReadsBackToItsControl) {
  AdoptMainForm();
  // Objects the markup makes are known to the thread's references; this one
  // is made here.
  Tovi::AddReference(&box_);
  const Text text = FormElement::CommandTargetText(&box_);
  ASSERT_EQ("0x", Str(text).substr(0, 2));
  EXPECT_EQ(&box_, Tovi::ObjectFromText(text.GetBuffer())) << "the whole 64-bit address reads back";
  EXPECT_EQ(nullptr, Tovi::ObjectFromText(("0x" + Str(text)).c_str()))
      << "printf's doubled prefix reads as nothing";
  EXPECT_TRUE(FormElement::CommandTargetText(nullptr).IsEmpty());
  element_->BindCommand(Text("Test.Bound"), Text("Button_Ok"), Text("5"), 0, Text("TextBox_Value"), 0);
  Tovi::ForgetReference(&box_);
}

}  // namespace
}  // namespace Application::Main::Element::form_element_test
