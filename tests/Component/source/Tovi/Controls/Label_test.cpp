#include "Component/source/Tovi/Controls/Label.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/TextLayout.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutTestElements.h"

namespace Tovi::label_test {

using Tovi::FrameworkElement;
using Tovi::Size;
using Tovi::Controls::Label;
using Tovi::Controls::StackPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;

// Every byte of text is 8 wide and 10 high.
class FixedTextLayout final : public Tovi::Controls::TextLayout {
 public:
  Size Measure(const Utf8String& text, const Tovi::Controls::TextFont&) override {
    return {8.0f * static_cast<float>(text.GetByteLength()), 10.0f};
  }
  void Draw(Tovi::DrawingContext&, const Utf8String&, const Tovi::Controls::TextFont&, float,
            const Tovi::Point&, const Size&, const Tovi::Media::Color&, const Tovi::Media::Color&) override {}
};

class Leaf final : public ProbeElement {
 public:
  explicit Leaf(Size size) { content = size; }
};

std::string TargetText(const Label& label) {
  Utf8String out;
  EXPECT_TRUE(label.GetValueAsString("Target", out));
  return out.GetBuffer();
}

std::string ReferenceText(const Tovi::Object* object) {
  Utf8String out;
  Tovi::FormatObjectReference(object, out);
  return out.GetBuffer();
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    Tovi::Controls::SetThreadTextLayout(&layout_);
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
  void TearDown() override {
    Reset();
    Tovi::Controls::SetThreadTextLayout(nullptr);
  }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }

  Tovi::ThreadContext* context_ = nullptr;
  FixedTextLayout layout_;
  Tovi::Test::ProbeDesktop desktop_;
};

TEST_F(LabelTest, ANewLabelIsNoTabStopAndHasNoTarget) {
  Label label;
  EXPECT_FALSE(label.GetIsTabStop());
  EXPECT_FALSE(label.IsTabStop()) << "what focus navigation asks";
  EXPECT_EQ(nullptr, label.GetTarget());
  EXPECT_EQ("", TargetText(label));
  EXPECT_EQ("Label", label.GetTypeName());
  EXPECT_STREQ("Label", label.GetToviStyleControlName().GetBuffer());
  EXPECT_STREQ("Content", label.GetContentPropertyName());
  EXPECT_NE(nullptr, label.FindContentPresenter()) << "the content control's own template";
}

TEST_F(LabelTest, TargetFromTextKeepsOnlyRegisteredFrameworkElements) {
  ProbeElement target;
  ProbeElement unregistered;
  Tovi::Test::FixedLeaf notFramework(Size{1, 1});
  // Registered, as a counted pointer elsewhere would hold them.
  Tovi::AddReference(&target);
  Tovi::AddReference(&notFramework);

  const struct {
    const char* name;
    std::string text;
    FrameworkElement* expected;
  } cases[] = {
      {"a registered framework element", ReferenceText(&target), &target},
      {"the empty text", "", nullptr},
      {"zero", "0", nullptr},
      {"a text that is no number", "Caption", nullptr},
      {"an element nobody registered", ReferenceText(&unregistered), nullptr},
      {"a registered element that is no framework element", ReferenceText(&notFramework), nullptr},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Label label;
    ProbeElement previous;
    label.SetTarget(&previous);
    EXPECT_TRUE(label.SetValueFromString("Target", Utf8String(item.text.c_str()), Tovi::Local));
    EXPECT_EQ(item.expected, label.GetTarget());
    EXPECT_EQ(item.expected == nullptr ? std::string() : item.text, TargetText(label));
  }
  Tovi::ReleaseReference(&target);
  Tovi::ReleaseReference(&notFramework);
}

TEST_F(LabelTest, TheTargetIsCountedWhileTheLabelRefersToIt) {
  ProbeElement first;
  ProbeElement second;
  {
    Label label;
    label.SetTarget(&first);
    EXPECT_EQ(1u, context_->GetReferenceCount(&first));
    EXPECT_EQ(&first, Tovi::ObjectFromText(ReferenceText(&first).c_str())) << "named by its text";
    label.SetTarget(&second);
    EXPECT_EQ(0u, context_->GetReferenceCount(&first)) << "released when replaced";
    EXPECT_EQ(1u, context_->GetReferenceCount(&second));
  }
  EXPECT_EQ(0u, context_->GetReferenceCount(&second)) << "released with the label";
}

// desktop - panel (stack, Left/Top, automatic size) - label "Name:" (target: field)
//                                                   - field 60 x 12
TEST_F(LabelTest, FramePassLaysOutTheCaptionAndLeavesTheTargetAlone) {
  StackPanel panel;
  Label label;
  Leaf field{{60, 12}};
  panel.GetChildren().Add(label);
  panel.GetChildren().Add(field);
  panel.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  panel.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  // No frame of its own (as a style without one would set it), so the text
  // alone decides the label's height.
  label.SetBaseContentSize(0, 0);
  label.SetContentText(Utf8String("Name:"));
  ASSERT_TRUE(label.SetValueFromString("Target", Utf8String(ReferenceText(&field).c_str()), Tovi::Local) &&
              label.GetTarget() == nullptr)
      << "the field is not registered until something counts it";
  label.SetTarget(&field);
  Tovi::Test::Nest(desktop_, panel);
  Tovi::UpdateFrame();

  Tovi::Controls::ContentLabel* caption = label.GetContentLabel();
  ASSERT_NE(nullptr, caption);
  const struct {
    const char* name;
    const FrameworkElement& element;
    Rect expected;
  } textCases[] = {
      {"the label: the panel's width, the text's height", label, {0, 0, 60, 10}},
      {"the caption text, at the top left of the presenter", *caption, {0, 0, 40, 10}},
      {"the target below it, unchanged by the label", field, {0, 10, 60, 12}},
  };
  for (const auto& item : textCases) {
    ExpectRect(item.expected, Placed(item.element), item.name);
  }
  EXPECT_STREQ("Name:", caption->GetText().GetBuffer());
  EXPECT_EQ(&field, label.GetTarget());

  // An element as the content replaces the caption text; the target stays.
  Leaf icon{{24, 20}};
  label.SetContent(&icon);
  Tovi::UpdateFrame();
  const struct {
    const char* name;
    const FrameworkElement& element;
    Rect expected;
  } elementCases[] = {
      {"the label grows to the element's height", label, {0, 0, 60, 20}},
      {"the element fills the label's presenter", icon, {0, 0, 60, 20}},
      {"the target moves down", field, {0, 20, 60, 12}},
  };
  for (const auto& item : elementCases) {
    ExpectRect(item.expected, Placed(item.element), item.name);
  }
  EXPECT_EQ(nullptr, label.GetContentLabel()) << "the presenter let the caption go";
  EXPECT_EQ(&field, label.GetTarget());
  label.SetContent(nullptr);
  label.SetTarget(nullptr);
}

}  // namespace Tovi::label_test
