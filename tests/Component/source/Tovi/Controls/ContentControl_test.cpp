#include "Component/source/Tovi/Controls/ContentControl.h"

#include <gtest/gtest.h>

#include <memory>

#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::Controls::ContentControl;
using Tovi::Controls::ContentLabel;
using Tovi::Controls::ContentPresenter;
using Tovi::Controls::ControlTemplate;
using Tovi::Test::ProbeDesktop;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

class ContentControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::InstallThreadContext();
    Tovi::Test::Nest(desktop_, control_);
  }
  ProbeDesktop desktop_;
  ContentControl control_;
};

TEST_F(ContentControlTest, TextContentBuildsOneLabelAndUpdatesIt) {
  control_.SetContentText(Utf8String("first"));
  ContentLabel* label = control_.GetContentLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->GetText().GetBuffer(), "first");
  EXPECT_EQ(control_.FindContentPresenter()->GetContent(), label);
  EXPECT_FALSE(label->GetFocusable());
  EXPECT_FALSE(label->GetIsHitTestVisible());
  control_.SetContentText(Utf8String("second"));
  EXPECT_EQ(control_.GetContentLabel(), label);
  EXPECT_STREQ(label->GetText().GetBuffer(), "second");
  EXPECT_STREQ(control_.GetCategoryName().GetBuffer(), "second");
}

TEST_F(ContentControlTest, ContentTextThroughTheClassTable) {
  ASSERT_TRUE(control_.SetValueFromString("Content", Utf8String("OK"), Tovi::Local));
  ASSERT_NE(control_.GetContentLabel(), nullptr);
  EXPECT_STREQ(control_.GetContentLabel()->GetText().GetBuffer(), "OK");
  Utf8String out;
  ASSERT_TRUE(control_.GetValueAsString("Content", out));
  EXPECT_STREQ(out.GetBuffer(), "OK");
}

TEST_F(ContentControlTest, ElementContentRecordsItsOwner) {
  ProbeElement first;
  ProbeElement second;
  control_.SetContent(&first);
  EXPECT_EQ(ContentControl::GetContentOwner(&first), &control_);
  EXPECT_EQ(first.GetLogicalParent(), control_.FindContentPresenter());
  control_.SetContent(&second);
  EXPECT_EQ(ContentControl::GetContentOwner(&first), nullptr);
  EXPECT_EQ(ContentControl::GetContentOwner(&second), &control_);
  ContentControl::ReleaseContentOwner(&second);
  EXPECT_EQ(control_.GetContent().GetElement(), nullptr);
  EXPECT_EQ(second.GetLogicalParent(), nullptr);
}

TEST_F(ContentControlTest, ADestroyedControlForgetsOnlyItsOwnEntries) {
  ProbeElement taken;
  ProbeElement kept;
  {
    ContentControl leaving;
    leaving.SetContent(&taken);
    control_.SetContent(&taken);
    EXPECT_EQ(ContentControl::GetContentOwner(&taken), &control_) << "the later control took the element";
    leaving.SetContent(&kept);
    EXPECT_EQ(ContentControl::GetContentOwner(&kept), &leaving);
  }
  EXPECT_EQ(ContentControl::GetContentOwner(&kept), nullptr) << "the destroyed control's entry went with it";
  EXPECT_EQ(ContentControl::GetContentOwner(&taken), &control_) << "another control's entry stays";
}

TEST_F(ContentControlTest, ReleasingAnElementNobodyShowsDoesNothing) {
  ProbeElement loose;
  control_.SetContentText(Utf8String("kept"));
  ContentControl::ReleaseContentOwner(&loose);
  EXPECT_STREQ(control_.GetCategoryName().GetBuffer(), "kept");
}

TEST_F(ContentControlTest, ContentTemplateNameRules) {
  ASSERT_TRUE(control_.SetValueFromString("ContentTemplate", Utf8String("Row"), Tovi::Local));
  Tovi::Controls::DataTemplate* made = control_.GetContentTemplate();
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(control_.SetValueFromString("ContentTemplate", Utf8String("Row"), Tovi::Local));
  EXPECT_EQ(control_.GetContentTemplate(), made);
  ASSERT_TRUE(control_.SetValueFromString("ContentTemplate", Utf8String(""), Tovi::Local));
  EXPECT_EQ(control_.GetContentTemplate(), nullptr);
}

TEST_F(ContentControlTest, MarkupChildrenWaitForNoContentTemplateButTextIsAlwaysTaken) {
  ProbeElement child;
  ASSERT_TRUE(control_.SetValueFromString("ContentTemplate", Utf8String("Row"), Tovi::Local));
  control_.AddChildUnowned(&child);
  EXPECT_EQ(control_.GetContent().GetElement(), nullptr);
  control_.AddText(Utf8String("text"));
  EXPECT_STREQ(control_.GetCategoryName().GetBuffer(), "text");
  ASSERT_TRUE(control_.SetValueFromString("ContentTemplate", Utf8String(""), Tovi::Local));
  control_.AddChildUnowned(&child);
  EXPECT_EQ(control_.GetContent().GetElement(), &child);
  control_.SetContentOwned(nullptr);
}

