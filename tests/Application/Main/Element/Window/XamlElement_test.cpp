// The form element's by-name operations: lookups by name and type, the
// answers for missing controls, and the window element's pairing.

#include "Application/Main/Element/Window/XamlElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Main::Element::Window::xaml_element_test {
namespace {

using TestSupport::RecordingSender;
using Text = Yorb::Misc::Utf8String;

class XamlElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::InstallThreadContext();
    RegisterWindowElementCreators(container_.GetFactory());
    element_ = static_cast<XamlElement*>(container_.CreateElement(ElementKind::kXamlElement));
    ASSERT_NE(nullptr, element_);
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    form->ReplaceName(Text("Panel_Outer"), &outer_);
    form->ReplaceName(Text("Panel_Inner"), &inner_);
    form->ReplaceName(Text("Label_Title"), &label_);
    form->ReplaceName(Text("CheckBox_On"), &check_);
    form->ReplaceName(Text("TextBox_Log"), &box_);
    element_->SetForm(std::move(form));
  }
  void TearDown() override { container_.DeleteElement(element_->GetId()); }

  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  Tovi::Controls::Panel outer_;
  Tovi::Controls::Panel inner_;
  Tovi::Controls::Label label_;
  Tovi::Controls::CheckBox check_;
  Tovi::Controls::TextBox box_;
  XamlElement* element_ = nullptr;
};

TEST_F(XamlElementTest, ScreenPositionSumsTheVisualOffsetsUpTheTree) {
  outer_.AddVisualChild(inner_);
  inner_.AddVisualChild(label_);
  outer_.SetVisualOffset(Tovi::Point{5.0f, 1.0f});
  inner_.SetVisualOffset(Tovi::Point{100.0f, 2.0f});
  label_.SetVisualOffset(Tovi::Point{10.0f, 3.0f});
  EXPECT_EQ(115.0f, element_->GetScreenX(Text("Label_Title")));
  EXPECT_EQ(6.0f, element_->GetScreenY(Text("Label_Title")));
  EXPECT_EQ(-1.0f, element_->GetScreenX(Text("Label_None")));
  inner_.RemoveVisualChild(label_);
  outer_.RemoveVisualChild(inner_);
}

TEST_F(XamlElementTest, OperationsAnswerMinusOneForMissingOrMistypedControls) {
  struct Case {
    const char* name;
    std::int32_t answer;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"label text on a label", element_->SetLabelText(Text("Label_Title"), Text("Hi")), 0},
      {"label text on a check box", element_->SetLabelText(Text("CheckBox_On"), Text("Hi")), -1},
      {"button text on a check box", element_->SetButtonText(Text("CheckBox_On"), Text("On")), 0},
      {"checked on a label", element_->SetChecked(Text("Label_Title"), true), -1},
      {"width on a missing name", element_->SetWidth(Text("Nothing"), 4.0f), -1},
      {"alignment past its values", element_->SetHorizontalAlignment(Text("Label_Title"), 9), -1},
      {"window call on a panel", element_->ShowWindow(Text("Panel_Outer")), -1},
      {"text box text on a text box", element_->SetTextBoxText(Text("TextBox_Log"), Text("a")), 0},
      {"append to a missing box", element_->AppendTextBoxText(Text("TextBox_None"), Text("b")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.answer);
  }
  EXPECT_EQ(-1.0f, element_->GetWidth(Text("Nothing")));
  EXPECT_EQ(-1, element_->GetVerticalAlignment(Text("Nothing")));
}

TEST_F(XamlElementTest, CheckBoxesTextBoxesAndSizesRoundTrip) {
  EXPECT_EQ(0, element_->IsChecked(Text("CheckBox_On")));
  EXPECT_EQ(0, element_->SetChecked(Text("CheckBox_On"), true));
  EXPECT_EQ(1, element_->IsChecked(Text("CheckBox_On")));
  EXPECT_EQ(-1, element_->IsChecked(Text("CheckBox_Off")));
  element_->SetTextBoxText(Text("TextBox_Log"), Text("one"));
  Text text;
  EXPECT_EQ(0, element_->GetTextBoxText(Text("TextBox_Log"), text));
  EXPECT_EQ(Text("one"), text);
  // The box's own append (caret to the end, the text inserted there).
  EXPECT_EQ(0, element_->AppendTextBoxText(Text("TextBox_Log"), Text(" two")));
  element_->GetTextBoxText(Text("TextBox_Log"), text);
  EXPECT_NE(nullptr, std::strstr(text.GetBuffer(), " two"));
  EXPECT_EQ(0, element_->SetWidth(Text("Panel_Outer"), 120.0f));
  EXPECT_EQ(120.0f, element_->GetWidth(Text("Panel_Outer")));
  EXPECT_EQ(0, element_->SetVerticalAlignment(Text("Panel_Outer"), 2));
  EXPECT_EQ(2, element_->GetVerticalAlignment(Text("Panel_Outer")));
}

TEST_F(XamlElementTest, AddingToAPanelNeedsBothControls) {
  EXPECT_EQ(-2, element_->AddToPanel(Text("Panel_Outer"), Text("Label_None")));
  EXPECT_EQ(0, outer_.GetChildren().Count());
  EXPECT_EQ(-1, element_->AddToPanel(Text("Panel_None"), Text("Label_Title")));
  EXPECT_EQ(0, element_->AddToPanel(Text("Panel_Outer"), Text("Label_Title")));
  EXPECT_EQ(1, outer_.GetChildren().Count());
  outer_.GetChildren().Remove(label_);
}

TEST_F(XamlElementTest, CreatedControlsAreFoundByName) {
  EXPECT_EQ(0, element_->CreateButton(Text("Button_New")));
  EXPECT_EQ(0, element_->SetButtonText(Text("Button_New"), Text("Go")));
  EXPECT_EQ(0, element_->CreateLabel(Text("Label_New")));
  EXPECT_EQ(0, element_->SetLabelText(Text("Label_New"), Text("x")));
  EXPECT_EQ(-1, element_->SetLabelText(Text("Button_New"), Text("x")));
}

TEST(ToviElementTest, PairsWithAWindowActorAndLeavesTheInputRouting) {
  RecordingSender sender;
  Misc::SystemConfig config;
  TalmereElementContainer container(&sender, config, nullptr);
  RegisterWindowElementCreators(container.GetFactory());
  auto* element = static_cast<ToviElement*>(container.CreateElement(ElementKind::kToviElement));
  ASSERT_NE(nullptr, element);
  ASSERT_EQ(1u, sender.packets.size());
  EXPECT_EQ(12, sender.packets[0].type);
  EXPECT_EQ(ToviElement::kActorKind, sender.packets[0].Word(0));
  EXPECT_EQ(nullptr, element->GetInputParent());
  EXPECT_EQ(element, element->GetInputElement());
  Tovi::Controls::Panel window;
  element->SetWindowInput(&window);
  EXPECT_EQ(&window, element->GetInputElement());
  container.DeleteElement(element->GetId());
  EXPECT_EQ(13, sender.packets.back().type);
}

}  // namespace
}  // namespace Application::Main::Element::Window::xaml_element_test
