#include "Component/source/Tovi/Utility/SkinResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Component/source/Tovi/Utility/StyleFileWriting.h"

namespace Tovi::Utility::skin_resources_test {

namespace UM = Tools::UiMarkup;
using Step = UM::AnimationStepMarkup;

// A skin file with every kind of skin: merged skins that name skins written
// after them and other merged skins, an animation skin that can name only
// skins written before it, duplicate names and image registrations.
std::string WrittenSkinFile() {
  UM::SkinFileMarkup file;
  file.AddMergedSkin("Stack", {{"Later", true}, {"Missing", true}, {"Inner", false}, {"Plate", true}});
  file.AddMergedSkin("Inner", {{"Plate", true}});
  file.AddImageSkin("Plate", "ui/plate.png", {"1,2", "1,2,3,4", "5"});
  file.AddImageSkin("Plate2", "ui/plate.png");
  UM::MarkupElement& group = file.AddCellSkinGroup("ui/frame.dds");
  file.AddCellSkin(group, "Nine", 3, 3,
                   {{0, 0, 4, 4, "Stretch"},
                    {4, 0, 8, 4, "Tiling"},
                    {12, 0, 4, 4, "ConstantSize"},
                    {0, 4, 4, 8},
                    {4, 4, 8, 8},
                    {12, 4, 4, 8},
                    {0, 12, 4, 4},
                    {4, 12, 8, 4},
                    {12, 12, 4, 4}},
                   1);
  file.AddAnimationSkin("Blink", {Step::Label("a"), Step::Show("Plate", 100), Step::Label("b"),
                                  Step::Show("Later", 100), Step::Goto("b", 3), Step::Show("NULL", 0),
                                  Step::Scroll(20.0f, -10.0f, 1000), Step::Goto("nowhere", 0)});
  file.AddGradientSkin("Shade", 0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu, true);
  file.AddImageSkin("Later", "ui/later");
  file.AddImageSkin("Plate", "ui/duplicate.png");
  return MarkupText(file.Root());
}

class SkinResourcesTest : public ToolkitFileTest {
 protected:
  void TearDown() override {
    FinalizeThreadRegistries();
    ToolkitFileTest::TearDown();
  }
};

TEST_F(SkinResourcesTest, AWrittenFileIsReadIntoSkinsByName) {
  WriteToolkit("ui/all.skin", WrittenSkinFile());
  SkinResources& file = AcquireSkinResources("ui/all.skin");
  EXPECT_EQ(file.GetImages(),
            (std::vector<std::string>{"ui\\plate.win32.gtex", "ui\\plate.win32.gtex", "ui\\frame.win32.gtex",
                                      "ui\\later.win32.gtex", "ui\\duplicate.win32.gtex"}));
  EXPECT_EQ(file.GetSkins().size(), 8u);

  // Merged skins keep their written order, without names that find no skin.
  const Skin* stack = file.FindSkin("Stack");
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->GetKind(), SkinKind::kMerged);
  ASSERT_EQ(stack->GetReferences().size(), 3u);
  EXPECT_EQ(stack->GetReferences()[0].skin, file.FindSkin("Later"));
  EXPECT_EQ(stack->GetReferences()[1].skin, file.FindSkin("Inner"));
  EXPECT_FALSE(stack->GetReferences()[1].isMinimumSize);
  EXPECT_EQ(stack->GetReferences()[2].skin, file.FindSkin("Plate"));

  // The first "Plate" wins, with its own image and margins.
  const Skin* plate = file.FindSkin("Plate");
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->GetKind(), SkinKind::kImage);
  EXPECT_EQ(plate->GetCellTable()->image, 0);
  EXPECT_EQ(file.FindSkin("Plate2")->GetCellTable()->image, 1);
  EXPECT_EQ(plate->GetHitMargin(), (SkinMargins{1, 1, 1, 1}));
  EXPECT_EQ(plate->GetSkinMargin(), (SkinMargins{1, 2, 4, 6}));
  EXPECT_EQ(plate->GetBorderThickness(), (SkinMargins{5, 5, 5, 5}));

  const Skin* nine = file.FindSkin("Nine");
  ASSERT_NE(nine, nullptr);
  const SkinCellTable& table = *nine->GetCellTable();
  EXPECT_EQ(table.image, 2);  // its own group's Source
  EXPECT_EQ(table.columns, 3);
  EXPECT_EQ(table.rows, 3);
  EXPECT_EQ(table.visualFilter, 1);
  ASSERT_EQ(table.cells.size(), 9u);
  EXPECT_EQ(table.cells[1].drawMode, SkinDrawMode::kTiling);
  EXPECT_EQ(table.cells[2].drawMode, SkinDrawMode::kConstantSize);
  EXPECT_EQ(table.cells[4].left, 4.0f);
  EXPECT_EQ(table.cells[4].right, 12.0f);
  EXPECT_EQ(table.cells[4].top, 4.0f);
  EXPECT_EQ(table.cells[4].bottom, 12.0f);

  const SkinGradient* shade = file.FindSkin("Shade")->GetGradient();
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->topLeft, 0x800000FFu);  // bytes R, G, B, A from the lowest
  EXPECT_EQ(shade->topRight, 0xFF00FF00u);
  EXPECT_EQ(shade->bottomLeft, 0x00FF0000u);
  EXPECT_EQ(shade->pattern, 1);

  // Ids in creation order, the duplicate included.
  EXPECT_EQ(stack->GetId(), 1);
  EXPECT_EQ(file.FindSkin("Later")->GetId(), 8);
}

