// The framework element's "Cursor" and "Anchor" texts read through the
// thread's cursor and anchor sets (shape names) before pointer texts.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace {

using Tovi::Input::Anchor;
using Tovi::Input::Anchors;
using Tovi::Input::AnchorShape;
using Tovi::Input::Cursor;
using Tovi::Input::Cursors;
using Tovi::Input::CursorShape;
using Yorb::Misc::Utf8String;

// The sets do not own their elements: the test takes them over.
template <class Set, class Shape, class Element>
std::vector<std::unique_ptr<Element>> TakeElements(const Set& set, int count) {
  std::vector<std::unique_ptr<Element>> owned;
  for (int i = 0; i < count; ++i) {
    owned.emplace_back(set.Get(static_cast<Shape>(i)));
  }
  return owned;
}

TEST(FrameworkElementCursorTest, ShapeNamesAreReadThroughTheThreadsSets) {
  Tovi::FrameworkElement element;
  ASSERT_TRUE(element.SetValueFromString("Cursor", Utf8String("IBeam"), Tovi::Local));
  EXPECT_EQ(element.GetCursor(), nullptr) << "no set installed: the text is no pointer text";
  std::vector<std::unique_ptr<Cursor>> cursors;
  std::vector<std::unique_ptr<Anchor>> anchors;
  {
    const Cursors cursorSet;
    const Anchors anchorSet;
    cursors = TakeElements<Cursors, CursorShape, Cursor>(cursorSet, Tovi::Input::kCursorShapeCount);
    anchors = TakeElements<Anchors, AnchorShape, Anchor>(anchorSet, static_cast<int>(Anchors::kCount));
    ASSERT_TRUE(element.SetValueFromString("Cursor", Utf8String("ibeam"), Tovi::Local));
    EXPECT_EQ(element.GetCursor(), cursorSet.Get(CursorShape::kIBeam));
    Utf8String text;
    ASSERT_TRUE(element.GetValueAsString("Cursor", text));
    Utf8String expected;
    Tovi::FormatObjectReference(cursorSet.Get(CursorShape::kIBeam), expected);
    EXPECT_STREQ(text.GetBuffer(), expected.GetBuffer()) << "an element's cursor reads as its pointer text";
    // A pointer text names a cursor only while something refers to it.
    Tovi::AddReference(cursorSet.Get(CursorShape::kIBeam));
    ASSERT_TRUE(element.SetValueFromString("Cursor", Utf8String("Hand"), Tovi::Local));
    ASSERT_TRUE(element.SetValueFromString("Cursor", text, Tovi::Local));
    EXPECT_EQ(element.GetCursor(), cursorSet.Get(CursorShape::kIBeam)) << "a pointer text still reads back";
    Tovi::ReleaseReference(cursorSet.Get(CursorShape::kIBeam));
    ASSERT_TRUE(element.SetValueFromString("Anchor", Utf8String("ArrowLeftSideNo"), Tovi::Local));
    EXPECT_EQ(element.GetAnchor(), anchorSet.Get(AnchorShape::kArrowLeftSideNo));
    ASSERT_TRUE(element.SetValueFromString("Anchor", Utf8String("none"), Tovi::Local));
    EXPECT_EQ(element.GetAnchor(), nullptr);
  }
  ASSERT_TRUE(element.SetValueFromString("Cursor", Utf8String("Wait"), Tovi::Local));
  EXPECT_EQ(element.GetCursor(), nullptr) << "the sets are gone";
}

TEST(FrameworkElementCursorTest, TheWriteByNameMatchesTheTextWrite) {
  Tovi::FrameworkElement byName;
  Tovi::FrameworkElement byText;
  const auto same = [&](const char* name) {
    ASSERT_TRUE(byName.SetCursorByName(name)) << name;
    ASSERT_TRUE(byText.SetValueFromString("Cursor", Utf8String(name), Tovi::Local)) << name;
    EXPECT_EQ(byName.GetCursor(), byText.GetCursor()) << name;
    EXPECT_EQ(byName.GetPropertyState(Tovi::FrameworkElement::kCursorId),
              byText.GetPropertyState(Tovi::FrameworkElement::kCursorId))
        << name;
  };
  same("Arrow");
  std::vector<std::unique_ptr<Cursor>> cursors;
  {
    const Cursors cursorSet;
    cursors = TakeElements<Cursors, CursorShape, Cursor>(cursorSet, Tovi::Input::kCursorShapeCount);
    for (const char* name : {"Hand", "ibeam", "NoSuchShape", "Hand"}) {
      same(name);
    }
    byName.SetCursorByName("Wait");
    EXPECT_EQ(byName.GetCursor(), cursorSet.Get(CursorShape::kWait));
  }
  same("Wait");
  EXPECT_EQ(byName.GetCursor(), nullptr) << "the set is gone";
}

}  // namespace