// The control's template is a panel holding, in order: a group with the
// "Header" presenter, a nested content control (whose own presenter and a
// "Footer" presenter below it show that control's content), the "Content"
// presenter, and a second "header" presenter nearer the root than the
// first one but later in order.
TEST_F(ContentControlTest, FindsItsPresenterByContentSourceInsideItsTemplate) {
  ProbeElement group;
  ContentControl inner;
  ContentPresenter header, footer, content, lateHeader;
  header.SetContentSource(Utf8String("Header"));
  lateHeader.SetContentSource(Utf8String("header"));
  footer.SetContentSource(Utf8String("Footer"));
  auto* panel = new ProbeElement();
  Tovi::Test::Nest(*panel, group);
  Tovi::Test::Nest(group, header);
  Tovi::Test::Nest(*panel, inner);
  Tovi::Test::Nest(inner, footer);
  Tovi::Test::Nest(*panel, content);
  Tovi::Test::Nest(*panel, lateHeader);
  ASSERT_TRUE(control_.SetTemplate(std::make_unique<ControlTemplate>(&control_, panel)));
  ASSERT_EQ(&control_, panel->GetLogicalParent());

  const struct {
    const char* name;
    const char* source;
    const ContentPresenter* expected;
  } cases[] = {
      {"empty name means Content; the nested control's own presenter is passed by", "", &content},
      {"by name", "Content", &content},
      {"case ignored", "cONTENT", &content},
      {"a second source, nested in a panel of the template; depth first, first in order wins", "Header",
       &header},
      {"case ignored on the second source", "hEaDeR", &header},
      {"inside a nested content control: not found", "Footer", nullptr},
      {"no presenter of that source", "Missing", nullptr},
      {"a prefix is no match", "Head", nullptr},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.expected, control_.FindContentPresenter(item.source)) << item.name;
  }
  EXPECT_EQ(&footer, footer.FindContentPresenter("footer")) << "a presenter of the source answers itself";
  ASSERT_NE(nullptr, inner.GetAppliedTemplate());
  EXPECT_EQ(inner.GetAppliedTemplate()->GetRoot(), inner.FindContentPresenter())
      << "the search starts at the nested control itself";
  EXPECT_EQ(&footer, inner.FindContentPresenter("Footer"));

  ProbeElement shown;
  control_.SetContent(&shown);
  EXPECT_EQ(&content, shown.GetLogicalParent()) << "the content goes to the presenter found";
  EXPECT_EQ(&shown, content.GetContent());
  control_.SetContent(nullptr);
  EXPECT_EQ(nullptr, content.GetContent());
}

// A new template whose presenter sits inside a panel takes the content
// the previous template showed.
TEST_F(ContentControlTest, ANewTemplateHandsTheContentToItsNestedPresenter) {
  ContentPresenter nested;
  ProbeElement shown;
  control_.SetContent(&shown);
  ContentPresenter* first = control_.FindContentPresenter();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, shown.GetLogicalParent());
  auto* panel = new ProbeElement();
  Tovi::Test::Nest(*panel, nested);
  ASSERT_TRUE(control_.SetTemplate(std::make_unique<ControlTemplate>(&control_, panel)));
  EXPECT_EQ(&nested, control_.FindContentPresenter());
  EXPECT_EQ(&nested, shown.GetLogicalParent());
  EXPECT_EQ(&shown, nested.GetContent());
}

TEST_F(ContentControlTest, CategoryNameIsEmptyWithoutText) {
  EXPECT_STREQ(control_.GetCategoryName().GetBuffer(), "");
}

// A template whose root is not the presenter: the content goes to the
// presenter named "Content" below it, in any case, not to one of another name.
TEST_F(ContentControlTest, ContentGoesToThePresenterNamedContentBelowTheRoot) {
  auto* root = new ProbeElement();
  auto* header = new Tovi::Controls::ContentPresenter();
  auto* body = new Tovi::Controls::ContentPresenter();
  ASSERT_TRUE(header->SetContentSource(Utf8String("Header")));
  ASSERT_TRUE(body->SetContentSource(Utf8String("content")));
  Tovi::Test::Nest(*root, *header);
  Tovi::Test::Nest(*root, *body);
  ProbeElement shown;
  control_.SetContent(&shown);
  control_.SetTemplate(std::make_unique<Tovi::Controls::ControlTemplate>(&control_, root));
  EXPECT_EQ(control_.FindContentPresenter(), body);
  EXPECT_EQ(shown.GetLogicalParent(), body) << "the content moved into the new template";
  EXPECT_EQ(header->GetContent(), nullptr);
  control_.SetTemplate(nullptr);
  root->RemoveLogicalChild(*header);
  root->RemoveVisualChild(*header);
  root->RemoveLogicalChild(*body);
  root->RemoveVisualChild(*body);
  body->SetContent(nullptr, false);
  delete header;
  delete body;
}

}  // namespace

namespace {

TEST(ContentPresenter, AnElementDestroyedWhileShownIsNotTouchedAgain) {
  Tovi::InstallThreadContext();
  Tovi::Controls::ContentPresenter presenter;
  {
    ProbeElement shown;
    presenter.SetContent(&shown, false);
    EXPECT_EQ(shown.GetLogicalParent(), &presenter);
  }
  ProbeElement next;
  presenter.SetContent(&next, false);
  EXPECT_EQ(presenter.GetContent(), &next);
  presenter.SetContent(nullptr, false);
  EXPECT_EQ(next.GetLogicalParent(), nullptr);
}

}  // namespace
