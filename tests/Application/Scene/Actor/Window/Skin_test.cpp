#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSkin.h"
#include "Application/Scene/Actor/Window/Renderer/SkinToolkit.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace R = Application::Scene::Actor::Window::Renderer;

// The test's skin data: texture names and the entry tables by style name.
class FakeSkinData final : public R::SkinData {
 public:
  std::vector<std::string> textures;
  std::map<std::string, R::SkinEntryTable> styles;
  std::map<const R::SkinElement*, const R::SkinElement*> references;
};

const FakeSkinData& Fake(const R::SkinData& data) {
  return static_cast<const FakeSkinData&>(data);
}

class FakeSkinToolkit : public R::SkinToolkit {
 public:
  const R::SkinData* LoadSkin(std::string_view name) override {
    log.push_back("load " + std::string(name));
    const auto it = skins.find(std::string(name));
    return it != skins.end() ? &it->second : nullptr;
  }
  void UnloadSkin(std::string_view name) override { log.push_back("unload " + std::string(name)); }
  bool FindStyle(const R::SkinData& data, std::string_view styleName, std::string_view styleKey,
                 std::string_view variant, R::SkinEntryTable& table) override {
    log.push_back("find " + std::string(styleName) + "/" + std::string(styleKey) + "/" +
                  std::string(variant));
    const auto it = Fake(data).styles.find(std::string(styleName));
    if (it == Fake(data).styles.end()) return false;
    table = it->second;
    return true;
  }
  std::span<const std::string> TextureNames(const R::SkinData& data) override { return Fake(data).textures; }
  const R::SkinElement* Resolve(const R::SkinData& data, const R::SkinElement& reference,
                                std::unique_ptr<R::SkinPlayback>&, float offset[2]) override {
    offset[0] = scroll[0];
    offset[1] = scroll[1];
    const auto it = Fake(data).references.find(&reference);
    return it != Fake(data).references.end() ? it->second : nullptr;
  }

  std::map<std::string, FakeSkinData> skins;
  float scroll[2] = {0.0f, 0.0f};
  std::vector<std::string> log;
};

// An image of rows x columns parts, each 8 x 8 texels, side by side.
R::SkinImage Image(std::uint32_t rows, std::uint32_t columns) {
  R::SkinImage image;
  image.rows = rows;
  image.columns = columns;
  for (std::uint32_t i = 0; i < rows * columns; ++i) {
    const float x = static_cast<float>(i % columns) * 8.0f;
    const float y = static_cast<float>(i / columns) * 8.0f;
    image.parts.push_back(R::SkinImagePart{0, x, x + 8.0f, y, y + 8.0f});
  }
  return image;
}

// A skin renderer over a fake toolkit: style "panel" puts a nine-slice
// image with extents (2, 3, 4, 5) at entry (row 0, state 0) and a
// three-slice at (row 1, state 2).
class SkinTest : public ::testing::Test {
 protected:
  SkinTest() {
    nine.kind = R::SkinElementKind::Image;
    nine.left = 2;
    nine.top = 3;
    nine.right = 4;
    nine.bottom = 5;
    nine.image = Image(3, 3);
    three.image = Image(1, 3);
    FakeSkinData& data = toolkit.skins["ui.skin"];
    data.textures = {"frame.tex"};
    R::SkinEntryTable table;
    table.entries[0].element = &nine;
    table.entries[0].frameOffsetX = 1;
    table.entries[0].frameOffsetY = -1;
    table.entries[7 + 2].element = &three;
    data.styles["panel"] = table;
    environment.target = &target;
    environment.textures = &textures;
    environment.stacks = &stacks;
    environment.skins = &toolkit;
    environment.uiScale = scale;
  }
  void Load(const char* style = "panel") {
    skin.LoadSkin(names.Acquire("ui.skin"));
    skin.SetStyleName(style);
    skin.Refresh();
  }
  R::RenderParameter Parameter() const {
    R::RenderParameter p;
    p.rect = Cmd::Rect{10, 20, 100, 50};
    p.colour = Cmd::SColor{1, 1, 1, 0.5f};
    return p;
  }
  std::vector<std::string> LayoutAndRender(const R::RenderParameter& p) {
    skin.Layout(p);
    target.Take();
    skin.Render(p);
    return target.Take();
  }

