#include "Component/source/Tovi/Controls/ContentPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/UIElementEventArgs.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::content_presenter_test {

using Tovi::FrameworkElement;
using Tovi::HorizontalAlignment;
using Tovi::Point;
using Tovi::Size;
using Tovi::Thickness;
using Tovi::VerticalAlignment;
using Tovi::Controls::ContentPresenter;
using Tovi::Controls::DataTemplate;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;

// A leaf of a fixed content size that tells when it is destroyed.
class ShownLeaf final : public ProbeElement {
 public:
  explicit ShownLeaf(Size size = {}, bool* destroyed = nullptr) : destroyed_(destroyed) { content = size; }
  ~ShownLeaf() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }

 private:
  bool* destroyed_;
};

class ContentPresenterTest : public Tovi::Test::LayoutFixture {};

// --- arranging, laid out by the frame pass ---

// A presenter 200 x 100 showing a 50 x 20 content.
TEST_F(ContentPresenterTest, PlacesTheContentByTheContentAlignments) {
  const struct {
    const char* name;
    HorizontalAlignment contentAlignmentX;
    VerticalAlignment contentAlignmentY;
    HorizontalAlignment ownX;
    VerticalAlignment ownY;
    float width, minHeight, maxWidth;
    Thickness margin;
    Rect expected;
  } cases[] = {
      {"both centred: (75, 40)",
       HorizontalAlignment::Center,
       VerticalAlignment::Center,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       0,
       Tovi::kInfiniteLength,
       {},
       {75, 40, 50, 20}},
      {"left and top by default",
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       0,
       Tovi::kInfiniteLength,
       {},
       {0, 0, 50, 20}},
      {"right and bottom",
       HorizontalAlignment::Right,
       VerticalAlignment::Bottom,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       0,
       Tovi::kInfiniteLength,
       {},
       {150, 80, 50, 20}},
      {"a content stretching itself takes the whole width even at content alignment left",
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       HorizontalAlignment::Stretch,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       0,
       Tovi::kInfiniteLength,
       {},
       {0, 0, 200, 20}},
      {"its Width 30 centred",
       HorizontalAlignment::Center,
       VerticalAlignment::Top,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       30,
       0,
       Tovi::kInfiniteLength,
       {},
       {85, 0, 30, 20}},
      {"its MaxWidth 40 cuts a stretching content, placed right",
       HorizontalAlignment::Right,
       VerticalAlignment::Top,
       HorizontalAlignment::Stretch,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       0,
       40,
       {},
       {160, 0, 40, 20}},
      {"its MinHeight 30 at the bottom",
       HorizontalAlignment::Left,
       VerticalAlignment::Bottom,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       30,
       Tovi::kInfiniteLength,
       {},
       {0, 70, 50, 30}},
      {"margins 5 around, centred: the margins are placed with it",
       HorizontalAlignment::Center,
       VerticalAlignment::Center,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       Tovi::kAutoLength,
       0,
       Tovi::kInfiniteLength,
       Thickness{5, 5, 5, 5},
       {75, 40, 50, 20}},
  };
  for (const auto& item : cases) {
    ContentPresenter presenter;
    ShownLeaf content{{50, 20}};
    content.SetHorizontalAlignment(item.ownX);
    content.SetVerticalAlignment(item.ownY);
    content.SetWidth(item.width);
    content.SetMinHeight(item.minHeight);
    content.SetMaxWidth(item.maxWidth);
    content.SetMargin(item.margin);
    presenter.SetContent(&content, false);
    presenter.SetHorizontalContentAlignment(item.contentAlignmentX);
    presenter.SetVerticalContentAlignment(item.contentAlignmentY);
    Show(presenter, {200, 100});
    ExpectRect(item.expected, Placed(content), item.name);
    ExpectRect({0, 0, 200, 100}, Placed(presenter),
               std::string(item.name) + ": the presenter keeps its size");
  }
}

TEST_F(ContentPresenterTest, OtherChildrenTakeTheWholeAreaAndAlignmentChangesArrangeAgain) {
  ContentPresenter presenter;
  ShownLeaf content{{50, 20}}, other{{10, 10}};
  content.SetHorizontalAlignment(HorizontalAlignment::Left);
  content.SetVerticalAlignment(VerticalAlignment::Top);
  presenter.SetContent(&content, false);
  Tovi::Test::Nest(presenter, other);
  Show(presenter, {200, 100});
  ExpectRect({0, 0, 200, 100}, Placed(other), "a child that is not the Content");

  ASSERT_TRUE(presenter.SetValueFromString("HorizontalContentAlignment", Utf8String("Center"), Tovi::Local));
  EXPECT_TRUE(presenter.IsArrangeQueued()) << "a new content alignment arranges again";
  Tovi::UpdateFrame();
  ExpectRect({75, 0, 50, 20}, Placed(content), "centred after the next pass");
  presenter.RemoveVisualChild(other);
}

