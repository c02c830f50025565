// The draw manager's frame wiring: performance events around the draw and
// its layers, the scene-copy hooks with their owner, the shadow maps cast
// along the environment's main light, and splits without a texture.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;
namespace D3D = Platform::D3D9;

struct DepthDraw {
  int id;
  float biasScale;
};

class DepthRecorder : public TestDrawable {
 public:
  using TestDrawable::TestDrawable;
  void DrawDepth(DrawContext& context) override { Draws().push_back({GetId(), context.splitBiasScale}); }
  static std::vector<DepthDraw>& Draws() {
    static std::vector<DepthDraw> draws;
    return draws;
  }
};

class FrameWiringTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  D3D::PerfEventRecorder perfRecorder_;
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(640, 480, 0);
    DepthRecorder::Draws().clear();
    TestDrawable::Collected().clear();
    D3D::ClearPerfEvents();
  }

  // Camera at the origin looking down -z.
  static void PrepareView(DrawManager& dm) {
    Matrix view, projection;
    view.SetIdentity();
    const float n = 0.5f, f = 300.0f, c = 1.0f / std::tan(0.5f);
    projection.SetRows(Vector{c / 1.5f, 0, 0, 0}, Vector{0, c, 0, 0}, Vector{0, 0, (n + f) / (n - f), -1},
                       Vector{0, 0, 2 * n * f / (n - f), 0});
    dm.SetView(view);
    dm.SetProjection(projection);
    dm.SetOverlay(0);
  }

  static DepthRecorder* Add(DrawManager& dm, int id, std::int32_t layer, float z) {
    auto* d = new DepthRecorder(id);
    d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    d->Place(Placement(0, 0, z));
    d->SetLayerIndex(layer);
    dm.AddDrawable(d);
    return d;
  }

  static std::unique_ptr<RenderTexture> MakeTarget(std::uint32_t size) {
    RenderTextureDescription description{size, size, 4, 0, 1, 0, 0, 0};
    return CreateRenderTexture(description);
  }

  // The draw manager's own events in order: "+name" opens, "-" closes.
  static std::vector<std::string> DrawEvents() {
    std::vector<std::string> out;
    std::vector<bool> ours;
    for (const D3D::PerfEvent& e : D3D::GetPerfEvents()) {
      if (e.begin) {
        const bool mine = e.name == u"Draw Manager" || e.name == u"Draw::Layer";
        ours.push_back(mine);
        if (mine) out.push_back(e.name == u"Draw Manager" ? "+Draw Manager" : "+Draw::Layer");
      } else if (!ours.empty()) {
        if (ours.back()) out.push_back("-");
        ours.pop_back();
      }
    }
    return out;
  }
};

TEST_F(FrameWiringTest, TheDrawAndEachEnabledLayerAreBracketedByPerformanceEvents) {
  struct Case {
    const char* name;
    std::vector<bool> enabled;  // BG, CHR, EFF, MENU
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no layer", {false, false, false, false}, {"+Draw Manager", "-"}},
      {"two layers",
       {true, false, true, false},
       {"+Draw Manager", "+Draw::Layer", "-", "+Draw::Layer", "-", "-"}},
      {"all layers",
       {true, true, true, true},
       {"+Draw Manager", "+Draw::Layer", "-", "+Draw::Layer", "-", "+Draw::Layer", "-", "+Draw::Layer", "-",
        "-"}},
  };
  for (const Case& c : cases) {
    DrawManager dm;
    Add(dm, 1, 0, -10);
    Add(dm, 2, 2, -12);
    dm.UpdateModelClip();
    for (std::int32_t i = 0; i < dm.GetLayerCount(); ++i) dm.GetLayer(i)->enabled = c.enabled[i] ? 1 : 0;
    PrepareView(dm);
    D3D::ClearPerfEvents();
    dm.Draw();
    EXPECT_EQ(DrawEvents(), c.expected) << c.name;
  }
}

struct HookCalls {
  std::vector<std::string> calls;
};

void RecordSceneCopy(void* user, bool colour, bool depth, bool auxiliary) {
  static_cast<HookCalls*>(user)->calls.push_back(std::string("A") + (colour ? "1" : "0") +
                                                 (depth ? "1" : "0") + (auxiliary ? "1" : "0"));
}

void RecordCompositeCopy(void* user) {
  static_cast<HookCalls*>(user)->calls.push_back("B");
}

