#include "Component/source/Tovi/Controls/HeaderedContentControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::headered_test {

using Tovi::Controls::ContentPresenter;
using Tovi::Controls::HeaderedContentControl;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

std::string Text(const HeaderedContentControl& control, const char* name) {
  Utf8String out;
  EXPECT_TRUE(control.GetValueAsString(name, out)) << name;
  return out.GetBuffer();
}

class Tracked final : public ProbeElement {
 public:
  explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

class HeaderedContentControlTest : public ::testing::Test {
 protected:
  void SetUp() override { Tovi::InstallThreadContext().ClearLayoutQueues(); }
  void TearDown() override { Tovi::InstallThreadContext().ClearLayoutQueues(); }
};

TEST_F(HeaderedContentControlTest, TheDefaultTreePresentsTheHeaderAboveTheContent) {
  HeaderedContentControl control;
  EXPECT_EQ("HeaderedContentControl", control.GetTypeName());
  EXPECT_STREQ("HeaderedContentControl", control.GetToviStyleControlName().GetBuffer());
  EXPECT_TRUE(control.GetHasHeader()) << "its header is its own label, an element";
  EXPECT_EQ(&control.GetHeaderLabel(), control.GetHeader().GetElement());

  ContentPresenter& header = control.GetDefaultHeaderPresenter();
  ContentPresenter& content = control.GetDefaultContentPresenter();
  EXPECT_EQ(&header, control.FindContentPresenter(HeaderedContentControl::kHeaderSource));
  EXPECT_EQ(&content, control.FindContentPresenter()) << "the content's presenter keeps the source Content";
  EXPECT_EQ(&control.GetHeaderLabel(), header.GetContent());
  EXPECT_EQ(0, Tovi::Controls::Grid::GetLayoutPosition(header).row);
  EXPECT_EQ(1, Tovi::Controls::Grid::GetLayoutPosition(content).row);
  EXPECT_EQ(2, control.GetDefaultGrid().GetRowCount());

  ProbeElement body;
  control.SetContent(&body);
  EXPECT_EQ(&body, content.GetContent()) << "the content goes to the content presenter";
  EXPECT_EQ(&control.GetHeaderLabel(), header.GetContent()) << "not to the header's";
  control.SetContent(nullptr);
}

TEST_F(HeaderedContentControlTest, TextAndElementHeaders) {
  HeaderedContentControl control;
  ContentPresenter& presenter = control.GetDefaultHeaderPresenter();
  ProbeElement icon;
  ProbeElement other;
  const struct {
    const char* name;
    ProbeElement* element;  // null: the text below
    const char* text;
    bool hasHeader;
    FrameworkElement* presented;
    std::string headerText;
    std::string labelText;
  } cases[] = {
      {"a text keeps the label presented and shows the text in it", nullptr, "General", false,
       &control.GetHeaderLabel(), "General", "General"},
      {"an element is presented itself", &icon, nullptr, true, &icon, "", "General"},
      {"another element replaces it", &other, nullptr, true, &other, "", "General"},
      {"a text again: the element stays presented, the label takes the text", nullptr, "Audio", false, &other,
       "Audio", "Audio"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    if (item.element != nullptr) {
      control.SetHeader(item.element);
    } else {
      control.SetHeaderText(Utf8String(item.text));
    }
    EXPECT_EQ(item.hasHeader, control.GetHasHeader());
    EXPECT_EQ(item.hasHeader ? "True" : "False", Text(control, "HasHeader"));
    EXPECT_EQ(item.presented, presenter.GetContent());
    EXPECT_EQ(item.headerText, Text(control, "Header"));
    EXPECT_STREQ(item.labelText.c_str(), control.GetHeaderLabel().GetText().GetBuffer());
  }
  control.SetHeader(&control.GetHeaderLabel());
}

TEST_F(HeaderedContentControlTest, HasHeaderIsReadOnlyToMarkupAndHeaderTakesText) {
  HeaderedContentControl control;
  EXPECT_FALSE(control.SetValueFromString("HasHeader", Utf8String("False"), Tovi::Local));
  EXPECT_TRUE(control.GetHasHeader()) << "only the control writes it";
  EXPECT_TRUE(control.SetValueFromString("Header", Utf8String("Video"), Tovi::Local));
  EXPECT_STREQ("Video", control.GetHeaderLabel().GetText().GetBuffer());
  EXPECT_FALSE(control.GetHasHeader());
}

TEST_F(HeaderedContentControlTest, AnOwnedHeaderIsDeletedWhenReplaced) {
  bool gone = false;
  HeaderedContentControl control;
  control.SetHeader(new Tracked(&gone), true);
  EXPECT_FALSE(gone);
  control.SetHeader(&control.GetHeaderLabel());
  EXPECT_TRUE(gone);
}

// A template of its own whose header presenter is found by its source.
TEST_F(HeaderedContentControlTest, AReplacingTemplatesHeaderPresenterShowsTheHeader) {
  const struct {
    const char* name;
    bool textHeader;
  } cases[] = {
      {"an element header", false},
      {"a text header: shown by the label, not lost", true},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    HeaderedContentControl control;
    ProbeElement icon;
    if (item.textHeader) {
      control.SetHeaderText(Utf8String("Keys"));
    } else {
      control.SetHeader(&icon);
    }
    Tovi::Controls::StackPanel root;
    ContentPresenter header;
    ContentPresenter content;
    header.SetContentSource(Utf8String("Header"));
    root.GetChildren().Add(header);
    root.GetChildren().Add(content);
    control.SetTemplate(
        std::make_unique<Tovi::Controls::ControlTemplate>(&control, static_cast<FrameworkElement&>(root)));
    control.ApplyTemplate();
    EXPECT_EQ(item.textHeader ? static_cast<FrameworkElement*>(&control.GetHeaderLabel()) : &icon,
              header.GetContent());
    control.SetTemplate(nullptr);
    header.SetContent(nullptr, false);
  }
}

}  // namespace Tovi::headered_test
