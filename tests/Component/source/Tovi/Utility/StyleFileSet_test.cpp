#include "Component/source/Tovi/Utility/StyleFileSet.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/StyleTable.h"
#include "tests/Component/source/Tovi/Utility/StyleFileWriting.h"

namespace Tovi::Utility::style_file_set_test {

namespace UM = Tools::UiMarkup;
using Property = UM::StyleFileMarkup::Property;
using Step = UM::AnimationStepMarkup;

AnimationClockTime gSetNow = 0;
AnimationClockTime SetClock() {
  return gSetNow;
}

class StyleFileSetTest : public ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    UM::SkinFileMarkup skins;
    UM::MarkupElement& group = skins.AddCellSkinGroup("ui/frame.png");
    skins.AddCellSkin(group, "Wide", 3, 1, {{0, 0, 4, 10}, {4, 0, 8, 10}, {12, 0, 4, 10}}, 0,
                      {"", "", "1,2,3,4"});
    skins.AddCellSkin(group, "Dot", 1, 1, {{0, 0, 6, 5}});
    skins.AddMergedSkin("Both", {{"Wide", true}, {"Dot", false}});
    skins.AddAnimationSkin("Pulse", {Step::Show("Dot", 100), Step::Show("Wide", 0)});
    WriteToolkit("ui/set.skin", MarkupText(skins.Root()));

    UM::StyleFileMarkup styles("ui/set.skin");
    UM::MarkupElement& bar = styles.AddWidget("Bar");
    UM::MarkupElement& thumb = UM::StyleFileMarkup::AddStyle(bar, "default", "2,3");
    UM::MarkupElement& frame = UM::StyleFileMarkup::AddFrame(thumb);
    UM::StyleFileMarkup::AddProperty(frame, Property{"SkinNormal", "Wide", "1,-1", "4,2", "#112233"});
    UM::StyleFileMarkup::AddProperty(frame, Property{"SkinActive", "Both"});
    UM::StyleFileMarkup::AddProperty(frame, Property{"SkinHover", "Pulse"});
    UM::MarkupElement& button = styles.AddWidget("Button");
    UM::MarkupElement& plain = UM::StyleFileMarkup::AddStyle(button, "Plain");
    UM::StyleFileMarkup::AddReference(plain, "Thumb", "Bar", "");
    WriteToolkit("ui/set.style", MarkupText(styles.Root()));
  }
  void TearDown() override {
    FinalizeThreadRegistries();
    ToolkitFileTest::TearDown();
  }
};

TEST_F(StyleFileSetTest, TheStyleLookupReadsStatesThroughTheFile) {
  StyleFileSet set("ui/set.style", &SetClock);
  const Skin* wide = set.GetResources().GetSkins()->FindSkin("Wide");
  StyleLookupResult result;
  ASSERT_TRUE(StyleTable::Find(&set, "", "Bar", "", result));
  EXPECT_EQ(result.floats, (std::array<float, 2>{2.0f, 3.0f}));
  const PropertySkin* normal = set.AsPropertySkin(result.Skin(0));
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->property->skin, wide);
  EXPECT_EQ(normal->property->contentOffsetX, 4);
  // A missing "SkinReserved" takes the active skin; a missing state is none.
  EXPECT_EQ(result.Skin(static_cast<std::size_t>(SkinState::kReserved)),
            result.Skin(static_cast<std::size_t>(SkinState::kActive)));
  EXPECT_EQ(result.Skin(static_cast<std::size_t>(SkinState::kDisabled)), kMissingSkin);

  // The layout view: a three-slice's pieces and border padding, a merged
  // skin's members with their minimum-size flags.
  const SkinPart* part = set.AsSkinPart(result.Skin(0));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->kind, SkinPartKind::kImage);
  EXPECT_EQ(part->columns, 3);
  EXPECT_EQ(part->padding, (Thickness{1, 2, 3, 4}));
  bool unusual = false;
  EXPECT_EQ(MeasureSkinPart(*part, &set, unusual), (Size{12, 10}));
  const SkinPart* both = set.AsSkinPart(result.Skin(static_cast<std::size_t>(SkinState::kActive)));
  ASSERT_NE(both, nullptr);
  ASSERT_EQ(both->members.size(), 2u);
  EXPECT_TRUE(both->members[0].used);
  EXPECT_FALSE(both->members[1].used);
  EXPECT_EQ(MeasureSkinPart(*both, &set, unusual), (Size{12, 10}));

  // A nested part goes through the referenced style.
  StyleLookupResult nested;
  ASSERT_TRUE(StyleTable::Find(&set, "", "Button:Thumb", "Plain", nested));
  EXPECT_EQ(set.AsPropertySkin(nested.Skin(0))->property->skin, wide);
  // Nothing in the set: answered, nothing found; values do not exist.
  StyleLookupResult none;
  EXPECT_TRUE(StyleTable::Find(&set, "", "Absent", "", none));
  EXPECT_EQ(none.Skin(0), kMissingSkin);
  EXPECT_FALSE(StyleTable::Find(&set, "Value", "", "", none));
}

