#include "Application/Scene/Actor/Window/Renderer/ToolkitSkins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSkin.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/StyleMarkup.h"

namespace Application::Scene::Actor::Window::toolkit_skins_test {

namespace Cmd = Application::Scene::Command::Window;
namespace R = Application::Scene::Actor::Window::Renderer;
namespace UM = Tools::UiMarkup;
using WindowTest::Colour;
using WindowTest::RecordingTarget;
using WindowTest::RecordingTextures;
using WindowTest::RectText;
using Property = UM::StyleFileMarkup::Property;

Tovi::Utility::AnimationClockTime gSkinNow = 0;
Tovi::Utility::AnimationClockTime SkinClock() {
  return gSkinNow;
}

std::string Text(const UM::MarkupElement& root) {
  std::string text;
  std::string error;
  EXPECT_TRUE(UM::WriteMarkupDocument(root, &text, &error)) << error;
  return text;
}

// 8 x 8 cells side by side, row by row.
std::vector<UM::SkinCellMarkup> Cells(int columns, int rows, const char* mode = "Stretch") {
  std::vector<UM::SkinCellMarkup> cells;
  for (int i = 0; i < columns * rows; ++i) {
    cells.push_back({(i % columns) * 8, (i / columns) * 8, 8, 8, mode});
  }
  return cells;
}

// The skin renderer over the toolkit's own files: style "panel" of widget
// "Panel" puts a nine-slice with reach (2, 3, 4, 5) at (row 0, state 0) and,
// through a reference part, a three-slice at (row 1, state 2).
class ToolkitSkinsTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    UM::SkinFileMarkup skins;
    UM::MarkupElement& group = skins.AddCellSkinGroup("ui/frame.png");
    skins.AddCellSkin(group, "Nine", 3, 3, Cells(3, 3), 0, {"2,3,4,5"});
    skins.AddCellSkin(group, "Three", 3, 1, Cells(3, 1));
    skins.AddCellSkin(group, "Single", 1, 1, Cells(1, 1, "ConstantSize"));
    skins.AddAnimationSkin(
        "Pulse", {UM::AnimationStepMarkup::Show("Single", 100), UM::AnimationStepMarkup::Show("Nine", 0)},
        {"", "5,0,-5,0"});
    skins.AddGradientSkin("Shade", 0xFF102030u, 0, 0, 0, true, {"", "1,2,2,2"});
    skins.AddMergedSkin("Group", {{"Shade", true}, {"Pulse", true}, {"Group", true}});
    WriteToolkit("ui/ui.skin", Text(skins.Root()));

    UM::StyleFileMarkup styles("ui/ui.skin");
    UM::MarkupElement& rows = styles.AddWidget("Rows");
    UM::StyleFileMarkup::AddProperty(
        UM::StyleFileMarkup::AddFrame(UM::StyleFileMarkup::AddStyle(rows, "any")), {"SkinDisabled", "Three"});
    UM::MarkupElement& panel = styles.AddWidget("Panel");
    UM::MarkupElement& style = UM::StyleFileMarkup::AddStyle(panel, "panel");
    UM::StyleFileMarkup::AddProperty(UM::StyleFileMarkup::AddFrame(style), {"SkinNormal", "Nine", "1,-1"});
    UM::StyleFileMarkup::AddReference(style, "Row", "Rows", "");
    UM::StyleFileMarkup::AddProperty(
        UM::StyleFileMarkup::AddFrame(UM::StyleFileMarkup::AddStyle(panel, "colours")),
        {"SkinNormal", "Nine", "", "4,2", "#FF0000"});
    UM::StyleFileMarkup::AddProperty(
        UM::StyleFileMarkup::AddFrame(UM::StyleFileMarkup::AddStyle(panel, "group")),
        {"SkinNormal", "Group"});
    WriteToolkit("ui/ui.style", Text(styles.Root()));

    environment.target = &target;
    environment.textures = &textures;
    environment.stacks = &stacks;
    environment.skins = &toolkit;
    environment.uiScale = scale;
  }
  void TearDown() override {
    skin.reset();
    Tovi::FinalizeThreadRegistries();
    ToolkitFileTest::TearDown();
  }
  void Load(const char* style = "panel") {
    skin = std::make_unique<R::RenderSkin>(environment);
    skin->LoadSkin(names.Acquire("ui/ui.style"));
    skin->SetStyleKey(names.Acquire("Panel:Frame,Row"));
    skin->SetStyleName(style);
    skin->Refresh();
  }
  R::RenderParameter Parameter() const {
    R::RenderParameter p;
    p.rect = Cmd::Rect{10, 20, 100, 50};
    p.colour = Cmd::SColor{1, 1, 1, 0.5f};
    return p;
  }
  std::vector<std::string> LayoutAndRender(const R::RenderParameter& p) {
    skin->Layout(p);
    target.Take();
    skin->Render(p);
    return target.Take();
  }

  R::ToolkitSkins toolkit{&SkinClock};
  RecordingTarget target;
  RecordingTextures textures;
  Cmd::WindowStacks stacks;
  R::NameRegistry names;
  float scale[2] = {1.0f, 1.0f};
  R::RenderEnvironment environment;
  std::unique_ptr<R::RenderSkin> skin;
};