TEST_F(SkinResourcesTest, AnimationOperationsKeepLabelsGotosAndEarlierSkins) {
  WriteToolkit("ui/all.skin", WrittenSkinFile());
  const SkinResources& file = AcquireSkinResources("ui/all.skin");
  const Skin* blink = file.FindSkin("Blink");
  ASSERT_NE(blink, nullptr);
  const auto& ops = blink->GetOperations();
  ASSERT_EQ(ops.size(), 8u);
  struct Expected {
    AnimationOperationKind kind;
    std::int32_t target;
    std::int32_t repeat;
    const Skin* skin;
    std::int32_t time;
  };
  const Expected expected[] = {
      {AnimationOperationKind::kLabel, 0, 0, nullptr, 0},
      {AnimationOperationKind::kShow, 0, 0, file.FindSkin("Plate"), 100},
      {AnimationOperationKind::kLabel, 2, 0, nullptr, 0},
      // "Later" is written after the animation skin: not found.
      {AnimationOperationKind::kShow, 0, 0, nullptr, 100},
      // Goto b jumps to b's own position, not to the start.
      {AnimationOperationKind::kGoto, 2, 3, nullptr, 0},
      {AnimationOperationKind::kShow, 0, 0, nullptr, 0},
      {AnimationOperationKind::kScroll, 0, 0, nullptr, 1000},
      {AnimationOperationKind::kGoto, 0, 0, nullptr, 0},
  };
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].kind, expected[i].kind) << i;
    EXPECT_EQ(ops[i].target, expected[i].target) << i;
    EXPECT_EQ(ops[i].repeatCount, expected[i].repeat) << i;
    EXPECT_EQ(ops[i].skin, expected[i].skin) << i;
    EXPECT_EQ(ops[i].time, expected[i].time) << i;
  }
  EXPECT_EQ(ops[6].speedX, 20.0f);
  EXPECT_EQ(ops[6].speedY, -10.0f);
}

TEST_F(SkinResourcesTest, ImagePathsTakeThePlatformExtensionAtTheLastDot) {
  const struct {
    const char* path;
    const char* image;
  } cases[] = {
      {"ui/a.png", "ui\\a.win32.gtex"},      {"ui/a.b/c", "ui\\a.win32.gtex"},
      {"ui\\plain", "ui\\plain.win32.gtex"}, {"", ".win32.gtex"},
      {"x.y.z", "x.y.win32.gtex"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeSkinImagePath(c.path), c.image) << c.path;
  }
}

