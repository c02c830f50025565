// The push button's defaults and the toggle, check and radio buttons: the
// checked state's cycle, events and image part, the bullet trees, and the
// radio groups among visual siblings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/RadioButton.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/ToggleButton.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::HorizontalAlignment;
using Tovi::RoutedEventId;
using Tovi::VerticalAlignment;
using Tovi::Controls::Button;
using Tovi::Controls::CheckBox;
using Tovi::Controls::RadioButton;
using Tovi::Controls::StackPanel;
using Tovi::Controls::ToggleButton;
using Tovi::Test::ButtonEventsInstalled;
using Tovi::Test::EventOf;
using Tovi::Test::FunctionDelegate;
using Yorb::Misc::Utf8String;

// Records "Checked"/"Unchecked" with the name of the button raising it.
class CheckLog {
 public:
  void Watch(Tovi::InputElement& element) {
    for (const auto& [id, word] :
         {std::pair{RoutedEventId::Checked, "Checked"}, std::pair{RoutedEventId::Unchecked, "Unchecked"}}) {
      element.AddOwnedHandler(
          *EventOf(id), new FunctionDelegate([entries = entries_, text = word](Tovi::RoutedEventArgs& args) {
            auto* source = dynamic_cast<Tovi::DependencyObject*>(args.source);
            entries->push_back(std::string(text) + ":" +
                               (source != nullptr ? source->GetName().GetBuffer() : "?"));
          }));
    }
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out = *entries_;
    entries_->clear();
    return out;
  }

 private:
  std::shared_ptr<std::vector<std::string>> entries_ = std::make_shared<std::vector<std::string>>();
};

class ToggleButtonsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  static void Click(Tovi::Controls::ButtonBase& button) {
    Tovi::RoutedEventArgs input;
    ASSERT_TRUE(button.RaiseClick(input));
  }

  ButtonEventsInstalled events_;
};

TEST_F(ToggleButtonsTest, AButtonCentresItsContentUntilALocalValueSaysOtherwise) {
  Button button;
  EXPECT_STREQ(button.GetToviStyleControlName().GetBuffer(), "Button");
  EXPECT_EQ(button.GetHorizontalContentAlignment(), HorizontalAlignment::Center);
  EXPECT_EQ(button.GetVerticalContentAlignment(), VerticalAlignment::Center);
  // The template's presenter places the content by the button's values.
  const Tovi::Controls::ContentPresenter* presenter = button.FindContentPresenter();
  ASSERT_NE(presenter, nullptr);
  EXPECT_EQ(presenter->GetHorizontalContentAlignment(), HorizontalAlignment::Center);
  EXPECT_EQ(presenter->GetVerticalContentAlignment(), VerticalAlignment::Center);
  EXPECT_TRUE(button.SetValueFromString("HorizontalContentAlignment", Utf8String("Right"), Tovi::Local));
  button.SetVerticalContentAlignment(VerticalAlignment::Stretch);
  EXPECT_EQ(button.GetHorizontalContentAlignment(), HorizontalAlignment::Right);
  EXPECT_EQ(button.GetVerticalContentAlignment(), VerticalAlignment::Stretch);
  EXPECT_EQ(presenter->GetHorizontalContentAlignment(), HorizontalAlignment::Right);
  EXPECT_EQ(presenter->GetVerticalContentAlignment(), VerticalAlignment::Stretch);
  EXPECT_TRUE(button.IsKindOf("ButtonBase"));
  EXPECT_TRUE(button.IsKindOf("ContentControl"));
}

TEST_F(ToggleButtonsTest, ClicksCycleTheToggleButtonAndItsImagePart) {
  ToggleButton toggle;
  ASSERT_TRUE(toggle.SetName(Utf8String("t")));
  CheckLog log;
  log.Watch(toggle);
  EXPECT_STREQ(toggle.GetToviStyleControlName().GetBuffer(),
               "ToggleButton:UncheckedButton:Frame,CheckedButton:Frame");
  struct Step {
    bool checked;
    std::int32_t imagePart;
    const char* event;
  };
  const Step steps[] = {{true, 1, "Checked:t"}, {false, 0, "Unchecked:t"}, {true, 1, "Checked:t"}};
  for (const Step& step : steps) {
    Click(toggle);
    EXPECT_EQ(toggle.GetIsChecked(), step.checked);
    EXPECT_EQ(toggle.GetToviImagePartsIndex(), step.imagePart);
    EXPECT_EQ(log.Take(), std::vector<std::string>{step.event});
  }
}