TEST_F(FrameWiringTest, SceneCopyHooksReachTheirOwnerOncePerPass) {
  HookCalls calls;
  DrawManager dm;
  Add(dm, 1, 0, -10);
  Add(dm, 2, 2, -12);  // "EFF": the copy is made before it
  dm.UpdateModelClip();
  PrepareView(dm);
  dm.SetSceneCopyHooks(&RecordSceneCopy, &RecordCompositeCopy, &calls);
  dm.Draw();
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"A110"}));
  dm.SetOverlay(1);
  dm.Draw();
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"A110", "B"}));
  // Removed hooks are not called.
  dm.SetSceneCopyHooks(nullptr, nullptr, nullptr);
  dm.SetOverlay(0);
  dm.Draw();
  EXPECT_EQ(calls.calls.size(), 2u);
}

TEST_F(FrameWiringTest, ShadowMapsFollowTheEnvironmentsFirstLitDirectionalLight) {
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* name;
    bool unlitFirst;  // an unlit directional light ahead of the sun in slot 0
    bool sun;
    bool spotOnly;  // only a spot light in the environment
    Vector expected;
  };
  const Vector untouched{0.25f, 0.5f, 0.75f, 1.0f};
  const Case cases[] = {
      {"sun", false, true, false, Vector{-h, h, 0, 0}},
      {"unlit light passed over", true, true, false, Vector{-h, h, 0, 0}},
      {"no directional light", false, false, true, untouched},
      {"no light", false, false, false, untouched},
  };
  for (const Case& c : cases) {
    LightNode unlit, sun, spot;
    unlit.SetType(LightType::DIRECTIONAL);
    unlit.SetColor(Vector{0, 0, 0, 1});
    unlit.SetDirection(Vector{0, -1, 0, 0});
    sun.SetType(LightType::DIRECTIONAL);
    sun.SetColor(Vector{1, 1, 1, 1});
    sun.SetDirection(Vector{2, -2, 0, 0});  // shines down to +x; not unit length
    spot.SetType(LightType::SPOT);
    spot.SetColor(Vector{1, 1, 1, 1});
    spot.SetDirection(Vector{0, -1, 0, 0});
    DepthRecorder::Draws().clear();
    {
      DrawManager dm;
      LightEnv& lights = *dm.GetDefaultDrawEnv()->GetLightEnv();
      if (c.unlitFirst) lights.AddLight(0, &unlit);
      if (c.sun) lights.AddLight(0, &sun);
      if (c.spotOnly) lights.AddLight(0, &spot);
      dm.GetLayer(1)->depthPass = 1;
      DrawContext& context = dm.GetContext();
      context.lightDirection = untouched;
      context.shadowMode = static_cast<std::uint32_t>(ShadowTechnique::Uniform);
      context.splitCount = 1;
      auto target = MakeTarget(64);
      context.splits[0].texture = target.get();
      context.perObjectReceive = 1;
      Add(dm, 1, 1, -10);
      dm.UpdateModelClip();
      PrepareView(dm);
      const Matrix view = context.view, projection = context.projection;
      dm.DrawShadows();

      EXPECT_NEAR(context.lightDirection.x, c.expected.x, 1e-6f) << c.name;
      EXPECT_NEAR(context.lightDirection.y, c.expected.y, 1e-6f) << c.name;
      EXPECT_NEAR(context.lightDirection.z, c.expected.z, 1e-6f) << c.name;
      // The maps were cast along it: the stored light view is the one a
      // calculator computes for that direction.
      DrawContext copy;
      copy.shadowMode = context.shadowMode;
      copy.splitCount = 1;
      copy.view = view;
      copy.projection = projection;
      copy.casterMin = context.casterMin;
      copy.casterMax = context.casterMax;
      copy.lightDirection = c.expected;
      ShadowMapCalculator reference;
      reference.Setup(copy);
      Matrix lightView;
      reference.GetLightView(lightView, copy);
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(context.storedLightView.m[r][k], lightView.m[r][k], 1e-4f) << c.name << " " << r << k;
      EXPECT_EQ(DepthRecorder::Draws().size(), 1u) << c.name;
      lights.ClearSlots();
    }
  }
}