  R::SkinElement nine;
  R::SkinElement three;
  FakeSkinToolkit toolkit;
  RecordingTarget target;
  RecordingTextures textures;
  Cmd::WindowStacks stacks;
  R::NameRegistry names;
  float scale[2] = {1.0f, 1.0f};
  R::RenderEnvironment environment;
  R::RenderSkin skin{environment};
};

TEST_F(SkinTest, ANineSliceFillsTheWindowWithItsExtentsFromTheSkinsOrigin) {
  Load();
  const std::string c = " c 1,1,1,0.5 tex";
  // The box: (10 - 2, 20 - 3, 100 + 6, 50 + 8), moved by the frame offset
  // (1, -1); the slices are placed from the transform's origin.
  EXPECT_EQ(
      LayoutAndRender(Parameter()),
      (std::vector<std::string>{"transform 1,1 t9,16", "point", "rect 0,0,8,8 src 0,0,8,8" + c,
                                "rect 8,0,90,8 src 8,0,8,8" + c, "rect 98,0,8,8 src 16,0,8,8" + c,
                                "rect 0,8,8,42 src 0,8,8,8" + c, "rectOffset 8,8,90,42",
                                "rect 98,8,8,42 src 16,8,8,8" + c, "rect 0,50,8,8 src 0,16,8,8" + c,
                                "rect 8,50,90,8 src 8,16,8,8" + c, "rect 98,50,8,8 src 16,16,8,8" + c}));
  Cmd::Rect extent{10, 20, 100, 50};
  skin.GetExtent(extent);
  EXPECT_EQ(RectText(extent), "8,16,107,59");  // the negative y offset widens upwards

  // Row 1, state 2: the horizontal three-slice; state 9 reads as state 0.
  skin.SetRow(1);
  skin.SetState(2);
  const std::vector<std::string> slices = LayoutAndRender(Parameter());
  ASSERT_EQ(slices.size(), 5u);
  EXPECT_EQ(slices[2], "rect 0,0,8,50 src 0,0,8,8" + c);
  EXPECT_EQ(slices[3], "rectOffset 8,0,84,50");
  EXPECT_EQ(slices[4], "rect 92,0,8,50 src 16,0,8,8" + c);
  skin.SetRow(0);
  skin.SetState(9);
  EXPECT_EQ(LayoutAndRender(Parameter()).size(), 11u);
  skin.SetState(-3);
  EXPECT_EQ(LayoutAndRender(Parameter()).size(), 11u);

  skin.SetFrameVisible(false);
  EXPECT_EQ(LayoutAndRender(Parameter()), (std::vector<std::string>{"transform 1,1 t9,16"}));
}

TEST_F(SkinTest, FilteringFollowsTheUiScaleThePixelExactFlagAnd3D) {
  Load();
  struct Case {
    const char* name;
    float scale;
    bool pixelExact;
    bool in3D;
    const char* filter;
  };
  const Case cases[] = {
      {"whole scale", 1.0f, false, false, "point"},
      {"half scale", 0.5f, false, false, "point"},
      {"other scale", 0.75f, false, false, "linear"},
      {"pixel-exact", 0.75f, true, false, "point"},
      {"3D", 1.0f, true, true, "linear"},
  };
  for (const Case& c : cases) {
    scale[0] = c.scale;
    nine.image.pixelExact = c.pixelExact;
    R::RenderParameter p = Parameter();
    p.in3D = c.in3D;
    EXPECT_EQ(LayoutAndRender(p).at(1), c.filter) << c.name;
  }
}

TEST_F(SkinTest, EntryColoursAndTheContentOffsetReachTheWindowsContent) {
  R::SkinEntryTable& table = toolkit.skins["ui.skin"].styles["panel"];
  table.entries[0].textColour = 0xFF0000FFu;  // bytes R 255, G 0, B 0, A 255
  table.entries[0].contentOffsetX = 4;
  table.entries[0].contentOffsetY = 2;
  Load();
  Cmd::FontColor inherited;
  inherited.edge = Cmd::SColor{0.1f, 0.2f, 0.3f, 1.0f};
  stacks.fontColours.PushCopy();
  stacks.fontColours.ReplaceTop(inherited);
  stacks.matrices.PushCopy();
  stacks.matrices.AddOffset(10, 20);
  LayoutAndRender(Parameter());
  EXPECT_EQ(Colour(stacks.fontColours.Top().text), "1,0,0,1");
  EXPECT_EQ(Colour(stacks.fontColours.Top().edge), "0.1,0.2,0.3,1");
  // Children and the command buffer are drawn 4 right and 2 down.
  EXPECT_EQ(stacks.matrices.Top().m[12], 14.0f);
  EXPECT_EQ(stacks.matrices.Top().m[13], 22.0f);
  // The skin's own transform (window offset 10 + frame offset 1 - extent 2) is not shifted.
  EXPECT_EQ(skin.GetCachedMatrix().m[12], 19.0f);
}