TEST_F(ToggleButtonsTest, IsCheckedFromTextRaisesOnlyOnAChange) {
  struct Case {
    const char* text;
    std::vector<std::string> events;
    const char* written;
  };
  const Case cases[] = {{"True", {"Checked:t"}, "True"},
                        {"True", {}, "True"},
                        {"False", {"Unchecked:t"}, "False"},
                        {"False", {}, "False"}};
  ToggleButton toggle;
  ASSERT_TRUE(toggle.SetName(Utf8String("t")));
  CheckLog log;
  log.Watch(toggle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(toggle.SetValueFromString("ischecked", Utf8String(c.text), Tovi::Local));
    EXPECT_EQ(log.Take(), c.events);
    EXPECT_EQ(toggle.GetToviImagePartsIndex(), toggle.GetIsChecked() ? 1 : 0);
    Utf8String out;
    ASSERT_TRUE(toggle.GetValueAsString("IsChecked", out));
    EXPECT_STREQ(out.GetBuffer(), c.written);
  }
}

TEST_F(ToggleButtonsTest, TheCheckedEventBubbles) {
  Tovi::Test::ProbeElement parent;
  ToggleButton toggle;
  parent.AddLogicalChild(toggle);
  parent.AddVisualChild(toggle);
  parent.AddInputChild(&toggle);
  Tovi::Test::ButtonEventCounter checked(parent, RoutedEventId::Checked);
  Click(toggle);
  EXPECT_EQ(checked.Count(), 1);
  parent.RemoveInputChild(&toggle);
}

TEST_F(ToggleButtonsTest, ACheckBoxShowsItsBulletAndContentWithoutATemplate) {
  CheckBox box;
  EXPECT_STREQ(box.GetToviStyleControlName().GetBuffer(),
               "CheckBox:UncheckedBackground:Frame,CheckedBackground:Frame");
  Tovi::Controls::BulletDecorator& bullet = box.GetBulletDecorator();
  EXPECT_STREQ(bullet.GetBullet().GetToviStyleControlName().GetBuffer(),
               "CheckBox:UncheckedButton:Frame,CheckedButton:Frame");
  ASSERT_NE(box.GetAppliedTemplate(), nullptr);
  EXPECT_EQ(box.GetAppliedTemplate()->GetRoot(), &bullet);
  EXPECT_EQ(bullet.GetLogicalParent(), &box);
  EXPECT_EQ(box.FindContentPresenter(), &bullet.GetPresenter()) << "the presenter beside the bullet";

  ASSERT_TRUE(box.SetValueFromString("Content", Utf8String("Sound"), Tovi::Local));
  ASSERT_NE(box.GetContentLabel(), nullptr);
  EXPECT_EQ(bullet.GetPresenter().GetContent(), box.GetContentLabel());
  EXPECT_STREQ(box.GetContentLabel()->GetText().GetBuffer(), "Sound");

  Click(box);
  EXPECT_TRUE(box.GetIsChecked());
  EXPECT_EQ(box.GetToviImagePartsIndex(), 1);
}

TEST_F(ToggleButtonsTest, ACheckBoxLetsGoOfAnElementContentItDoesNotOwn) {
  auto content = std::make_unique<Tovi::Test::ProbeElement>();
  {
    CheckBox box;
    box.SetContent(content.get());
    EXPECT_EQ(content->GetLogicalParent(), &box.GetBulletDecorator().GetPresenter());
  }
  EXPECT_EQ(content->GetLogicalParent(), nullptr);
}