// Hits reach the content, never the presenter itself.
TEST_F(ContentPresenterTest, IsNeverHitButItsContentIs) {
  ContentPresenter presenter;
  ShownLeaf content{{50, 20}};
  content.SetHorizontalAlignment(HorizontalAlignment::Left);
  content.SetVerticalAlignment(VerticalAlignment::Top);
  presenter.SetContent(&content, false);
  Show(presenter, {200, 100});
  const struct {
    const char* name;
    Point point;
    const Tovi::InputElement* expected;
  } cases[] = {
      {"inside the content", {10, 10}, &content},
      {"inside the presenter only: nothing (the test desktop has no area)", {150, 80}, nullptr},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.expected, desktop_.InputHitTest(item.point)) << item.name;
  }
  presenter.SetIsHitTestVisible(true);
  EXPECT_EQ(&presenter, desktop_.InputHitTest(Point{150, 80}))
      << "the same point hits a presenter that takes hits";
}

// --- the content and its ownership ---

TEST_F(ContentPresenterTest, ReplacingAndDestroyingHonourOwnership) {
  const struct {
    const char* name;
    bool owned;
    bool replaceFirst;  // else the presenter is destroyed
    bool expectDeleted;
  } cases[] = {
      {"unowned, replaced: only detached", false, true, false},
      {"owned, replaced: deleted, nobody else holds it", true, true, true},
      {"unowned, presenter destroyed: kept", false, false, false},
      {"owned, presenter destroyed: deleted", true, false, true},
  };
  for (const auto& item : cases) {
    bool deleted = false;
    auto* element = new ShownLeaf({}, &deleted);
    ShownLeaf next;
    {
      ContentPresenter presenter;
      presenter.SetContent(element, item.owned);
      EXPECT_EQ(item.owned, presenter.OwnsContent()) << item.name;
      EXPECT_EQ(&presenter, element->GetLogicalParent()) << item.name;
      EXPECT_EQ(&presenter, element->GetVisualParent()) << item.name;
      if (item.replaceFirst) {
        presenter.SetContent(&next, false);
        EXPECT_EQ(&next, presenter.GetContent()) << item.name;
        EXPECT_EQ(1, presenter.GetLogicalChildCount()) << item.name;
        EXPECT_EQ(1, presenter.GetVisualChildrenCount()) << item.name;
      }
      EXPECT_EQ(item.expectDeleted && item.replaceFirst, deleted) << item.name << ": at replacement";
      if (!deleted) {
        EXPECT_EQ(item.replaceFirst ? nullptr : &presenter, element->GetLogicalParent()) << item.name;
      }
    }
    EXPECT_EQ(item.expectDeleted, deleted) << item.name;
    if (!deleted) {
      EXPECT_EQ(nullptr, element->GetLogicalParent()) << item.name;
      EXPECT_EQ(nullptr, element->GetVisualParent()) << item.name;
      delete element;
    }
  }
}

// The Content taken away by another path is no Content any more, and the
// presenter no longer deletes it, owned or not.
TEST_F(ContentPresenterTest, ContentTakenAwayByAnotherPathIsCleared) {
  enum class Path { kVisual, kLogical, kRemovedVisual, kDestroyed };
  const struct {
    const char* name;
    Path path;
  } cases[] = {
      {"another element takes it as its visual child", Path::kVisual},
      {"another element takes it as its logical child", Path::kLogical},
      {"removed from the presenter's visual children", Path::kRemovedVisual},
      {"destroyed while shown", Path::kDestroyed},
  };
  for (const auto& item : cases) {
    bool deleted = false;
    auto* element = new ShownLeaf({}, &deleted);
    ProbeElement elsewhere;
    {
      ContentPresenter presenter;
      presenter.SetContent(element, true);
      switch (item.path) {
        case Path::kVisual:
          elsewhere.AddVisualChild(*element);
          break;
        case Path::kLogical:
          elsewhere.AddLogicalChild(*element);
          break;
        case Path::kRemovedVisual:
          presenter.RemoveVisualChild(*element);
          break;
        case Path::kDestroyed:
          delete element;
          element = nullptr;
          break;
      }
      EXPECT_EQ(nullptr, presenter.GetContent()) << item.name;
      EXPECT_FALSE(presenter.OwnsContent()) << item.name;
      EXPECT_EQ(0, presenter.GetLogicalChildCount()) << item.name;
      EXPECT_EQ(0, presenter.GetVisualChildrenCount()) << item.name;
      Utf8String text;
      ASSERT_TRUE(presenter.GetValueAsString("Content", text)) << item.name;
      EXPECT_STREQ("", text.GetBuffer()) << item.name;
    }
    if (element != nullptr) {
      EXPECT_FALSE(deleted) << item.name << ": whoever took it has it";
      delete element;
    }
  }
}

