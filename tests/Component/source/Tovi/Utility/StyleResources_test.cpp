#include "Component/source/Tovi/Utility/StyleResources.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/Component/source/Tovi/Utility/StyleFileWriting.h"

namespace Tovi::Utility::style_resources_test {

namespace UM = Tools::UiMarkup;
using Property = UM::StyleFileMarkup::Property;

std::string WrittenSkins() {
  UM::SkinFileMarkup file;
  file.AddImageSkin("Face", "ui/face.png");
  file.AddImageSkin("Glow", "ui/glow.png");
  return MarkupText(file.Root());
}

// Two widget types; "Button" refers backwards to "Panel" and forwards to
// "Later", and holds a nested widget and a duplicate type.
std::string WrittenStyles() {
  UM::StyleFileMarkup file("ui/pair.skin");
  UM::MarkupElement& panel = file.AddWidget("Panel");
  UM::MarkupElement& zeta = UM::StyleFileMarkup::AddStyle(panel, "zeta", "3,4");
  UM::StyleFileMarkup::AddProperty(UM::StyleFileMarkup::AddFrame(zeta), Property{"SkinNormal", "Glow"});
  UM::MarkupElement& alpha = UM::StyleFileMarkup::AddStyle(panel, "alpha", "7");
  UM::MarkupElement& frame = UM::StyleFileMarkup::AddFrame(alpha);
  UM::StyleFileMarkup::AddProperty(frame,
                                   Property{"SkinNormal", "Face", "-3,4", "1,2,3", "#FF0000", "80FF0000"});
  UM::StyleFileMarkup::AddProperty(frame, Property{"SkinNormal", "Glow"});
  UM::StyleFileMarkup::AddProperty(frame, Property{"", "Missing"});
  UM::StyleFileMarkup::AddStyle(panel, "alpha", "9,9");  // the first "alpha" wins

  UM::MarkupElement& button = file.AddWidget("Button");
  UM::MarkupElement& normal = UM::StyleFileMarkup::AddStyle(button, "Normal");
  UM::StyleFileMarkup::AddReference(normal, "Back", "Panel", "");
  UM::StyleFileMarkup::AddReference(normal, "Named", "Panel", "zeta");
  UM::StyleFileMarkup::AddReference(normal, "Forward", "Later", "");
  UM::StyleFileMarkup::AddReference(normal, "NoStyle", "Panel", "absent");
  // "Frame" with a reference is read as actual parts.
  UM::MarkupElement& referencedFrame = UM::StyleFileMarkup::AddFrame(normal);
  referencedFrame.Set("Reference", "Panel");
  UM::StyleFileMarkup::AddProperty(referencedFrame, Property{"SkinHover", "Face"});
  // A widget inside a widget is a widget of its own, read after the outer.
  UM::MarkupElement& inner = button.Add("Widget");
  inner.Set("Type", "Inner");
  UM::StyleFileMarkup::AddStyle(inner, "Only");

  UM::MarkupElement& duplicate = file.AddWidget("Panel");
  UM::StyleFileMarkup::AddStyle(duplicate, "other");
  UM::MarkupElement& later = file.AddWidget("Later");
  UM::StyleFileMarkup::AddStyle(later, "x");
  return MarkupText(file.Root());
}

class StyleResourcesTest : public ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    WriteToolkit("ui/pair.skin", WrittenSkins());
    WriteToolkit("ui/pair.style", WrittenStyles());
  }
  void TearDown() override {
    FinalizeThreadRegistries();
    ToolkitFileTest::TearDown();
  }
};

