// The form element's event registration and command execution by name, style, colour and dock setters and
// list-box items: each by control name, refusing missing or mistyped
// controls without a change.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Application/Main/Element/Window/XamlElement.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Main::Element::Window::xaml_element_events_test {
namespace {

using TestSupport::RecordingSender;
using Text = Yorb::Misc::Utf8String;

// An id in no pool: the element takes no pool bit.
constexpr std::uint32_t kOutsidePoolsId = 0xC5000001;

// A form element that records the names its registered events arrive with.
class RecordingFormElement : public XamlElement {
 public:
  using XamlElement::XamlElement;
  std::vector<std::pair<ControlEvent, std::string>> events;

 protected:
  void OnControlEvent(ControlEvent kind, const Text& name) override {
    events.emplace_back(kind, std::string(name.GetBuffer(), name.GetByteLength()));
  }
};

// The thread's context and the routed events, made before the controls.
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class FormEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    element_ = std::make_unique<RecordingFormElement>(kOutsidePoolsId, &sender_, &container_, nullptr);
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    form->ReplaceName(Text("Button_Go"), &button_);
    form->ReplaceName(Text("Label_Title"), &label_);
    form->ReplaceName(Text("Panel_Body"), &panel_);
    form->ReplaceName(Text("ListBox_Items"), &list_);
    element_->SetForm(std::move(form));
  }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  Tovi::Controls::Button button_;
  Tovi::Controls::Label label_;
  Tovi::Controls::Panel panel_;
  Tovi::Controls::ListBox list_;
  std::unique_ptr<RecordingFormElement> element_;
};

TEST_F(FormEventsTest, AClickReachesTheElementWithTheButtonsRegisteredName) {
  EXPECT_EQ(-1, element_->RegisterClickEvent(Text("Label_Title"))) << "clicks only from buttons";
  EXPECT_EQ(-1, element_->RegisterClickEvent(Text("Button_None")));
  Text name;
  element_->GetEventName(&label_, name);
  EXPECT_TRUE(name.IsEmpty());
  ASSERT_EQ(0, element_->RegisterClickEvent(Text("Button_Go")));
  Tovi::RoutedEventArgs input;
  ASSERT_TRUE(button_.RaiseClick(input));
  ASSERT_EQ(1U, element_->events.size());
  EXPECT_EQ(XamlElement::ControlEvent::kClick, element_->events[0].first);
  EXPECT_EQ("Button_Go", element_->events[0].second);
}

TEST_F(FormEventsTest, KeyMouseAndPadRegistrationsNameAnyControl) {
  EXPECT_EQ(0, element_->RegisterKeyEvent(Text("Label_Title")));
  EXPECT_EQ(0, element_->RegisterMouseEvent(Text("Panel_Body")));
  EXPECT_EQ(0, element_->RegisterPadEvent(Text("Panel_Body")));
  EXPECT_EQ(-1, element_->RegisterPadEvent(Text("Panel_None")));
  Text name;
  element_->GetEventName(&panel_, name);
  EXPECT_EQ(Text("Panel_Body"), name);
}

TEST_F(FormEventsTest, StyleColourAndDockSettersRefuseMissingOrMistypedControls) {
  const Tovi::Media::Color red{1.0F, 1.0F, 0.0F, 0.0F};
  EXPECT_EQ(0, element_->SetStyle(Text("Label_Title"), Text("Heading")));
  EXPECT_EQ(Text("Heading"), label_.GetToviStyle());
  EXPECT_EQ(-1, element_->SetStyle(Text("Label_None"), Text("Heading")));
  EXPECT_EQ(0, element_->SetForeground(Text("Label_Title"), red));
  EXPECT_EQ(red, label_.GetForeground());
  EXPECT_EQ(0, element_->SetFontEdgeColor(Text("Button_Go"), red));
  EXPECT_EQ(red, button_.GetFontEdgeColor());
  EXPECT_EQ(-1, element_->SetForeground(Text("Panel_Body"), red)) << "a panel is no content control";
  EXPECT_EQ(0, element_->SetDock(Text("Panel_Body"), 3));
  EXPECT_EQ(Tovi::Controls::Dock::Bottom, Tovi::Controls::DockPanel::GetDock(panel_));
  EXPECT_EQ(-1, element_->SetDock(Text("Panel_Body"), 4));
  EXPECT_EQ(Tovi::Controls::Dock::Bottom, Tovi::Controls::DockPanel::GetDock(panel_));
  Tovi::Controls::DockPanel::ClearDock(panel_);
}

TEST_F(FormEventsTest, ListBoxItemsNeedBothControlsAndAParentlessElement) {
  EXPECT_EQ(-1, element_->AddListBoxItem(Text("Panel_Body"), Text("Label_Title")));
  EXPECT_EQ(-2, element_->AddListBoxItem(Text("ListBox_Items"), Text("Label_None")));
  ASSERT_EQ(0, element_->CreateLabel(Text("Label_Item")));
  const std::int32_t added = element_->AddListBoxItem(Text("ListBox_Items"), Text("Label_Item"));
  if (added == 0) {
    // A second add of the same element is refused, not thrown.
    EXPECT_EQ(-2, element_->AddListBoxItem(Text("ListBox_Items"), Text("Label_Item")));
  } else {
    EXPECT_EQ(-1, added) << "a list box without its items host takes nothing";
  }
}

// Counts the executed commands that reach an element and takes them.
struct ExecutedCounter {
  void OnExecuted(Tovi::Object* /*sender*/, Tovi::ExecutedRoutedEventArgs& args) {
    ++count;
    args.handled = 1;
  }
  int count = 0;
};

TEST_F(FormEventsTest, ExecuteCommandByNameRunsANamedCommandOnTheElement) {
  const Text name("TestCommands.FormExecute");
  EXPECT_FALSE(ExecuteCommandByName(element_.get(), name)) << "no command has the name";
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(name);
  ExecutedCounter counter;
  Tovi::ExecutedRoutedEventHandler<ExecutedCounter> handler(counter, &ExecutedCounter::OnExecuted);
  element_->GetInputElement()->AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Executed), handler);
  EXPECT_TRUE(ExecuteCommandByName(element_.get(), name));
  EXPECT_EQ(1, counter.count);
  element_->GetInputElement()->RemoveHandler(&handler);
  ASSERT_NE(nullptr, command);
  Tovi::Input::RoutedCommand::Release(name);
}

}  // namespace
}  // namespace Application::Main::Element::Window::xaml_element_events_test