TEST_F(ContentPresenterTest, MarkupContentAndContentText) {
  bool deleted = false;
  auto* owned = new ShownLeaf({}, &deleted);
  ShownLeaf unowned;
  ContentPresenter presenter;
  EXPECT_TRUE(presenter.AddChild(owned));
  EXPECT_EQ(owned, presenter.GetContent());
  EXPECT_TRUE(presenter.OwnsContent()) << "markup content is owned";
  presenter.AddText(Utf8String("ignored"));
  EXPECT_EQ(owned, presenter.GetContent()) << "text is ignored";

  Utf8String text;
  ASSERT_TRUE(presenter.GetValueAsString("Content", text));
  EXPECT_EQ('0', text.GetByteAt(0)) << "the content's pointer text";
  ContentPresenter second;
  EXPECT_TRUE(second.SetValueFromString("Content", text, Tovi::Local)) << "a shown element is registered";
  EXPECT_EQ(owned, second.GetContent());
  EXPECT_FALSE(second.OwnsContent()) << "named by text: its maker keeps it";
  EXPECT_EQ(nullptr, presenter.GetContent()) << "moved away";
  EXPECT_FALSE(second.SetValueFromString("Content", Utf8String("0x1234"), Tovi::Local)) << "not registered";
  EXPECT_EQ(owned, second.GetContent());
  EXPECT_TRUE(second.SetValueFromString("Content", Utf8String(""), Tovi::Local));
  EXPECT_EQ(nullptr, second.GetContent());
  EXPECT_FALSE(deleted);
  delete owned;

  presenter.AddChildUnowned(&unowned);
  EXPECT_EQ(&unowned, presenter.GetContent());
  EXPECT_FALSE(presenter.OwnsContent());
  presenter.SetContent(nullptr, false);
}

// --- the content as a value ---

// Collects what a "DependencyPropertyChanged" handler sees of the content.
class ContentChangeWatch final : public Tovi::Delegate {
 public:
  struct Seen {
    FrameworkElement* value;  // the presenter's Content
    std::string text;         // the event's new value text
    FrameworkElement* child;  // the presenter's first logical child
  };

  explicit ContentChangeWatch(ContentPresenter& presenter) : presenter_(presenter) {
    presenter_.AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::DependencyPropertyChanged), *this);
  }
  ~ContentChangeWatch() override { presenter_.RemoveHandler(this); }
  ContentChangeWatch(const ContentChangeWatch&) = delete;
  ContentChangeWatch& operator=(const ContentChangeWatch&) = delete;

  void Invoke(Tovi::Object*, Tovi::RoutedEventArgs& args) override {
    const auto& changed = static_cast<const Tovi::DependencyPropertyChangedRoutedEventArgs&>(args);
    if (changed.property != nullptr && changed.property->GetShortName() == "Content") {
      seen.push_back({presenter_.GetContent(), changed.newValue.GetBuffer(), presenter_.GetLogicalChild(0)});
    }
  }

  std::vector<Seen> seen;

 private:
  ContentPresenter& presenter_;
};

std::string TextOf(const FrameworkElement* element) {
  Utf8String text;
  Tovi::FormatObjectReference(element, text);
  return text.GetBuffer();
}

