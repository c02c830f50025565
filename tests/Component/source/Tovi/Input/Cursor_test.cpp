#include "Component/source/Tovi/Input/Cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Input/CursorNames.h"
#include "Component/source/Tovi/NamedElementSet.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace {

using Tovi::Input::Anchor;
using Tovi::Input::Anchors;
using Tovi::Input::AnchorShape;
using Tovi::Input::Cursor;
using Tovi::Input::Cursors;
using Tovi::Input::CursorShape;
using Yorb::Misc::Utf8String;

// The sets do not own their elements: the test takes them over, as the
// desktop window does as their parent.
template <class Set, class Shape, class Element>
std::vector<std::unique_ptr<Element>> TakeElements(const Set& set, int count) {
  std::vector<std::unique_ptr<Element>> owned;
  for (int i = 0; i < count; ++i) {
    owned.emplace_back(set.Get(static_cast<Shape>(i)));
  }
  return owned;
}

TEST(CursorsTest, OneCursorPerShapeStyledByItsShapeName) {
  const Cursors cursors;
  const auto owned = TakeElements<Cursors, CursorShape, Cursor>(cursors, Tovi::Input::kCursorShapeCount);
  for (int i = 0; i < Tovi::Input::kCursorShapeCount; ++i) {
    const Cursor* cursor = owned[static_cast<std::size_t>(i)].get();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetShape(), static_cast<CursorShape>(i));
    EXPECT_STREQ(cursor->GetToviStyleControlName().GetBuffer(), "Cursor");
    EXPECT_STREQ(cursor->GetToviStyle().GetBuffer(),
                 Tovi::Input::GetCursorShapeName(static_cast<CursorShape>(i)));
    EXPECT_EQ(cursor->GetHorizontalAlignment(), Tovi::HorizontalAlignment::Left);
    EXPECT_EQ(cursor->GetVerticalAlignment(), Tovi::VerticalAlignment::Top);
    EXPECT_TRUE(cursor->IsKindOf("Cursor"));
    EXPECT_TRUE(cursor->IsKindOf("FrameworkElement"));
  }
  EXPECT_STREQ(owned.back()->GetToviStyle().GetBuffer(), "HandGrab");
}

TEST(CursorsTest, ATextNamesAShapeInAnyCaseOrALiveCursor) {
  const Cursors cursors;
  const auto owned = TakeElements<Cursors, CursorShape, Cursor>(cursors, Tovi::Input::kCursorShapeCount);
  EXPECT_EQ(cursors.FromText("ibeam"), cursors.Get(CursorShape::kIBeam));
  EXPECT_EQ(cursors.FromText("HANDGRAB"), cursors.Get(CursorShape::kHandGrab));
  EXPECT_EQ(cursors.FromText("Beam"), nullptr);
  EXPECT_EQ(cursors.FromText(nullptr), nullptr);
  Cursor* wait = cursors.Get(CursorShape::kWait);
  Utf8String text;
  Tovi::FormatObjectReference(wait, text);
  EXPECT_EQ(cursors.FromText(text.GetBuffer()), nullptr) << "not registered with the thread";
  Tovi::AddReference(wait);
  EXPECT_EQ(cursors.FromText(text.GetBuffer()), wait);
  Tovi::ReleaseReference(wait);
}

TEST(CursorsTest, DestroyingTheSetsLeavesTheElementsAlive) {
  std::vector<std::unique_ptr<Cursor>> cursors;
  std::vector<std::unique_ptr<Anchor>> anchors;
  {
    const Cursors cursorSet;
    const Anchors anchorSet;
    cursors = TakeElements<Cursors, CursorShape, Cursor>(cursorSet, Tovi::Input::kCursorShapeCount);
    anchors = TakeElements<Anchors, AnchorShape, Anchor>(anchorSet, static_cast<int>(Anchors::kCount));
  }
  // The elements still answer (under the address sanitizer a freed one
  // would fail here).
  EXPECT_STREQ(cursors.front()->GetToviStyle().GetBuffer(), "Arrow");
  EXPECT_STREQ(anchors.back()->GetToviStyle().GetBuffer(), "ArrowLeftSideNo");
}

TEST(AnchorsTest, TwoAnchorsAndNoneNamesNothing) {
  const Anchors anchors;
  const auto owned = TakeElements<Anchors, AnchorShape, Anchor>(anchors, static_cast<int>(Anchors::kCount));
  EXPECT_STREQ(owned[0]->GetToviStyleControlName().GetBuffer(), "Anchor");
  EXPECT_STREQ(owned[0]->GetToviStyle().GetBuffer(), "ArrowLeftSide");
  EXPECT_EQ(anchors.FromText("arrowleftsideno"), owned[1].get());
  EXPECT_EQ(anchors.FromText("None"), nullptr);
  EXPECT_EQ(anchors.Get(AnchorShape::kNone), nullptr);
  EXPECT_TRUE(owned[1]->IsKindOf("Anchor"));
}

TEST(NamedSetsTest, EveryTablePlaceAnswersAsItsName) {
  const Cursors cursors;
  const Anchors anchors;
  const auto ownedCursors =
      TakeElements<Cursors, CursorShape, Cursor>(cursors, Tovi::Input::kCursorShapeCount);
  const auto ownedAnchors =
      TakeElements<Anchors, AnchorShape, Anchor>(anchors, static_cast<int>(Anchors::kCount));
  struct Case {
    const char* name;
    const Tovi::NamedElementSet& set;
    int count;
    const char* (*nameOf)(std::int32_t);
  };
  const Case cases[] = {
      {"cursors", cursors, Tovi::Input::kCursorShapeCount,
       [](std::int32_t i) { return Tovi::Input::GetCursorShapeName(static_cast<CursorShape>(i)); }},
      {"anchors", anchors, Tovi::Input::kAnchorShapeCount,
       [](std::int32_t i) { return Tovi::Input::GetAnchorShapeName(static_cast<AnchorShape>(i)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::int32_t index = 0; index < c.count; ++index) {
      // A value neither answer leaves as it was unless it is the answer.
      Tovi::DependencyObject* byName = ownedCursors.front().get();
      Tovi::DependencyObject* byIndex = byName;
      ASSERT_TRUE(c.set.FindByName(c.nameOf(index), byName)) << c.nameOf(index);
      ASSERT_TRUE(c.set.FindByIndex(index, byIndex)) << index;
      EXPECT_EQ(byIndex, byName) << c.nameOf(index);
    }
    Tovi::DependencyObject* none = nullptr;
    EXPECT_FALSE(c.set.FindByIndex(-1, none));
    EXPECT_FALSE(c.set.FindByIndex(c.count, none));
  }
}

}  // namespace