TEST_F(SkinResourcesTest, MalformedFilesGiveEmptySetsAndDefaults) {
  struct Case {
    const char* name;
    const char* text;
    std::size_t skins;
  };
  const Case cases[] = {
      {"no root element", "<Other><ImageSkins><ImageSkin Name=\"a\"/></ImageSkins></Other>", 0},
      {"not markup", "\x01\x02 garbage <<<", 0},
      {"empty file", "", 0},
      {"cell skin without children",
       "<SkinResources><CellSkins><CellSkin Name=\"a\" Cells=\"3,3\"/></CellSkins></SkinResources>", 1},
      {"surplus cells",
       "<SkinResources><CellSkins><CellSkin Name=\"a\" Cells=\"1,1\"><Cell Rectangle=\"1,2,3,4\"/>"
       "<Cell Rectangle=\"9,9,9,9\"/></CellSkin></CellSkins></SkinResources>",
       1},
      {"short values",
       "<SkinResources><CellSkins><CellSkin Name=\"a\" Cells=\"2\"><Cell Rectangle=\"1\"/></CellSkin>"
       "<CellSkin Name=\"b\" Cells=\"2,1\"><Cell Rectangle=\"1,2\" DrawMode=\"Odd\"/></CellSkin></CellSkins>"
       "<GradientSkins><GradientSkin Name=\"g\" TopLeft=\"#F\"/></GradientSkins>"
       "<AnimationSkins><AnimationSkin Name=\"s\"><AnimationSkin.Sequences><Sequence Operation=\"Scroll\" "
       "Parameter=\"7\"/></AnimationSkin.Sequences></AnimationSkin></AnimationSkins></SkinResources>",
       4},
      {"huge cell table",
       "<SkinResources><CellSkins><CellSkin Name=\"a\" Cells=\"100000,100000\"/></CellSkins></SkinResources>",
       1},
      {"duplicate merged skin",
       "<SkinResources><MergedSkins><MergedSkin Name=\"m\"/><MergedSkin "
       "Name=\"m\"><MergedSkin.SkinReferences>"
       "<SkinReference "
       "SkinElement=\"m\"/></MergedSkin.SkinReferences></MergedSkin></MergedSkins></SkinResources>",
       1},
  };
  for (const Case& c : cases) {
    SkinResources file(c.name);
    file.LoadFromText(c.text, static_cast<std::uint32_t>(std::string_view(c.text).size()));
    EXPECT_EQ(file.GetSkins().size(), c.skins) << c.name;
  }

  SkinResources shortValues("short");
  const std::string_view text = cases[5].text;
  shortValues.LoadFromText(text.data(), static_cast<std::uint32_t>(text.size()));
  // "Cells" of one number: no rows, no cells; "Rectangle" of two: x and y.
  EXPECT_TRUE(shortValues.FindSkin("a")->GetCellTable()->cells.empty());
  const SkinCellTable& b = *shortValues.FindSkin("b")->GetCellTable();
  ASSERT_EQ(b.cells.size(), 2u);
  EXPECT_EQ(b.cells[0].left, 1.0f);
  EXPECT_EQ(b.cells[0].top, 2.0f);
  EXPECT_EQ(b.cells[0].right, 1.0f);
  EXPECT_EQ(b.cells[0].drawMode, SkinDrawMode::kStretch);
  EXPECT_EQ(b.cells[1].right, 0.0f);  // a missing cell stays zero
  // "#F": alpha F0, the missing digits 0.
  EXPECT_EQ(shortValues.FindSkin("g")->GetGradient()->topLeft, 0xF0000000u);
  EXPECT_EQ(shortValues.FindSkin("s")->GetOperations().at(0).speedX, 7.0f);
  EXPECT_EQ(shortValues.FindSkin("s")->GetOperations().at(0).speedY, 0.0f);

  SkinResources surplus("surplus");
  const std::string_view surplusText = cases[4].text;
  surplus.LoadFromText(surplusText.data(), static_cast<std::uint32_t>(surplusText.size()));
  ASSERT_EQ(surplus.FindSkin("a")->GetCellTable()->cells.size(), 1u);
  EXPECT_EQ(surplus.FindSkin("a")->GetCellTable()->cells[0].left, 1.0f);

  // The first "m" has no references: the duplicate's are dropped with it.
  SkinResources duplicate("duplicate");
  const std::string_view duplicateText = cases[7].text;
  duplicate.LoadFromText(duplicateText.data(), static_cast<std::uint32_t>(duplicateText.size()));
  EXPECT_TRUE(duplicate.FindSkin("m")->GetReferences().empty());
}

TEST_F(SkinResourcesTest, TheCacheCountsAcquisitionsPerPath) {
  WriteToolkit("ui/all.skin", WrittenSkinFile());
  SkinResources& first = AcquireSkinResources("ui/all.skin");
  SkinResources& second = AcquireSkinResources("ui/all.skin");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.GetReferenceCount(), 2);
  ReleaseSkinResources("ui/all.skin");
  ASSERT_NE(SkinResourcesCache::Get()->Find("ui/all.skin"), nullptr);
  ReleaseSkinResources("ui/all.skin");
  EXPECT_EQ(SkinResourcesCache::Get()->Find("ui/all.skin"), nullptr);
  ReleaseSkinResources("ui/all.skin");  // not cached: nothing

  // An unreadable file is an empty set, acquired all the same.
  SkinResources& missing = AcquireSkinResources("ui/missing.skin");
  EXPECT_TRUE(missing.GetSkins().empty());
  EXPECT_EQ(missing.FindSkin(""), nullptr);
  DestroySkinResourcesCache();
  EXPECT_EQ(SkinResourcesCache::Get(), nullptr);
}

}  // namespace Tovi::Utility::skin_resources_test