// The handler runs before the presenter's own change handling: the new
// content is the value already, the previous one is still the child.
TEST_F(ContentPresenterTest, AChangeHandlerSeesThePreviousAndTheNewContent) {
  ContentPresenter presenter;
  ShownLeaf first, second;
  const struct {
    const char* name;
    FrameworkElement* write;
    FrameworkElement* childSeen;  // the previous content, still shown
  } steps[] = {
      {"first content: nothing shown before", &first, nullptr},
      {"replaced: the handler still finds the first as the child", &second, &first},
      {"cleared: the handler still finds the second", nullptr, &second},
  };
  ContentChangeWatch watch(presenter);
  for (const auto& step : steps) {
    watch.seen.clear();
    EXPECT_TRUE(presenter.SetContent(step.write, false)) << step.name;
    ASSERT_EQ(1u, watch.seen.size()) << step.name;
    EXPECT_EQ(step.write, watch.seen[0].value) << step.name;
    EXPECT_EQ(TextOf(step.write), watch.seen[0].text) << step.name;
    EXPECT_EQ(step.childSeen, watch.seen[0].child) << step.name;
    EXPECT_EQ(step.write, presenter.GetLogicalChild(0)) << step.name << ": shown after the handler";
  }
  watch.seen.clear();
  presenter.SetContent(&first, false);
  watch.seen.clear();
  EXPECT_TRUE(presenter.SetContent(&first, false)) << "the same content again";
  EXPECT_TRUE(watch.seen.empty()) << "no change, no notification";
  EXPECT_TRUE(presenter.SetContent(&second, false, Tovi::Local, false));
  EXPECT_TRUE(watch.seen.empty()) << "a write without notification";
  presenter.SetContent(nullptr, false);
}

// A local content is replaced by local and toolkit writes, never by an
// inherited one, whether typed or by text.
TEST_F(ContentPresenterTest, AnInheritedWriteDoesNotReplaceALocalContent) {
  const struct {
    const char* name;
    Tovi::ValueSource source;
    bool byText;
    bool accepted;
  } cases[] = {
      {"inherited, typed", Tovi::Inherited, false, false},
      {"inherited, by text", Tovi::Inherited, true, false},
      {"local, typed", Tovi::Local, false, true},
      {"local, by text", Tovi::Local, true, true},
      {"the toolkit's own write", Tovi::Internal, false, true},
  };
  for (const auto& item : cases) {
    ContentPresenter presenter;
    ShownLeaf local, other;
    Tovi::AddReference(&other);  // so its pointer text names it
    ASSERT_TRUE(presenter.SetContent(&local, false, Tovi::Local)) << item.name;
    const bool written =
        item.byText ? presenter.SetValueFromString("Content", Utf8String(TextOf(&other).c_str()), item.source)
                    : presenter.SetContent(&other, false, item.source);
    EXPECT_EQ(item.accepted, written) << item.name;
    FrameworkElement* expected = item.accepted ? static_cast<FrameworkElement*>(&other) : &local;
    EXPECT_EQ(expected, presenter.GetContent()) << item.name;
    EXPECT_EQ(&presenter, expected->GetLogicalParent()) << item.name;
    EXPECT_EQ(1, presenter.GetLogicalChildCount()) << item.name;
    presenter.SetContent(nullptr, false);
    Tovi::ReleaseReference(&other);
  }
  ContentPresenter presenter;
  ShownLeaf root;
  DataTemplate built(&presenter, &root);
  EXPECT_FALSE(presenter.SetContentTemplate(&built, Tovi::Inherited)) << "nor an inherited template";
  EXPECT_EQ(nullptr, presenter.GetContentTemplate());
  EXPECT_EQ(nullptr, presenter.GetContent());
}