TEST_F(StyleResourcesTest, WidgetsStylesAndPartsAreFoundByExactName) {
  const StyleResources& file = AcquireStyleResources("ui/pair.style");
  ASSERT_NE(file.GetSkins(), nullptr);
  EXPECT_EQ(file.GetWidgets().size(), 4u);  // Panel, Button, Inner, Later
  const WidgetStyleTable* panel = file.FindWidget("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(file.FindWidget("panel"), nullptr);
  EXPECT_EQ(file.FindWidget(""), nullptr);
  ASSERT_NE(file.FindWidget("Inner"), nullptr);
  EXPECT_NE(file.FindWidget("Inner")->FindStyle("Only"), nullptr);

  // The duplicate "Panel" adds nothing; an empty name gives the smallest.
  EXPECT_EQ(panel->GetStyles().size(), 2u);
  EXPECT_EQ(panel->FindStyle("other"), nullptr);
  const WidgetStyle* alpha = panel->FindStyle("alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(panel->FindStyle(""), alpha);
  EXPECT_EQ(WidgetStyleTable().FindStyle(""), nullptr);
  EXPECT_EQ(alpha->GetCursorPointX(), 7.0f);  // a single number gives x only
  EXPECT_EQ(alpha->GetCursorPointY(), 0.0f);
  EXPECT_EQ(panel->FindStyle("zeta")->GetCursorPointY(), 4.0f);

  const WidgetParts* frame = alpha->FindParts("Frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsActual());
  EXPECT_EQ(alpha->FindParts("frame"), nullptr);
  const WidgetPartProperty& normal = frame->FindProperty("SkinNormal");
  EXPECT_EQ(normal.skin, file.GetSkins()->FindSkin("Face"));  // the first property of a condition wins
  EXPECT_EQ(normal.skinOffsetX, -3);
  EXPECT_EQ(normal.skinOffsetY, 4);
  EXPECT_EQ(normal.contentOffsetX, 0);  // three numbers leave both 0
  EXPECT_EQ(normal.fontColor, (WidgetColour{255, 0, 0, 255}));
  EXPECT_EQ(normal.fontEdgeColor, (WidgetColour{255, 0, 0, 128}));
  EXPECT_EQ(frame->FindProperty("SkinHover"), EmptyWidgetPartProperty());
  // No condition: the empty one; a skin that does not exist: none.
  EXPECT_NE(&frame->FindProperty(""), &EmptyWidgetPartProperty());
  EXPECT_EQ(frame->FindProperty("").skin, nullptr);
  EXPECT_EQ(frame->FindProperty("").fontColor, (WidgetColour{}));
}

TEST_F(StyleResourcesTest, ReferencesReachOnlyEarlierWidgets) {
  const StyleResources& file = AcquireStyleResources("ui/pair.style");
  const WidgetStyle* normal = file.FindWidget("Button")->FindStyle("Normal");
  ASSERT_NE(normal, nullptr);
  const WidgetStyleTable* panel = file.FindWidget("Panel");
  const struct {
    const char* parts;
    const WidgetStyle* referenced;
  } cases[] = {
      {"Back", panel->FindStyle("alpha")},
      {"Named", panel->FindStyle("zeta")},
      {"Forward", nullptr},
      {"NoStyle", nullptr},
  };
  for (const auto& c : cases) {
    const WidgetParts* parts = normal->FindParts(c.parts);
    if (c.referenced == nullptr) {
      EXPECT_EQ(parts, nullptr) << c.parts;
      continue;
    }
    ASSERT_NE(parts, nullptr) << c.parts;
    EXPECT_FALSE(parts->IsActual());
    EXPECT_EQ(parts->GetReferencedStyle(), c.referenced) << c.parts;
    EXPECT_EQ(parts->FindProperty("SkinNormal"), EmptyWidgetPartProperty());
  }
  const WidgetParts* frame = normal->FindParts("Frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsActual());
  EXPECT_EQ(frame->FindProperty("SkinHover").skin, file.GetSkins()->FindSkin("Face"));
}

TEST_F(StyleResourcesTest, StyleFilesHoldTheirSkinFileUntilTheLastRelease) {
  StyleResources& first = AcquireStyleResources("ui/pair.style");
  EXPECT_EQ(&AcquireStyleResources("ui/pair.style"), &first);
  EXPECT_EQ(first.GetReferenceCount(), 2);
  const SkinResources* skins = SkinResourcesCache::Get()->Find("ui/pair.skin");
  ASSERT_NE(skins, nullptr);
  EXPECT_EQ(skins->GetReferenceCount(), 1);
  // A second user of the skin file keeps it past the style file.
  AcquireSkinResources("ui/pair.skin");
  ReleaseStyleResources("ui/pair.style");
  EXPECT_NE(StyleResourcesCache::Get()->Find("ui/pair.style"), nullptr);
  ReleaseStyleResources("ui/pair.style");
  EXPECT_EQ(StyleResourcesCache::Get()->Find("ui/pair.style"), nullptr);
  ASSERT_NE(SkinResourcesCache::Get()->Find("ui/pair.skin"), nullptr);
  EXPECT_EQ(SkinResourcesCache::Get()->Find("ui/pair.skin")->GetReferenceCount(), 1);
  ReleaseSkinResources("ui/pair.skin");
  EXPECT_EQ(SkinResourcesCache::Get()->GetCount(), 0u);

  // Finalising destroys style files whatever their count, releasing their
  // skin files first.
  AcquireStyleResources("ui/pair.style");
  AcquireStyleResources("ui/pair.style");
  FinalizeThreadRegistries();
  EXPECT_EQ(StyleResourcesCache::Get(), nullptr);
  ReleaseStyleResources("ui/pair.style");  // no cache: nothing
}

TEST_F(StyleResourcesTest, UnreadableAndRootlessFilesAreEmpty) {
  WriteToolkit("ui/rootless.style", "<Other Source=\"ui/pair.skin\"><Widget Type=\"A\"/></Other>");
  for (const char* path : {"ui/missing.style", "ui/rootless.style"}) {
    const StyleResources& file = AcquireStyleResources(path);
    EXPECT_EQ(file.GetSkins(), nullptr) << path;
    EXPECT_TRUE(file.GetWidgets().empty()) << path;
    EXPECT_EQ(file.FindWidget("A"), nullptr) << path;
  }
  // An empty "Source" is acquired all the same, as an empty skin file.
  WriteToolkit("ui/nosource.style", "<StyleResources><Widget Type=\"A\"/></StyleResources>");
  const StyleResources& file = AcquireStyleResources("ui/nosource.style");
  ASSERT_NE(file.GetSkins(), nullptr);
  EXPECT_TRUE(file.GetSkins()->GetSkins().empty());
  EXPECT_NE(file.FindWidget("A"), nullptr);
}

TEST_F(StyleResourcesTest, ColoursReadSixDigitsOpaqueAndEightWithAlpha) {
  const struct {
    const char* text;
    WidgetColour colour;
  } cases[] = {
      {"#FF0000", {255, 0, 0, 255}},
      {"80FF0000", {255, 0, 0, 128}},
      {"#00ff80", {0, 255, 128, 255}},
      {"#123", {0, 1, 35, 255}},
      {"#AABBCCDDEE", {0xCC, 0xDD, 0xEE, 0xBB}},  // only the last eight count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWidgetColour(c.text), c.colour) << c.text;
  }
}

}  // namespace Tovi::Utility::style_resources_test
