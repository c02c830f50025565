// The framework element's properties as text, its skin parts' sizes, the
// style application through the thread's style queue, and the skin state.

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/SkinParts.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "FrameworkElementTestSupport.h"
#include "VisualTestDoubles.h"

namespace {

using Tovi::RectTemplate;
using Tovi::Size;
using Tovi::SkinPart;
using Tovi::SkinPartKind;
using Tovi::Thickness;
using Tovi::Test::FakeStyleSet;
using Tovi::Test::FakeStyleSetLoader;
using Tovi::Test::ProbeElement;
using Tovi::Test::ScopedStyleSetLoader;
using Yorb::Misc::Utf8String;

std::string TextOf(const Tovi::DependencyObject& element, const char* name) {
  Utf8String text;
  if (!element.GetValueAsString(name, text)) {
    return "<none>";
  }
  return text.GetBuffer();
}

TEST(FrameworkElementText, PropertiesStartAtTheirDefaults) {
  Tovi::FrameworkElement element;
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"Parent", "<none>"},
      {"ActualWidth", "0.000000"},
      {"Width", TextOf(element, "Height")},
      {"MaxWidth", TextOf(element, "MaxHeight")},
      {"MinWidth", "0.000000"},
      {"HorizontalAlignment", "Stretch"},
      {"VerticalAlignment", "Stretch"},
      {"IsScrollContentPanel", "False"},
      {"ToviSkinIsVisible", "True"},
      {"ToviSkinStatus", "0"},
      {"ToviSkinDirect", ""},
      {"Style", ""},
      {"Cursor", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextOf(element, c.name), c.text);
  }
  EXPECT_EQ(element.GetWidth(), Tovi::kAutoLength);
  EXPECT_EQ(element.GetMaxWidth(), Tovi::kInfiniteLength);
}