// An owned content stays owned through a refused write; a write without
// notification changes the value alone, and the owned element shown so far
// is deleted when the tree follows the value. The value holds one counted
// reference on its element.
TEST_F(ContentPresenterTest, OwnershipAndTheCountedReferenceFollowTheValue) {
  bool deleted = false;
  auto* owned = new ShownLeaf({}, &deleted);
  ShownLeaf other;
  ContentPresenter presenter;
  const auto count = [this](const FrameworkElement* element) { return context_->GetReferenceCount(element); };

  presenter.SetContent(owned, true);
  EXPECT_EQ(1u, count(owned));
  EXPECT_FALSE(presenter.SetContent(&other, false, Tovi::Inherited));
  EXPECT_TRUE(presenter.OwnsContent()) << "a refused write keeps the ownership";
  EXPECT_EQ(owned, presenter.GetContent());
  EXPECT_EQ(0u, count(&other));

  EXPECT_TRUE(presenter.SetContent(&other, false, Tovi::Local, false));
  EXPECT_EQ(&other, presenter.GetContent()) << "the value changed";
  EXPECT_FALSE(presenter.OwnsContent());
  EXPECT_EQ(1u, count(&other));
  EXPECT_EQ(0u, count(owned)) << "the value no longer refers to it";
  EXPECT_FALSE(deleted) << "still shown";
  EXPECT_EQ(&presenter, owned->GetLogicalParent());
  EXPECT_EQ(nullptr, other.GetLogicalParent());

  EXPECT_TRUE(presenter.SetContent(&other, false)) << "the same value, now with notification";
  EXPECT_TRUE(deleted) << "the owned element shown so far went";
  EXPECT_EQ(&presenter, other.GetLogicalParent());
  EXPECT_EQ(1, presenter.GetLogicalChildCount());

  presenter.SetContent(nullptr, false);
  EXPECT_EQ(0u, count(&other));
  EXPECT_EQ(nullptr, other.GetLogicalParent());
}

// A command's property write refuses object references the thread has not
// registered; a template's text is a name, no reference.
TEST_F(ContentPresenterTest, CommandWritesTellReferencesFromTemplateNames) {
  ContentPresenter presenter;
  ShownLeaf shown;
  Tovi::AddReference(&shown);
  const struct {
    const char* name;
    const char* property;
    std::string text;
    bool accepted;
  } cases[] = {
      {"a template by name", "ContentTemplate", "Row", true},
      {"an unregistered content", "Content", "0x1234", false},
      {"a registered content", "Content", TextOf(&shown), true},
      {"no content", "Content", "", true},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.accepted, presenter.SetPropertyFromCommand(item.property, Utf8String(item.text.c_str())))
        << item.name;
  }
  ASSERT_NE(nullptr, presenter.GetContentTemplate());
  EXPECT_EQ(Utf8String("Row"), presenter.GetContentTemplate()->GetResourceName());
  EXPECT_EQ(nullptr, presenter.GetContent());
  Tovi::ReleaseReference(&shown);
}

// --- templates ---

TEST_F(ContentPresenterTest, ContentTemplateShowsItsBuiltRoot) {
  ContentPresenter presenter;
  ShownLeaf root, plain;
  DataTemplate built(&presenter, &root);
  DataTemplate unbuilt(&presenter, Utf8String("Row"));

  presenter.SetContent(&plain, false);
  presenter.SetContentTemplate(&built);
  EXPECT_EQ(&root, presenter.GetContent()) << "a built root becomes the Content";
  EXPECT_FALSE(presenter.OwnsContent()) << "the root belongs to the template";
  EXPECT_EQ(nullptr, plain.GetLogicalParent());

  presenter.SetContent(&plain, false);
  presenter.ApplyTemplateTree();
  EXPECT_EQ(&root, presenter.GetContent()) << "applying the templates shows the root again";

  presenter.SetContentTemplate(&unbuilt);
  EXPECT_EQ(nullptr, presenter.GetContent()) << "a template without a root clears the Content";
  EXPECT_EQ(nullptr, root.GetLogicalParent());
  presenter.SetContentTemplate(nullptr);
  EXPECT_EQ(nullptr, presenter.GetContentTemplate());
}

TEST_F(ContentPresenterTest, ContentTemplateFromText) {
  ContentPresenter presenter;
  ShownLeaf shown;
  presenter.SetContent(&shown, false);
  ASSERT_TRUE(presenter.SetValueFromString("ContentTemplate", Utf8String("Row"), Tovi::Local));
  DataTemplate* made = presenter.GetContentTemplate();
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(&presenter, made->GetOwner());
  EXPECT_EQ(nullptr, presenter.GetContent()) << "its tree is not built yet";
  Utf8String text;
  ASSERT_TRUE(presenter.GetValueAsString("ContentTemplate", text));
  EXPECT_STREQ("Row", text.GetBuffer());
  ASSERT_TRUE(presenter.SetValueFromString("ContentTemplate", Utf8String("Row"), Tovi::Local));
  EXPECT_EQ(made, presenter.GetContentTemplate()) << "the same name keeps the template";
  ASSERT_TRUE(presenter.SetValueFromString("ContentTemplate", Utf8String("Cell"), Tovi::Local));
  EXPECT_NE(nullptr, presenter.GetContentTemplate());
  ASSERT_TRUE(presenter.SetValueFromString("ContentTemplate", Utf8String(""), Tovi::Local));
  EXPECT_EQ(nullptr, presenter.GetContentTemplate()) << "the empty text clears it";
}