TEST_F(ToolkitSkinsTest, ANineSliceFromTheFilesFillsTheWindowWithItsReach) {
  Load();
  const std::string c = " c 1,1,1,0.5 tex";
  EXPECT_EQ(
      LayoutAndRender(Parameter()),
      (std::vector<std::string>{"transform 1,1 t9,16", "point", "rect 0,0,8,8 src 0,0,8,8" + c,
                                "rect 8,0,90,8 src 8,0,8,8" + c, "rect 98,0,8,8 src 16,0,8,8" + c,
                                "rect 0,8,8,42 src 0,8,8,8" + c, "rectOffset 8,8,90,42",
                                "rect 98,8,8,42 src 16,8,8,8" + c, "rect 0,50,8,8 src 0,16,8,8" + c,
                                "rect 8,50,90,8 src 8,16,8,8" + c, "rect 98,50,8,8 src 16,16,8,8" + c}));
  Cmd::Rect extent{10, 20, 100, 50};
  skin->GetExtent(extent);
  EXPECT_EQ(RectText(extent), "8,16,107,59");
  EXPECT_EQ(textures.held["ui/frame.win32.gtex"], 1);

  // Row 1, state 2 comes through the reference part.
  skin->SetRow(1);
  skin->SetState(2);
  const std::vector<std::string> slices = LayoutAndRender(Parameter());
  ASSERT_EQ(slices.size(), 5u);
  EXPECT_EQ(slices[2], "rect 0,0,8,50 src 0,0,8,8" + c);
  EXPECT_EQ(slices[3], "rectOffset 8,0,84,50");
  EXPECT_EQ(slices[4], "rect 92,0,8,50 src 16,0,8,8" + c);
}

TEST_F(ToolkitSkinsTest, EntryColoursAndTheContentOffsetComeFromTheProperty) {
  Load("colours");
  stacks.fontColours.PushCopy();
  stacks.matrices.PushCopy();
  stacks.matrices.AddOffset(10, 20);
  LayoutAndRender(Parameter());
  EXPECT_EQ(Colour(stacks.fontColours.Top().text), "1,0,0,1");
  EXPECT_EQ(stacks.matrices.Top().m[12], 14.0f);
  EXPECT_EQ(stacks.matrices.Top().m[13], 22.0f);
}

TEST_F(ToolkitSkinsTest, MergedGradientAndAnimationSkinsDrawInTheirOwnBoxes) {
  gSkinNow = 0;
  Load("group");
  const std::vector<std::string> calls = LayoutAndRender(Parameter());
  ASSERT_GE(calls.size(), 4u);
  // The gradient's box is moved by its SkinMargin (1, 2, 1 + 2, 2 + 2).
  EXPECT_EQ(calls[1], "gradient 1,2,97,46 1");
  EXPECT_EQ(calls[2], "point");
  // The animation skin shows the single cell of its own size at its box.
  EXPECT_EQ(calls[3], "rectOffset 5,0,8,8");
  // The merged skin that holds itself ends at the nesting bound.
  EXPECT_LT(calls.size(), 200u);
  // After 100 ms the animation shows the nine-slice (its first corner cell).
  gSkinNow = 150;
  const std::vector<std::string> later = LayoutAndRender(Parameter());
  ASSERT_GE(later.size(), 4u);
  EXPECT_EQ(later[3], "rect 0,0,8,8 src 0,0,8,8 c 1,1,1,0.5 tex");
}

// Each renderer plays an animation skin from its own first draw: one that
// draws first at 150 ms shows the first skin while the older one has moved
// on; reloading a resource starts the renderer's playback again.
TEST_F(ToolkitSkinsTest, EachRendererPlaysAnAnimationSkinFromItsOwnFirstDraw) {
  gSkinNow = 0;
  Load("group");
  ASSERT_GE(LayoutAndRender(Parameter()).size(), 4u);
  gSkinNow = 150;
  R::RenderSkin second(environment);
  second.LoadSkin(names.Acquire("ui/ui.style"));
  second.SetStyleKey(names.Acquire("Panel:Frame,Row"));
  second.SetStyleName("group");
  second.Refresh();
  second.Layout(Parameter());
  target.Take();
  second.Render(Parameter());
  const std::vector<std::string> fresh = target.Take();
  ASSERT_GE(fresh.size(), 4u);
  EXPECT_EQ(fresh[3], "rectOffset 5,0,8,8");
  const std::vector<std::string> older = LayoutAndRender(Parameter());
  ASSERT_GE(older.size(), 4u);
  EXPECT_EQ(older[3], "rect 0,0,8,8 src 0,0,8,8 c 1,1,1,0.5 tex");

  skin->LoadSkin(names.Acquire("ui/ui.style"));
  skin->SetStyleKey(names.Acquire("Panel:Frame,Row"));
  skin->SetStyleName("group");
  skin->Refresh();
  const std::vector<std::string> reloaded = LayoutAndRender(Parameter());
  ASSERT_GE(reloaded.size(), 4u);
  EXPECT_EQ(reloaded[3], "rectOffset 5,0,8,8");
}

TEST_F(ToolkitSkinsTest, ResourcesAreCountedPerThreadAndMissingOnesMatchNoStyle) {
  const R::SkinData* first = toolkit.LoadSkin("ui/ui.style");
  EXPECT_EQ(toolkit.LoadSkin("ui/ui.style"), first);
  toolkit.UnloadSkin("ui/ui.style");
  toolkit.UnloadSkin("ui/ui.style");
  toolkit.UnloadSkin("ui/ui.style");  // not held: nothing
  const R::SkinData* missing = toolkit.LoadSkin("ui/missing.style");
  ASSERT_NE(missing, nullptr);
  R::SkinEntryTable table;
  EXPECT_TRUE(toolkit.TextureNames(*missing).empty());
  EXPECT_TRUE(toolkit.FindStyle(*missing, "panel", "Panel", "", table));
  EXPECT_EQ(table.entries[0].element, nullptr);
  EXPECT_FALSE(toolkit.FindStyle(*missing, "panel", "", "", table));
  toolkit.UnloadSkin("ui/missing.style");
}

}  // namespace Application::Scene::Actor::Window::toolkit_skins_test