TEST_F(StyleFileSetTest, AnAnimationSkinIsSizedByTheSkinItShowsNow) {
  gSetNow = 0;
  StyleFileSet set("ui/set.style", &SetClock);
  StyleLookupResult result;
  ASSERT_TRUE(StyleTable::Find(&set, "", "Bar", "", result));
  const SkinPart* pulse = set.AsSkinPart(result.Skin(static_cast<std::size_t>(SkinState::kHover)));
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->kind, SkinPartKind::kReference);
  bool unusual = false;
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual), (Size{6, 5}));
  gSetNow = 150;
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual), (Size{12, 10}));
}

// Each owner plays an animation skin from its own first measure: an owner
// that first asks late starts at the first show, while one that asked
// early has moved on; a playback made for another file starts again.
TEST_F(StyleFileSetTest, EachOwnerPlaysAnAnimationSkinFromItsOwnFirstMeasure) {
  gSetNow = 0;
  StyleFileSet set("ui/set.style", &SetClock);
  StyleLookupResult result;
  ASSERT_TRUE(StyleTable::Find(&set, "", "Bar", "", result));
  const SkinPart* pulse = set.AsSkinPart(result.Skin(static_cast<std::size_t>(SkinState::kHover)));
  ASSERT_NE(pulse, nullptr);
  bool unusual = false;
  SkinPlaybackSlot early;
  SkinPlaybackSlot late;
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual, &early), (Size{6, 5}));
  ASSERT_NE(early, nullptr);
  gSetNow = 150;
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual, &late), (Size{6, 5}));
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual, &early), (Size{12, 10}));
  // The set's own playback is a third owner.
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual), (Size{6, 5}));

  class OtherPlayback final : public SkinPlayback {};
  SkinPlaybackSlot foreign = std::make_unique<OtherPlayback>();
  EXPECT_EQ(MeasureSkinPart(*pulse, &set, unusual, &foreign), (Size{6, 5}));
  EXPECT_EQ(dynamic_cast<OtherPlayback*>(foreign.get()), nullptr);
}

TEST_F(StyleFileSetTest, TheLoaderKeepsOneSetPerFileWithOneAcquisition) {
  {
    StyleFileSetLoader loader;
    const std::shared_ptr<const StyleSet> first = loader.Load("ui/set.style");
    EXPECT_EQ(loader.Load("ui/set.style"), first);
    EXPECT_EQ(StyleResourcesCache::Get()->Find("ui/set.style")->GetReferenceCount(), 1);
  }
  EXPECT_EQ(StyleResourcesCache::Get()->Find("ui/set.style"), nullptr);
  EXPECT_EQ(SkinResourcesCache::Get()->GetCount(), 0u);
}

}  // namespace Tovi::Utility::style_file_set_test