class RadioGroupTest : public ToggleButtonsTest {
 protected:
  // Radio buttons named after their place, children of `panel` in order.
  void Fill(StackPanel& panel, std::vector<std::unique_ptr<RadioButton>>& buttons, int count,
            const char* prefix) {
    for (int i = 0; i < count; ++i) {
      auto button = std::make_unique<RadioButton>();
      ASSERT_TRUE(button->SetName(Utf8String((std::string(prefix) + std::to_string(i)).c_str())));
      panel.GetChildren().Add(*button);
      log_.Watch(*button);
      buttons.push_back(std::move(button));
    }
  }
  static std::vector<bool> States(const std::vector<std::unique_ptr<RadioButton>>& buttons) {
    std::vector<bool> out;
    for (const auto& button : buttons) {
      out.push_back(button->GetIsChecked());
    }
    return out;
  }

  CheckLog log_;
};

TEST_F(RadioGroupTest, StyleNamesAndTree) {
  RadioButton radio;
  EXPECT_STREQ(radio.GetToviStyleControlName().GetBuffer(),
               "RadioButton:UncheckedBackground:Frame,CheckedBackground:Frame");
  EXPECT_STREQ(radio.GetBulletDecorator().GetBullet().GetToviStyleControlName().GetBuffer(),
               "RadioButton:UncheckedButton:Frame,CheckedButton:Frame");
  EXPECT_EQ(radio.FindContentPresenter(), &radio.GetBulletDecorator().GetPresenter());
  EXPECT_TRUE(radio.IsKindOf("ToggleButton"));
}

TEST_F(RadioGroupTest, ClicksAmongSiblings) {
  StackPanel panel;
  std::vector<std::unique_ptr<RadioButton>> buttons;
  Fill(panel, buttons, 3, "r");
  struct Step {
    const char* name;
    int click;
    std::vector<bool> states;
    std::vector<std::string> events;
  };
  const Step steps[] = {
      {"the first checks itself", 0, {true, false, false}, {"Checked:r0"}},
      {"the second unchecks the first", 1, {false, true, false}, {"Unchecked:r0", "Checked:r1"}},
      {"the second again stays checked", 1, {false, true, false}, {"Unchecked:r1", "Checked:r1"}},
      {"the third", 2, {false, false, true}, {"Unchecked:r1", "Checked:r2"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Click(*buttons[static_cast<std::size_t>(step.click)]);
    EXPECT_EQ(States(buttons), step.states);
    EXPECT_EQ(log_.Take(), step.events);
  }
}

TEST_F(RadioGroupTest, WritingIsCheckedTouchesNoSibling) {
  StackPanel panel;
  std::vector<std::unique_ptr<RadioButton>> buttons;
  Fill(panel, buttons, 3, "r");
  buttons[0]->SetIsChecked(true);
  ASSERT_TRUE(buttons[1]->SetValueFromString("IsChecked", Utf8String("True"), Tovi::Local));
  EXPECT_EQ(States(buttons), (std::vector<bool>{true, true, false}));
  log_.Take();
  Click(*buttons[2]);
  EXPECT_EQ(States(buttons), (std::vector<bool>{false, true, true})) << "only the first checked one in order";
  EXPECT_EQ(log_.Take(), (std::vector<std::string>{"Unchecked:r0", "Checked:r2"}));
}

TEST_F(RadioGroupTest, OtherPanelsAndOtherGroupNamesAreOtherGroups) {
  StackPanel left;
  StackPanel right;
  std::vector<std::unique_ptr<RadioButton>> leftButtons;
  std::vector<std::unique_ptr<RadioButton>> rightButtons;
  Fill(left, leftButtons, 3, "l");
  Fill(right, rightButtons, 2, "r");
  leftButtons[2]->SetGroupName(Utf8String("sound"));
  Click(*leftButtons[0]);
  Click(*rightButtons[0]);
  EXPECT_EQ(States(leftButtons), (std::vector<bool>{true, false, false})) << "another panel";
  Click(*leftButtons[2]);
  EXPECT_EQ(States(leftButtons), (std::vector<bool>{true, false, true})) << "another group name";
  Click(*leftButtons[1]);
  EXPECT_EQ(States(leftButtons), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(States(rightButtons), (std::vector<bool>{true, false}));
}

TEST_F(RadioGroupTest, ARadioButtonWithoutParentChecksItself) {
  RadioButton radio;
  Click(radio);
  Click(radio);
  EXPECT_TRUE(radio.GetIsChecked());
}

}  // namespace