TEST_F(SkinTest, RefreshFollowsTheSkinsTexturesAndUnknownStylesChangeNothing) {
  Load();
  EXPECT_EQ(textures.held["frame.tex"], 1);
  toolkit.skins["ui.skin"].textures = {"frame2.tex", "glow.tex"};
  skin.SetStyleName("absent");
  skin.Refresh();
  EXPECT_EQ(textures.held["frame.tex"], 1);
  EXPECT_EQ(LayoutAndRender(Parameter()).size(), 11u);
  skin.SetStyleName("panel");
  skin.Refresh();
  EXPECT_EQ(textures.held["frame.tex"], 0);
  EXPECT_EQ(textures.held["frame2.tex"], 1);
  EXPECT_EQ(textures.held["glow.tex"], 1);
  toolkit.skins["ui.skin"].textures = {"frame2.tex"};
  skin.SetVariant(names.Acquire("wide"));
  skin.Refresh();
  EXPECT_EQ(textures.held["glow.tex"], 0);
  EXPECT_EQ(toolkit.log.back(), "find panel//wide");

  skin.LoadSkin(names.Acquire("other.skin"));
  EXPECT_EQ(toolkit.log.at(toolkit.log.size() - 2), "unload ui.skin");
  EXPECT_EQ(toolkit.log.back(), "load other.skin");
}

TEST_F(SkinTest, GroupsReferencesAndGradientsDrawInTheirOwnBoxes) {
  R::SkinElement gradient;
  gradient.kind = R::SkinElementKind::Gradient;
  gradient.a = 1;
  gradient.b = 2;
  gradient.c = 3;
  gradient.d = 4;
  gradient.gradientMode = 2;
  R::SkinElement single;
  single.image = Image(1, 1);
  single.image.parts[0].mode = 2;
  R::SkinElement reference;
  reference.kind = R::SkinElementKind::Reference;
  reference.a = 5;
  R::SkinElement loop;  // a reference to the group that holds it
  loop.kind = R::SkinElementKind::Reference;
  R::SkinElement group;
  group.kind = R::SkinElementKind::Group;
  group.children = {&gradient, &reference, &loop};
  FakeSkinData& data = toolkit.skins["ui.skin"];
  data.references[&reference] = &single;
  data.references[&loop] = &group;
  data.styles["panel"].entries[0].element = &group;
  data.styles["panel"].entries[0].frameOffsetX = 0;
  data.styles["panel"].entries[0].frameOffsetY = 0;
  Load();
  const std::vector<std::string> calls = LayoutAndRender(Parameter());
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[1], "gradient 1,2,97,46 2");
  EXPECT_EQ(calls[2], "point");
  // The single image of mode 2 keeps its own size at the reference's box.
  EXPECT_EQ(calls[3], "rectOffset 5,0,8,8");
  // The animation's scroll offset moves the image inside its centre cell.
  toolkit.scroll[0] = 3.0f;
  toolkit.scroll[1] = -4.0f;
  const std::vector<std::string> scrolled = LayoutAndRender(Parameter());
  ASSERT_GE(scrolled.size(), 4u);
  EXPECT_EQ(scrolled[3], "rectOffset 5,0,8,8 by 3,-4");
  toolkit.scroll[0] = 0.0f;
  toolkit.scroll[1] = 0.0f;
  // The loop through the group ends at the nesting bound.
  EXPECT_LT(calls.size(), 200u);
  // A reference draws only once every held texture is loaded.
  textures.available = false;
  EXPECT_EQ(LayoutAndRender(Parameter()).size(), 2u);
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::WindowTest
