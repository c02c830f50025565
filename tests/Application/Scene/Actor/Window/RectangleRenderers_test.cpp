// The plain rectangle and the procedural rectangle skin: their fills
// compared with values worked out in double precision from the style
// table's colours (typed here from the table, not taken from the code).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderRectangle.h"
#include "Application/Scene/Actor/Window/Renderer/RenderRectangleSkin.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace R = Application::Scene::Actor::Window::Renderer;

struct Fill {
  std::array<double, 4> rect;
  std::array<double, 4> colour;
};

// Keeps every untextured fill as numbers.
class FillTarget : public RecordingTarget {
 public:
  void DrawRect(const Cmd::Rect& d, const Cmd::Rect& s, const Cmd::SColor& c,
                const Cmd::TextureObject* t) override {
    RecordingTarget::DrawRect(d, s, c, t);
    if (t == nullptr) fills.push_back({{d.x, d.y, d.width, d.height}, {c.r, c.g, c.b, c.a}});
  }
  std::vector<Fill> fills;
};

using Rgba = std::array<double, 4>;

Rgba Times(const Rgba& a, const Rgba& b) {
  return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}
Rgba Capped(Rgba c) {
  for (double& v : c) v = std::min(v, 1.0);
  return c;
}

// The three fills of the bevel: shade, face, inner face.
std::vector<Fill> Bevel(const std::array<double, 4>& r, const Rgba& tableA, const Rgba& colourA,
                        const Rgba& tableB, const Rgba& colourB, const Rgba& c) {
  const Rgba a = Times(tableA, colourA);
  const double inset = (r[2] <= 16 || r[3] <= 16) ? 2 : 4;
  return {
      {r, Capped({a[0] * 0.7 * c[0], a[1] * 0.7 * c[1], a[2] * 0.7 * c[2], a[3] * c[3]})},
      {{r[0] + 1, r[1] + 1, r[2] - 2, r[3] - 2}, Capped(Times(a, c))},
      {{r[0] + inset, r[1] + inset, r[2] - 2 * inset, r[3] - 2 * inset},
       Capped(Times(Times(tableB, colourB), c))},
  };
}

void ExpectFills(const std::vector<Fill>& actual, const std::vector<Fill>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(actual[i].rect[k], expected[i].rect[k], 1e-5);
      EXPECT_NEAR(actual[i].colour[k], expected[i].colour[k], 1e-5);
    }
  }
}

class RectangleRendererTest : public ::testing::Test {
 protected:
  RectangleRendererTest() {
    environment.target = &target;
    environment.uiScale = scale;
  }
  void Draw(R::RenderBase& renderer, const Cmd::Rect& rect, const Cmd::SColor& colour) {
    R::RenderParameter parameter;
    parameter.rect = rect;
    parameter.colour = colour;
    target.fills.clear();
    renderer.Render(parameter);
  }

  FillTarget target;
  float scale[2] = {1.0f, 1.0f};
  R::RenderEnvironment environment;
  R::NameRegistry keys;
};

TEST_F(RectangleRendererTest, RowsAndStatesOutsideTheTableFallBack) {
  R::RenderRectangleSkin skin(environment);
  struct Case {
    std::int32_t given, kept;
  };
  for (const Case& c : {Case{0, 0}, Case{4, 4}, Case{5, 0}, Case{6, 3}, Case{-1, 0}, Case{7, 0}}) {
    skin.SetState(c.given);
    EXPECT_EQ(skin.GetState(), c.kept) << "state " << c.given;
  }
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
    skin.SetRow(static_cast<std::uint32_t>(c.given));
    EXPECT_EQ(skin.GetRow(), c.kept) << "row " << c.given;
  }
}

