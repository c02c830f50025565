// A widget form read from markup with a control template in its resources:
// items instantiated from the template, attached to a panel, conditions
// registered for the template reaching every instance, and the commands of
// the main form and of an item reported in their short and long forms. The
// main form is also loaded from a file by its candidate paths.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/FormElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace Application::Main::Element::form_template_test {
namespace {

using Text = Yorb::Misc::Utf8String;

constexpr const char* kDictionary =
    R"(<ResourceDictionary xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)"
    R"(<ControlTemplate x:Key="ItemTemplate" TargetType="{x:Type Button}"><Button Name="Button_Inner"/>)"
    R"(</ControlTemplate></ResourceDictionary>)";
constexpr const char* kForm =
    R"(<Window Name="Window_Items"><Window.Resources><ResourceDictionary Source="items.xml"/></Window.Resources>)"
    R"(<StackPanel Name="Panel_List"><Button Name="Button_Main"/></StackPanel></Window>)";
constexpr int kMaxFrames = 3000;

std::string Str(const Text& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

class Listener : public UICommandListener {
 public:
  void OnUICommand(const UICommandReport& report) override { reports.push_back(report); }
  std::vector<UICommandReport> reports;
};

class FormTemplateTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    WriteToolkit("items.xml", kDictionary);
    element_ = static_cast<FormElement*>(container_.CreateElement(ElementKind::kFormElement));
    ASSERT_NE(nullptr, element_);
    element_->SetCommandListener(&listener_);
  }
  void TearDown() override {
    if (element_ != nullptr) container_.DeleteElement(element_->GetId());
    Tovi::ProcessDeferredDeletes();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    ToolkitFileTest::TearDown();
  }
  void Execute(const char* target, std::int32_t form, Tovi::Input::CommandParameter parameter) {
    element_->SendStoryboardCommand(Text("Test.ItemPick"), parameter, Text(target), form);
  }

  TestSupport::RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  Listener listener_;
  FormElement* element_ = nullptr;
};

TEST_F(FormTemplateTest, ItemsFromATemplateReportTheirCommandsInTheLongForm) {
  auto form = Tovi::Markup::XamlReader::LoadFromMemory(kForm, static_cast<std::uint32_t>(std::strlen(kForm)));
  ASSERT_NE(nullptr, form);
  ASSERT_NE(nullptr, form->GetRootWindow());
  ASSERT_EQ(0, element_->AdoptForm(std::move(form)));
  Tovi::Input::RoutedCommand::GetOrCreate(Text("Test.ItemPick"));
  element_->SetUICommandTemplateCondition(Text("ItemTemplate"), Text("Button_Inner"),
                                          UICommandCondition{Text("Test.ItemPick"), 5});
  element_->SetUICommandCondition(Text("Button_Main"), UICommandCondition{Text("Test.ItemPick"), 4});
  ASSERT_TRUE(element_->AddItem(Text(), Text("Panel_List"), Text("ItemTemplate"), Text("Item_1")));
  ASSERT_TRUE(element_->AddItem(Text(), Text("Panel_List"), Text("ItemTemplate"), Text("Item \"2\" <b>")));
  const std::int32_t second = element_->FindFormIndex(Text("Item \"2\" <b>"));
  ASSERT_GT(second, 0);
  EXPECT_NE(nullptr, element_->FindControl(Text("Button_Inner"), second));
  EXPECT_EQ(1u, element_->CountConditions(Text("Item_1"), Text("Button_Inner")));
  EXPECT_FALSE(element_->AddItem(Text(), Text("Panel_List"), Text("NoTemplate"), Text("Item_3")));

  Tovi::Input::CommandParameter two;
  two.kind = Tovi::Input::CommandParameter::kKindTwoIntegers;
  two.value1 = 3;
  two.value2 = 7;
  Execute("Button_Main", 0, two);
  Tovi::Input::CommandParameter one;
  one.kind = Tovi::Input::CommandParameter::kKindOneInteger;
  one.value1 = 9;
  Execute("Button_Inner", second, one);
  ASSERT_EQ(2u, listener_.reports.size());
  EXPECT_FALSE(listener_.reports[0].longForm);
  EXPECT_EQ("Button_Main", Str(listener_.reports[0].controlName));
  EXPECT_EQ(3, listener_.reports[0].first);
  EXPECT_EQ(7, listener_.reports[0].second);
  EXPECT_TRUE(listener_.reports[1].longForm);
  EXPECT_EQ("Item \"2\" <b>", Str(listener_.reports[1].formName));
  EXPECT_EQ("Button_Inner", Str(listener_.reports[1].controlName));
  EXPECT_EQ(5, listener_.reports[1].condition.scriptReference);
  EXPECT_EQ(9, listener_.reports[1].first);

  element_->RemoveItem(Text("Item_1"));
  EXPECT_EQ(-1, element_->FindFormIndex(Text("Item_1")));
  Tovi::ProcessDeferredDeletes();
  Tovi::Input::RoutedCommand::Release(Text("Test.ItemPick"));
}

TEST_F(FormTemplateTest, TheMainFormLoadsFromTheFirstCandidateThatExists) {
  WriteToolkit("widget/menu.form", kForm);
  element_->SetLanguage(2);
  element_->SetFilename(Text("menu"));
  element_->LoadForm();
  ASSERT_EQ(0, element_->GetMainFormIndex()) << "the plain widget-folder name started";
  element_->LoadForm();
  EXPECT_EQ(1u, element_->GetPendingLoadCount()) << "a second load after one that started does nothing";
  Tovi::Threading::ClockTime now = 1000;
  for (int frame = 0; frame < kMaxFrames && !element_->HasForm(0); ++frame) {
    Tovi::Threading::Timer::ProcessTimers(++now);
    Tovi::Markup::XamlReaderAsync::UpdateLoader();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(0u, element_->GetPendingLoadCount()) << "the load completed";
  ASSERT_TRUE(element_->HasForm(0));
  EXPECT_EQ("Window_Items", Str(element_->GetMainFormName()));
  EXPECT_EQ(0, element_->FindFormIndex(Text("Window_Items")));

  auto* missing = static_cast<FormElement*>(container_.CreateElement(ElementKind::kFormElement));
  missing->SetFilename(Text("absent"));
  missing->LoadForm();
  EXPECT_EQ(-1, missing->GetMainFormIndex());
  WriteToolkit("absent.form", kForm);
  missing->LoadForm();
  EXPECT_EQ(0, missing->GetMainFormIndex()) << "after a failure a load tries again";
  container_.DeleteElement(missing->GetId());
}

}  // namespace
}  // namespace Application::Main::Element::form_template_test