TEST(FrameworkElementText, TextWritesReadBack) {
  struct Case {
    const char* name;
    const char* text;
    bool accepted;
    std::string readBack;
  };
  const Case cases[] = {
      {"Width", "120", true, "120.000000"},
      {"HorizontalAlignment", "Left", true, "Left"},
      {"VerticalAlignment", "Bottom", true, "Bottom"},
      {"ToviSkinIsVisible", "False", true, "False"},
      {"ToviImagePartsIndex", "3", true, "3"},
      {"ToviStyleControlName", "Button", true, "Button"},
      {"IsScrollContentPanel", "True", true, "True"},
      {"ActualWidth", "40", false, "0.000000"},
      {"Style", "", true, ""},
      {"Style", "Fancy", true, "Fancy"},  // the registration makes the named style
      {"Cursor", "0x1", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    Tovi::FrameworkElement element;
    EXPECT_EQ(element.SetValueFromString(c.name, Utf8String(c.text), Tovi::Local), c.accepted);
    EXPECT_EQ(TextOf(element, c.name), c.readBack);
  }
  Tovi::FrameworkElement element;
  ASSERT_TRUE(element.SetValueFromString("Margin", Utf8String("1,2,3,4"), Tovi::Local));
  EXPECT_EQ(element.GetMargin(), (Thickness{1, 2, 3, 4}));

  // A resource reference that cannot be resolved yet waits and reports
  // success; the value stays until it is resolved.
  EXPECT_TRUE(element.SetValueFromString("Width", Utf8String("@WideButton"), Tovi::Local));
  EXPECT_EQ(element.GetWidth(), Tovi::kAutoLength);
  EXPECT_NE(element.GetPropertyState(Tovi::FrameworkElement::kWidthId) & Tovi::kStatePendingReference, 0);
  Tovi::InstallThreadContext().GetChangeMap().EraseAll(&element);
}

TEST(FrameworkElementText, StyleNamesInheritDownTheTree) {
  Tovi::FrameworkElement parent;
  Tovi::FrameworkElement child;
  parent.AddLogicalChild(child);
  ASSERT_TRUE(parent.SetToviStyleFile(Utf8String("skins.style")));
  ASSERT_TRUE(parent.SetToviImagePartsIndex(2));
  EXPECT_EQ(TextOf(child, "ToviStyleFile"), "skins.style");
  EXPECT_EQ(child.GetToviImagePartsIndex(), 2);
  Tovi::InstallThreadContext().GetStyleQueue().clear();
}

// --- skin parts ---

SkinPart Image(std::uint8_t columns, std::uint8_t rows, std::vector<RectTemplate<float>> pieces) {
  SkinPart part;
  part.columns = columns;
  part.rows = rows;
  part.pieces = std::move(pieces);
  return part;
}

TEST(SkinPartExtent, ImagesSizeByTheirPieceCounts) {
  // Pieces row by row; the centre of a 3 x 3 image is the fifth.
  const std::vector<RectTemplate<float>> nine = {{0, 0, 4, 3}, {0, 0, 10, 11}, {0, 0, 5, 6},
                                                 {0, 0, 7, 8}, {0, 0, 20, 30}, {0, 0, 1, 1},
                                                 {0, 0, 1, 1}, {0, 0, 1, 1},   {0, 0, 1, 1}};
  struct Case {
    const char* name;
    SkinPart part;
    Size extent;
    bool unusual;
  };
  const Case cases[] = {
      {"1 x 1: the first piece", Image(1, 1, nine), {4, 3}, false},
      {"3 x 1: the first two widths, the first height", Image(3, 1, nine), {14, 3}, false},
      {"1 x 3: the first width, the first two heights", Image(1, 3, nine), {4, 14}, false},
      {"3 x 3: the first piece and the centre", Image(3, 3, nine), {24, 33}, false},
      {"2 x 2 is not known", Image(2, 2, nine), {0, 0}, true},
      {"3 x 3 with too few pieces", Image(3, 3, {{0, 0, 4, 3}}), {0, 0}, true},
      {"1 x 1 without pieces", Image(1, 1, {}), {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool unusual = false;
    EXPECT_EQ(Tovi::MeasureSkinPart(c.part, nullptr, unusual), c.extent);
    EXPECT_EQ(unusual, c.unusual);
  }
}

TEST(SkinPartExtent, GroupsFoldTheirUsedMembersAndReferencesTheirTarget) {
  FakeStyleSet set;
  const SkinPart* wide = set.Image(30, 5);
  const SkinPart* tall = set.Image(5, 40);
  const SkinPart* unused = set.Image(100, 100);
  SkinPart group;
  group.kind = SkinPartKind::kGroup;
  group.members = {{wide, true}, {tall, true}, {unused, false}, {nullptr, true}};
  bool unusual = false;
  EXPECT_EQ(Tovi::MeasureSkinPart(group, &set, unusual), (Size{30, 40}));

  set.named["Wide"] = wide;
  SkinPart reference;
  reference.kind = SkinPartKind::kReference;
  reference.reference = "Wide";
  EXPECT_EQ(Tovi::MeasureSkinPart(reference, &set, unusual), (Size{30, 5}));
  reference.reference = "Missing";
  EXPECT_EQ(Tovi::MeasureSkinPart(reference, &set, unusual), (Size{}));

  // A reference to itself ends.
  SkinPart loop;
  loop.kind = SkinPartKind::kReference;
  loop.reference = "Loop";
  set.named["Loop"] = &loop;
  EXPECT_EQ(Tovi::MeasureSkinPart(loop, &set, unusual), (Size{}));
  EXPECT_FALSE(unusual);
}

TEST(SkinParts, AppliedPartsSetTheSkinSizeAndTheFirstPadding) {
  FakeStyleSet set;
  const SkinPart* small = set.Image(10, 20);
  const SkinPart* padded = set.Image(30, 5, Thickness{2, 1, 2, 1});
  const SkinPart* morePadded = set.Image(4, 4, Thickness{3, 3, 3, 3});
  Tovi::SkinPartSlots parts{};
  parts[0] = small;
  parts[3] = padded;
  parts[9] = morePadded;

  ProbeElement element;
  element.ApplySkinParts(parts);
  EXPECT_EQ(element.GetSkinSize(), (Size{30, 20}));
  EXPECT_EQ(element.GetSkinPadding(), (Thickness{2, 1, 2, 1}));
  EXPECT_EQ(element.GetSkinContentSize(), (Size{26 * 0.8f, 18 * 0.8f}));

  ProbeElement hidden;
  ASSERT_TRUE(hidden.SetToviSkinIsVisible(false));
  hidden.SetSkinSize(Size{5, 5});
  hidden.ApplySkinParts(parts);
  EXPECT_EQ(hidden.GetSkinSize(), (Size{}));
  EXPECT_EQ(hidden.GetSkinPadding(), (Thickness{}));
  Tovi::InstallThreadContext().GetStyleQueue().clear();
}

// --- style application ---

class StyleApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    context_->GetStyleQueue().clear();
    set_ = std::make_shared<FakeStyleSet>();
    // The "Buttons" set's "Big" style: a frame 40 x 24 with a focused skin,
    // a "Plain" style without one.
    FakeStyleSet::Part frame;
    frame.skins["SkinNormal"] = set_->Image(40, 24, Thickness{4, 2, 4, 2});
    frame.skins["SkinFocused"] = set_->Image(10, 10);
    set_->tables["Buttons"].records["Big"].parts["Frame"] = frame;
    FakeStyleSet::Part plain;
    plain.skins["SkinNormal"] = set_->Image(8, 8);
    set_->tables["Buttons"].records["Plain"].parts["Frame"] = plain;
    loader_.sets["skins.style"] = set_;
  }
  void TearDown() override { context_->GetStyleQueue().clear(); }

  Tovi::ThreadContext* context_ = nullptr;
  std::shared_ptr<FakeStyleSet> set_;
  FakeStyleSetLoader loader_;
  ScopedStyleSetLoader installed_{loader_};
};

TEST_F(StyleApplicationTest, TheSameStyleFileTwiceChangesNothingAndQueuesOnce) {
  ProbeElement element;
  ASSERT_TRUE(element.SetToviStyleFile(Utf8String("skins.style")));
  ASSERT_TRUE(element.SetToviStyleFile(Utf8String("skins.style")));
  EXPECT_EQ(loader_.loads["skins.style"], 1);
  EXPECT_EQ(element.GetStyleSet(), set_.get());
  ASSERT_TRUE(element.SetToviStyle(Utf8String("Big")));
  const std::vector<Tovi::DependencyObject*> once = {&element};
  EXPECT_EQ(context_->GetStyleQueue(), once);
}

TEST_F(StyleApplicationTest, TheQueueAppliesTheStyleAndLetsTheSetGo) {
  ProbeElement element;
  ASSERT_TRUE(element.SetToviStyleControlName(Utf8String("Buttons:Frame")));
  ASSERT_TRUE(element.SetToviStyle(Utf8String("Big")));
  ASSERT_TRUE(element.SetToviStyleFile(Utf8String("skins.style")));
  Tovi::FrameworkElement::ProcessStyleQueue();
  EXPECT_TRUE(context_->GetStyleQueue().empty());
  EXPECT_EQ(element.GetSkinSize(), (Size{40, 24}));
  EXPECT_EQ(element.GetSkinPadding(), (Thickness{4, 2, 4, 2}));
  EXPECT_TRUE(element.HasFocusSkin());
  EXPECT_EQ(element.GetStyleSet(), nullptr);

  // Another style later loads the set again, so the size follows it.
  ASSERT_TRUE(element.SetToviStyle(Utf8String("Plain")));
  Tovi::FrameworkElement::ProcessStyleQueue();
  EXPECT_EQ(element.GetSkinSize(), (Size{8, 8}));
  EXPECT_FALSE(element.HasFocusSkin());
}

TEST_F(StyleApplicationTest, OnlyAStyleWithAFocusedSkinShowsTheFocus) {
  ProbeElement element;
  element.focusWithin = true;
  element.UpdateSkinStatus(3);
  EXPECT_EQ(element.GetToviSkinStatus(), 0) << "no focused skin yet";
  ASSERT_TRUE(element.SetToviStyleControlName(Utf8String("Buttons:Frame")));
  ASSERT_TRUE(element.SetToviStyle(Utf8String("Big")));
  ASSERT_TRUE(element.SetToviStyleFile(Utf8String("skins.style")));
  Tovi::FrameworkElement::ProcessStyleQueue();
  element.UpdateSkinStatus(3);
  EXPECT_EQ(element.GetToviSkinStatus(), 3);
}

TEST_F(StyleApplicationTest, WithoutAStyleSetNothingIsApplied) {
  ProbeElement element;
  element.SetSkinSize(Size{5, 5});
  ASSERT_TRUE(element.SetToviStyleFile(Utf8String("missing.style")));
  ASSERT_TRUE(element.SetToviStyle(Utf8String("Big")));
  Tovi::FrameworkElement::ProcessStyleQueue();
  EXPECT_EQ(element.GetSkinSize(), (Size{5, 5}));
}

TEST_F(StyleApplicationTest, ADestroyedElementLeavesTheStyleQueue) {
  {
    ProbeElement element;
    ASSERT_TRUE(element.SetToviStyle(Utf8String("Big")));
    ASSERT_EQ(context_->GetStyleQueue().size(), 1u);
  }
  EXPECT_TRUE(context_->GetStyleQueue().empty());
}

// --- skin state ---

TEST(SkinStatus, TheStateFollowsTheElementsInputState) {
  struct Case {
    const char* name;
    bool enabled;
    bool pressed;
    bool anchorWithin;
    bool mouseOver;
    std::int32_t request;
    std::int32_t status;
  };
  const Case cases[] = {
      {"disabled wins", false, true, true, true, 5, 2},
      {"the reserved request", true, true, false, false, 5, 5},
      {"pressed", true, true, true, true, 0, 1},
      {"anchored", true, false, true, true, 0, 6},
      {"hovered", true, false, false, true, 4, 4},
      {"normal", true, false, false, false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeElement element;
    ASSERT_TRUE(element.SetIsEnabled(c.enabled));
    element.anchorWithin = c.anchorWithin;
    element.mouseOver = c.mouseOver;
    element.SetPressed(c.pressed);
    element.UpdateSkinStatus(c.request);
    EXPECT_EQ(element.GetToviSkinStatus(), c.status);
  }
}

TEST(ResourcesTest, OwnedAndBorrowedResourcesAreFoundByName) {
  ProbeElement parent;
  ProbeElement child;
  parent.AddLogicalChild(child);
  ProbeElement borrowed;
  ASSERT_TRUE(borrowed.SetName(Utf8String("Shared")));
  auto owned = std::make_unique<ProbeElement>();
  ASSERT_TRUE(owned->SetName(Utf8String("Mine")));
  Tovi::DependencyObject* mine = owned.get();
  parent.AddResource(borrowed);
  child.AddResource(std::move(owned));

  EXPECT_EQ(child.FindResource("Mine"), mine);
  EXPECT_EQ(child.FindResource("Shared"), &borrowed) << "asked of the parent";
  EXPECT_EQ(child.FindResource("None"), nullptr);
  EXPECT_EQ(parent.GetResources().size(), 1u);
  EXPECT_TRUE(child.RemoveResource(mine));
  EXPECT_FALSE(child.RemoveResource(mine));
  EXPECT_EQ(child.FindResource("Mine"), nullptr);
  parent.ClearResources();
  EXPECT_EQ(child.FindResource("Shared"), nullptr);
  EXPECT_EQ(borrowed.GetName(), Utf8String("Shared")) << "a borrowed resource is not deleted";
}

// --- drawing contexts ---

TEST(SkinContext, ANewContextGetsTheSkinValuesSetAndLaterChanges) {
  Tovi::Test::CallLog log;
  Tovi::Test::ContextHost host(log);
  ProbeElement element;
  ASSERT_TRUE(element.SetToviStyleControlName(Utf8String("Button")));
  ASSERT_TRUE(element.SetToviStyle(Utf8String("Big")));
  ASSERT_TRUE(element.SetToviSkinStatus(4));
  ASSERT_NE(element.GetDrawingContext(), nullptr);
  const auto has = [&log](const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  };
  EXPECT_TRUE(has("c0 bounds 0,0,0,0"));
  EXPECT_TRUE(has("c0 style Big"));
  EXPECT_TRUE(has("c0 control Button"));
  EXPECT_TRUE(has("c0 status 4"));
  EXPECT_FALSE(has("c0 file ")) << "an unset style file is not sent";
  EXPECT_FALSE(has("c0 direct ")) << "an unset direct skin is not sent";

  log.clear();
  ASSERT_TRUE(element.SetToviSkinStatus(1));
  ASSERT_TRUE(element.SetToviSkinIsVisible(false));
  ASSERT_TRUE(element.SetToviSkinDirect(Utf8String("Red")));
  const Tovi::Test::CallLog pushed = {"c0 status 1", "c0 skin-visible false", "c0 direct Red"};
  EXPECT_EQ(log, pushed);
  element.ReleaseDrawingContexts();
  Tovi::InstallThreadContext().GetStyleQueue().clear();
}

TEST(SkinContext, AContextFollowsItsLogicalParentWhenThatIsNotItsVisualParent) {
  Tovi::Test::CallLog log;
  Tovi::Test::ContextHost host(log);
  ProbeElement parent;
  ProbeElement child;
  parent.AddLogicalChild(child);
  host.nextName = "parent";
  ASSERT_NE(parent.GetDrawingContext(), nullptr);
  host.nextName = "child";
  ASSERT_NE(child.GetDrawingContext(), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "child logical parent"), log.end());
  child.ReleaseDrawingContexts();
  parent.ReleaseDrawingContexts();
  Tovi::InstallThreadContext().GetMeasureQueue().clear();
  Tovi::InstallThreadContext().GetArrangeQueue().clear();
}

TEST(StyleControlName, TheNameGoesToTheElementThePathFinds) {
  ProbeElement root;
  ProbeElement child;
  root.AddLogicalChild(child);
  ASSERT_TRUE(root.SetName(Utf8String("frame")));
  Tovi::FrameworkElement::SetStyleControlName(child, Utf8String("Button"));
  EXPECT_EQ(child.GetToviStyleControlName(), Utf8String("Button"));
  Tovi::FrameworkElement::SetStyleControlName(child, Utf8String("Panel"), "frame");
  EXPECT_EQ(root.GetToviStyleControlName(), Utf8String("Panel"));
  Tovi::FrameworkElement::SetStyleControlName(child, Utf8String("Other"), "nobody");
  EXPECT_EQ(child.GetToviStyleControlName(), Utf8String("Button"));
  EXPECT_EQ(root.GetToviStyleControlName(), Utf8String("Panel"));
  Tovi::InstallThreadContext().GetStyleQueue().clear();
  Tovi::InstallThreadContext().GetMeasureQueue().clear();
  Tovi::InstallThreadContext().GetArrangeQueue().clear();
}

}  // namespace