TEST_F(FrameWiringTest, ASplitWithoutItsTextureIsSkippedInsteadOfDrawingIntoTheView) {
  DrawManager dm;
  dm.GetLayer(1)->depthPass = 1;
  DrawContext& context = dm.GetContext();
  context.shadowMode = static_cast<std::uint32_t>(ShadowTechnique::Uniform) |
                       (static_cast<std::uint32_t>(ShadowSplitMode::Split) << 8);
  context.splitCount = 3;
  auto first = MakeTarget(128), third = MakeTarget(32);
  context.splits[0].texture = first.get();
  context.splits[1].texture = nullptr;
  context.splits[2].texture = third.get();
  context.perObjectReceive = 1;
  Add(dm, 1, 1, -10);
  Add(dm, 2, 1, -26);
  dm.UpdateModelClip();
  PrepareView(dm);
  AsRecording(device_)->EnableCallLog(true);
  AsRecording(device_)->ClearCallLog();
  dm.DrawShadows();
  using Size = std::array<std::int64_t, 2>;
  std::vector<Size> viewports;  // width and height of each viewport set
  for (const D3D::CallRecord& call : AsRecording(device_)->CallLog().Of(D3D::DeviceMethod::SetViewport))
    viewports.push_back({call.Arg(0).Ints().at(2), call.Arg(0).Ints().at(3)});
  // Two depth passes, into the two textures; none at the view's 640 x 480.
  ASSERT_GE(viewports.size(), 2u);
  EXPECT_EQ(viewports[0], (Size{128, 128}));
  EXPECT_EQ(viewports[1], (Size{32, 32}));
  for (const Size& v : viewports) EXPECT_NE(v, (Size{640, 480}));
  for (const DepthDraw& d : DepthRecorder::Draws()) EXPECT_NE(d.biasScale, 1.2f) << d.id;
  EXPECT_EQ(context.perObjectReceive, 1);
}

// A sorted tag ahead of the camera that notes the state group it finds and
// whether it is drawn inside its performance event.
class GroupTag : public DrawTag {
 public:
  explicit GroupTag(std::uint16_t group) {
    stateGroup = group;
    flags |= kSorted;
    priority = 1;
  }
  void Draw(DrawContext& context) override {
    seen.push_back(context.lastStateGroup);
    const std::vector<D3D::PerfEvent> events = D3D::GetPerfEvents();
    insideEvent =
        insideEvent && !events.empty() && events.back().begin && events.back().name == u"MeshDrawTag::Draw";
  }
  void GetPosition(float out[4]) const override {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = -10.0f;
    out[3] = 1.0f;
  }
  std::vector<std::uint32_t> seen;
  bool insideEvent = true;
};

TEST_F(FrameWiringTest, TagsDrawInsideTheirEventAndSeeThroughNodesLeaveNoStateGroup) {
  struct Case {
    const char* name;
    float alpha, opacity;
    std::uint32_t secondSees;
  };
  const Case cases[] = {
      {"opaque node", 1.0f, 1.0f, 7}, {"half alpha", 0.5f, 1.0f, 0}, {"faded", 1.0f, 0.25f, 0}};
  for (const Case& c : cases) {
    GroupTag first(7), second(9);
    DrawManager dm;
    DepthRecorder* node = Add(dm, 1, 0, -10);
    node->AddTag(&first);
    node->AddTag(&second);
    node->SetAlpha(c.alpha);
    node->SetOpacityFactor(c.opacity);
    dm.UpdateModelClip();
    PrepareView(dm);
    D3D::ClearPerfEvents();
    dm.Draw();
    std::vector<std::uint32_t> all = first.seen;
    all.insert(all.end(), second.seen.begin(), second.seen.end());
    ASSERT_EQ(all.size(), 2u) << c.name;
    // One of the two is drawn first (both lie at the same depth) and starts
    // from no state group; the other sees what the first left.
    const std::uint32_t later = first.seen[0] == 0 ? second.seen[0] : first.seen[0];
    EXPECT_TRUE(first.seen[0] == 0 || second.seen[0] == 0) << c.name;
    EXPECT_EQ(later, c.secondSees == 0 ? 0u : (first.seen[0] == 0 ? 7u : 9u)) << c.name;
    EXPECT_TRUE(first.insideEvent && second.insideEvent) << c.name;
    int events = 0;
    for (const D3D::PerfEvent& e : D3D::GetPerfEvents())
      if (e.begin && e.name == u"MeshDrawTag::Draw") ++events;
    // A see-through node also files its depth tag, drawn in an event of its own.
    EXPECT_EQ(events, c.secondSees == 0 ? 3 : 2) << c.name;
    dm.RemoveDrawable(node);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