TEST_F(RectangleRendererTest, BevelsFollowTheStyleTheStateAndTheSize) {
  R::RenderRectangleSkin skin(environment);
  // "Button", state 3: colours 0.8, 0.9, 1, 1 both; tables T8 and T9. A
  // 16 x 40 button takes the 2-pixel inner inset.
  R::NameRegistry::Name button = keys.Acquire("Button");
  skin.SetStyleKey(button);
  skin.SetState(3);
  Draw(skin, {10, 20, 16, 40}, {1, 1, 1, 0.5f});
  ExpectFills(target.fills, Bevel({10, 20, 16, 40}, {0.4, 0.5, 1, 1}, {0.8, 0.9, 1, 1}, {1, 1, 1, 1},
                                  {0.8, 0.9, 1, 1}, {1, 1, 1, 0.5}));
  // "Window", state 0: table A's 2 pushes the blue above 1 (capped); 17 x 17
  // takes the 4-pixel inset.
  R::NameRegistry::Name window = keys.Acquire("Window");
  skin.SetStyleKey(window);
  skin.SetState(0);
  Draw(skin, {0, 0, 17, 17}, {1, 1, 1, 1});
  ExpectFills(target.fills, Bevel({0, 0, 17, 17}, {2, 2, 2, 1}, {0.3, 0.3, 1, 1}, {1, 1, 1, 1},
                                  {0.9, 0.9, 0.9, 1}, {1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(target.fills[0].colour[2], 1.0);

  // Hidden frame, unknown key, no key: nothing.
  skin.SetFrameVisible(false);
  Draw(skin, {0, 0, 17, 17}, {1, 1, 1, 1});
  EXPECT_TRUE(target.fills.empty());
  skin.SetFrameVisible(true);
  R::NameRegistry::Name unknown = keys.Acquire("NoSuchControl");
  skin.SetStyleKey(unknown);
  EXPECT_EQ(skin.GetStyle(), nullptr);
  Draw(skin, {0, 0, 17, 17}, {1, 1, 1, 1});
  EXPECT_TRUE(target.fills.empty());
  skin.SetStyleKey(nullptr);
  Draw(skin, {0, 0, 17, 17}, {1, 1, 1, 1});
  EXPECT_TRUE(target.fills.empty());
  for (R::NameRegistry::Name n : {button, window, unknown}) keys.Release(n);
}

TEST_F(RectangleRendererTest, CheckMarksAreCutToTheScaledBoxAndRowOneIsChecked) {
  R::RenderRectangleSkin skin(environment);
  R::NameRegistry::Name radio = keys.Acquire("RadioButton:UncheckedButton:Frame,CheckedButton:Frame");
  R::NameRegistry::Name toggle = keys.Acquire("ToggleButton:UncheckedButton:Frame,CheckedButton:Frame");
  scale[0] = 1.5f;
  skin.SetStyleKey(radio);
  // Unchecked: the entry's own colours (0.8, 0.9, 1, 1 and 1, 1, 1, 1;
  // tables T3 and T10), in a 24 x 24 box whatever the window's size.
  Draw(skin, {5, 5, 100, 30}, {1, 1, 1, 1});
  ExpectFills(target.fills, Bevel({5, 5, 24, 24}, {1, 1, 1, 1}, {0.8, 0.9, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                  {1, 1, 1, 1}));
  // Checked: the checked entry (0.8, 0.9, 1, 1 and 0.6, 0.7, 1, 1).
  skin.SetRow(1);
  Draw(skin, {5, 5, 100, 30}, {1, 1, 1, 1});
  ExpectFills(target.fills, Bevel({5, 5, 24, 24}, {1, 1, 1, 1}, {0.8, 0.9, 1, 1}, {1, 1, 1, 1},
                                  {0.6, 0.7, 1, 1}, {1, 1, 1, 1}));
  // A toggle keeps the window's rectangle.
  skin.SetStyleKey(toggle);
  Draw(skin, {5, 5, 100, 30}, {1, 1, 1, 1});
  ExpectFills(target.fills, Bevel({5, 5, 100, 30}, {1, 1, 1, 1}, {0.8, 0.9, 1, 1}, {1, 1, 1, 1},
                                  {0.6, 0.7, 1, 1}, {1, 1, 1, 1}));
  keys.Release(radio);
  keys.Release(toggle);
}

TEST_F(RectangleRendererTest, ARectangleWithAlphaZeroDrawsNothing) {
  R::RenderRectangle rectangle(environment);
  Draw(rectangle, {0, 0, 8, 8}, {1, 1, 1, 1});
  EXPECT_TRUE(target.fills.empty());
  rectangle.SetColour({0.5f, 1, 0.25f, 0.5f});
  Draw(rectangle, {1, 2, 8, 8}, {1, 0.5f, 1, 0.5f});
  ExpectFills(target.fills, {{{1, 2, 8, 8}, {0.5, 0.5, 0.25, 0.25}}});
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::WindowTest