// --- values and finding a presenter ---

TEST_F(ContentPresenterTest, ConstructionAndValueTexts) {
  ContentPresenter presenter;
  EXPECT_FALSE(presenter.GetFocusable());
  EXPECT_FALSE(presenter.GetIsHitTestVisible());
  EXPECT_TRUE(presenter.GetClipToBounds());
  EXPECT_STREQ("Content", presenter.GetContentPropertyName());
  EXPECT_EQ("ContentPresenter", presenter.GetTypeName());

  const struct {
    const char* name;
    const char* property;
    const char* before;
    const char* written;
    const char* after;
  } cases[] = {
      {"source", "ContentSource", "Content", "Header", "Header"},
      {"horizontal alignment", "horizontalcontentalignment", "Left", "Right", "Right"},
      {"vertical alignment", "VerticalContentAlignment", "Top", "Stretch", "Stretch"},
  };
  for (const auto& item : cases) {
    Utf8String text;
    ASSERT_TRUE(presenter.GetValueAsString(item.property, text)) << item.name;
    EXPECT_STREQ(item.before, text.GetBuffer()) << item.name;
    ASSERT_TRUE(presenter.SetValueFromString(item.property, Utf8String(item.written), Tovi::Local))
        << item.name;
    ASSERT_TRUE(presenter.GetValueAsString(item.property, text)) << item.name;
    EXPECT_STREQ(item.after, text.GetBuffer()) << item.name;
  }
}

// A control's content alignments flow into the presenter until it sets
// its own.
TEST_F(ContentPresenterTest, ContentAlignmentsTakeInheritedValuesUntilSetLocally) {
  ContentPresenter presenter;
  EXPECT_TRUE(
      presenter.SetValueFromString("HorizontalContentAlignment", Utf8String("Center"), Tovi::Inherited));
  EXPECT_EQ(HorizontalAlignment::Center, presenter.GetHorizontalContentAlignment());
  presenter.SetHorizontalContentAlignment(HorizontalAlignment::Right);
  presenter.SetValueFromString("HorizontalContentAlignment", Utf8String("Left"), Tovi::Inherited);
  EXPECT_EQ(HorizontalAlignment::Right, presenter.GetHorizontalContentAlignment()) << "a local value stays";
  EXPECT_FALSE(presenter.SetValueFromString("ContentSource", Utf8String("Other"), Tovi::Inherited))
      << "the source is no inherited value";
}

TEST_F(ContentPresenterTest, AContentControlsAlignmentsReachItsPresenter) {
  Tovi::Controls::ContentControl control;
  ContentPresenter* presenter = control.FindContentPresenter();
  ASSERT_NE(nullptr, presenter);
  ASSERT_TRUE(control.SetValueFromString("HorizontalContentAlignment", Utf8String("Center"), Tovi::Local));
  ASSERT_TRUE(control.SetValueFromString("VerticalContentAlignment", Utf8String("Bottom"), Tovi::Local));
  EXPECT_EQ(HorizontalAlignment::Center, presenter->GetHorizontalContentAlignment());
  EXPECT_EQ(VerticalAlignment::Bottom, presenter->GetVerticalContentAlignment());
}

TEST_F(ContentPresenterTest, FindsAPresenterByItsContentSource) {
  ProbeElement root, group;
  ContentPresenter content, header, hidden;
  header.SetContentSource(Utf8String("Header"));
  hidden.SetContentSource(Utf8String("Footer"));
  Tovi::Controls::ContentControl inner;
  Tovi::Test::Nest(root, group);
  Tovi::Test::Nest(group, content);
  Tovi::Test::Nest(root, header);
  Tovi::Test::Nest(root, inner);
  Tovi::Test::Nest(inner, hidden);

  const struct {
    const char* name;
    const char* source;
    const ContentPresenter* expected;
  } cases[] = {
      {"empty means Content", "", &content}, {"by name, nested", "content", &content},
      {"case ignored", "HEADER", &header},   {"not inside a content control", "Footer", nullptr},
      {"none", "Missing", nullptr},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.expected, root.FindContentPresenter(item.source)) << item.name;
  }
  inner.RemoveLogicalChild(hidden);
  inner.RemoveVisualChild(hidden);
}

}  // namespace Tovi::content_presenter_test
