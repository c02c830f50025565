// The graphics sub-managers over the recording device: the device call
// stream of whole frames with one and two screens, the render-target pool
// and the framework draw manager's passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsDoubles.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Graphics/CompositeManager.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "src/Fw/Graphics/RenderTargetPool.h"

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {

namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

namespace Draw = YORB::Ulka::Engine::Fw::Framework::Draw;
using G::RenderCode;

class GraphicsFrameTest : public GraphicsFixture {
 protected:
  void TearDown() override {
    draw_.reset();
    GraphicsFixture::TearDown();
  }

  void StartFrame(int width, int height) {
    StartGraphics(width, height);
    draw_ = std::make_unique<Draw::FrameworkDrawManager>();
    draw_->Bind(&world_);
  }

  // One frame as the framework runs it: draw phases (the per-screen range
  // once per visible screen), update, interval, swap.
  void RunFrame(std::int64_t elapsed = 10010) {
    std::int64_t zero = 0;
    graphics_->Draw();
    tasks_->RunRange(0, 19, YORB::Ulka::Engine::Common::FrameTicks(zero));
    const std::int32_t screens = graphics_->GetScreenCount();
    for (std::int32_t i = 0; i < screens; ++i)
      tasks_->RunRange(20, 59, YORB::Ulka::Engine::Common::FrameTicks(zero));
    tasks_->RunRange(60, 89, YORB::Ulka::Engine::Common::FrameTicks(zero));
    graphics_->EndDraw();
    tasks_->RunRange(90, 99, YORB::Ulka::Engine::Common::FrameTicks(zero));
    tasks_->RunRange(100, 499, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
    graphics_->GetSwapManager().ResetDeviceState();
    tasks_->RunRange(500, 549, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
    graphics_->GetSwapManager().Swap();
  }

  using Method = Platform::D3D9::DeviceMethod;
  using Call = Platform::D3D9::CallRecord;

  // The frame's scene brackets, clears, copies and the present; brackets and
  // presents by their method alone.
  std::vector<Call> RecordFrame() {
    Recording()->ClearCallLog();
    Recording()->EnableCallLog(true);
    RunFrame();
    Recording()->EnableCallLog(false);
    std::vector<Call> stream;
    for (const Call& call :
         Recording()->CallLog().Of({Method::BeginScene, Method::EndScene, Method::Present,
                                    Method::SwapChainPresent, Method::Clear, Method::StretchRect})) {
      const bool withArguments = call.method == Method::Clear || call.method == Method::StretchRect;
      stream.push_back(withArguments ? call : Call{call.method, {}});
    }
    return stream;
  }

  static Call Only(Method method) { return Call{method, {}}; }
  // A clear of the whole target with depth 1 and stencil 0.
  static Call Clear(Platform::D3D9::DWORD flags, Platform::D3D9::D3DCOLOR colour) {
    return Call{Method::Clear,
                Platform::D3D9::CallArguments().Int(0).Null().Hex(flags).Hex(colour).Float(1).Int(0).Take()};
  }
  static Call Copy(Platform::D3D9::IDirect3DSurface9* source, const Platform::D3D9::RECT* sourceRect,
                   Platform::D3D9::IDirect3DSurface9* target, const Platform::D3D9::RECT* targetRect,
                   int filter) {
    return Call{Method::StretchRect, Platform::D3D9::CallArguments()
                                         .Object(source)
                                         .Rect(sourceRect)
                                         .Object(target)
                                         .Rect(targetRect)
                                         .Int(filter)
                                         .Take()};
  }
  // A whole-surface linear copy.
  static Call Resolve(RI::Surface* source, RI::BaseTexture* target) {
    return Copy(DeviceSurface(source), nullptr, DeviceSurface(target), nullptr, 2);
  }

  std::unique_ptr<Draw::FrameworkDrawManager> draw_;
};

TEST_F(GraphicsFrameTest, OneScreenFrameResolvesComposesAndLetterBoxes) {
  options_->aspectSolution = Options::kLetterBox;
  StartFrame(1280, 960);  // a 4:3 window: the 16:9 picture gets bars
  RunFrame();             // the first interval makes the multisampled surfaces and screen 0
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  ASSERT_NE(screens->GetMultisampleColour(), nullptr);
  ASSERT_NE(screens->GetScreenTexture(0), nullptr);
  RI::BaseTexture* screen0 = screens->GetScreenTexture(0);
  RI::BaseTexture* composition = graphics_->GetCompositeManager()->GetCompositionTarget();
  const Call begin = Only(Method::BeginScene), end = Only(Method::EndScene);
  const Platform::D3D9::RECT picture{0, 0, 1280, 720}, between{0, 120, 1280, 840};

  const std::vector<Call> expected = {
      begin,                                              // the graphics manager's draw
      end, begin,                                         // the multisampled pass of screen 0
      Clear(0x7, 0xff000000),                             // colour, depth and stencil, opaque black
      end,                                                // end of the multisampled part
      Resolve(screens->GetMultisampleColour(), screen0),  // MSAA resolve, linear
      begin,                                              // post effects draw into screen 0
      end, begin,                                         // the composition surface
      end,
      Copy(DeviceSurface(screen0), nullptr, DeviceSurface(composition), nullptr, 1),  // composite copy, point
      begin, end, begin,  // end of the composition
      end, begin,         // the back buffer ...
      Clear(0x1, 0x0),    // ... is cleared for the bars
      end,
      // Same width: placed by a point copy between the bars.
      Copy(DeviceSurface(composition), &picture, DeviceSurface(RI::GRC::GetBackBuffer()), &between, 1),
      begin,  // debug drawing onto the back buffer
      end,    // the graphics manager's end of draw
      Only(Method::SwapChainPresent)};
  EXPECT_EQ(RecordFrame(), expected);
}

TEST_F(GraphicsFrameTest, SecondVisibleScreenAddsAPassDrawnIntoItsTexture) {
  options_->aspectSolution = Options::kLetterBox;
  StartFrame(1280, 720);
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  ASSERT_EQ(screens->AddScreen(), 1);
  RunFrame();  // makes the multisampled surfaces and both screen textures
  ASSERT_NE(screens->GetScreenTexture(1), nullptr);
  EXPECT_NE(screens->GetScreenTexture(1), screens->GetScreenTexture(0));
  EXPECT_EQ(graphics_->GetScreenCount(), 2);
  RI::BaseTexture* screen0 = screens->GetScreenTexture(0);
  RI::BaseTexture* screen1 = screens->GetScreenTexture(1);
  RI::BaseTexture* composition = graphics_->GetCompositeManager()->GetCompositionTarget();
  RI::Surface* msaa = screens->GetMultisampleColour();

  const Call begin = Only(Method::BeginScene), end = Only(Method::EndScene);
  const std::vector<Call> expected = {
      begin,
      end,
      begin,
      Clear(0x7, 0xff000000),  // pass of screen 0
      end,
      Resolve(msaa, screen0),
      begin,
      end,
      begin,
      Clear(0x7, 0xff000000),  // pass of screen 1
      end,
      Resolve(msaa, screen1),
      begin,
      end,
      begin,
      end,
      Copy(DeviceSurface(screen0), nullptr, DeviceSurface(composition), nullptr, 1),
      begin,
      end,
      begin,
      end,  // same aspect: no clear, the copy fills the back buffer
      Copy(DeviceSurface(composition), nullptr, DeviceSurface(RI::GRC::GetBackBuffer()), nullptr, 1),
      begin,
      end,
      Only(Method::SwapChainPresent)};
  EXPECT_EQ(RecordFrame(), expected);
  EXPECT_EQ(screens->GetCurrentScreen(), 0);
}

TEST_F(GraphicsFrameTest, PassesSelectTheCameraOfTheirScreen) {
  StartFrame(1280, 720);
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  std::int64_t zero = 0;
  // Screen 0 hidden, screen 1 visible: the only pass uses camera 1.
  ASSERT_EQ(screens->AddScreen(), 1);
  screens->SetScreenVisible(0, false);
  EXPECT_EQ(screens->GetVisibleScreenCount(), 1);
  screens->Draw();
  EXPECT_EQ(screens->GetCurrentScreen(), 1);
  EXPECT_EQ(world_.cameras.GetCurrentCameraId(), 1);
  screens->EndDraw();
  EXPECT_EQ(screens->GetCurrentScreen(), 0);
  EXPECT_EQ(world_.cameras.GetCurrentCameraId(), 0);
  EXPECT_TRUE(screens->AreAllScreensDrawn());
  tasks_->RunRange(
      458, 458, YORB::Ulka::Engine::Common::FrameTicks(zero));  // the update starts the next frame's passes
  EXPECT_FALSE(screens->AreAllScreensDrawn());
  // Both visible: the first pass ends by moving on to screen 1, the second back to 0.
  screens->SetScreenVisible(0, true);
  screens->Draw();
  screens->EndDraw();
  EXPECT_EQ(screens->GetCurrentScreen(), 1);
  EXPECT_FALSE(screens->AreAllScreensDrawn());
  screens->Draw();
  EXPECT_EQ(world_.cameras.GetCurrentCameraId(), 1);
  screens->EndDraw();
  EXPECT_EQ(screens->GetCurrentScreen(), 0);
  EXPECT_TRUE(screens->AreAllScreensDrawn());
}

TEST_F(GraphicsFrameTest, ScreensAreAnnouncedAndRefusedBeyondTwo) {
  StartFrame(1280, 720);
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  graphics_->SetScreenManager(&effects_.screens);
  EXPECT_EQ(effects_.screens.events, (std::vector<std::string>{"+0"}));
  EXPECT_EQ(screens->AddScreen(), 1);
  EXPECT_EQ(screens->AddScreen(), -1);
  screens->RemoveScreen(1);
  screens->RemoveScreen(1);  // no longer used: ignored
  screens->RemoveScreen(5);  // not an index: ignored
  EXPECT_EQ(effects_.screens.events, (std::vector<std::string>{"+0", "+1", "-1"}));
  EXPECT_FALSE(screens->IsScreenVisible(1));
  EXPECT_EQ(screens->GetScreenTexture(1), nullptr);
}

TEST_F(GraphicsFrameTest, ASingleViewDrawSelectsEffectsScreenZeroAfterRefreshingItsCamera) {
  StartFrame(1280, 720);
  RunFrame();
  graphics_->SetScreenManager(&effects_.screens);
  std::vector<std::string>& events = effects_.screens.events;
  using Events = std::vector<std::string>;
  events.clear();
  RunFrame();
  EXPECT_EQ(events, (Events{"find 0", "camera", "select 0 on"}));
  effects_.screens.hasScreen = false;  // no screen of key 0: still selected, no camera
  events.clear();
  RunFrame();
  EXPECT_EQ(events, (Events{"find 0", "select 0 on"}));
  // Two visible screens are not a single view: each pass keeps its own screen.
  effects_.screens.hasScreen = true;
  ASSERT_EQ(graphics_->GetMultiScreenManager()->AddScreen(), 1);
  RunFrame();
  events.clear();
  RunFrame();
  EXPECT_EQ(events, Events{});
}

TEST_F(GraphicsFrameTest, ChangedMultisampleSettingRemakesTheSurfacesAtTheNextInterval) {
  options_->multiSample = Options::kMsaa4x;
  StartFrame(1280, 720);
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  screens->Interval();
  RI::Surface* before = screens->GetMultisampleColour();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->GetDescriptor().multisample, Options::kMsaa4x);
  graphics_->SetMultiSample(Options::kNone);
  EXPECT_EQ(screens->GetMultisampleColour(), before);  // not earlier
  screens->Interval();
  ASSERT_NE(screens->GetMultisampleColour(), nullptr);
  EXPECT_EQ(screens->GetMultisampleColour()->GetDescriptor().multisample, Options::kNone);
}

TEST_F(GraphicsFrameTest, ClearColourFollowsThePostEffectBrightness) {
  StartFrame(1280, 720);
  RunFrame();
  graphics_->GetPostEffect()->SetGlareEnabled(true);  // brightness 0.75
  const std::vector<Call> stream = RecordFrame();
  // Opaque black scaled by 0.75: the alpha 255 x 0.75 = 191.25 -> 0xbf.
  EXPECT_NE(std::find(stream.begin(), stream.end(), Clear(0x7, 0xbf000000)), stream.end())
      << testing::PrintToString(stream);
}

// --- The render-target pool ---------------------------------------------------

class RenderTargetPoolTest : public GraphicsFixture {};

TEST_F(RenderTargetPoolTest, HoldsTheFullSetAt1280x720AndRefusesOneMore) {
  StartWithWindow(320, 240, 0);
  G::RenderTargetPool pool;
  G::RenderTargetPool::Sizes sizes;  // 1280 x 720 twice, shadow 1024, secondary 512
  pool.CreateTargets(sizes);
  EXPECT_EQ(pool.GetMultisampleTargets().size(), 26u);
  EXPECT_EQ(pool.GetCompositionTargets().size(), 3u);
  EXPECT_EQ(pool.GetBlockCount(), 16u);
  EXPECT_EQ(pool.GetShadowBlocks().size(), 1u);

  G::RenderTargetPool::List& ms = pool.GetMultisampleTargets();
  // The five full-size colour targets in creation order, then none.
  std::vector<G::PoolTarget*> taken;
  for (int i = 0; i < 5; ++i) taken.push_back(pool.Acquire(ms, 1280, 720, RenderCode::kFormatColour));
  for (G::PoolTarget* target : taken) ASSERT_NE(target, nullptr);
  EXPECT_EQ(pool.Acquire(ms, 1280, 720, RenderCode::kFormatColour), nullptr);
  // Released, the first of them is handed out first again.
  pool.Release(ms, taken[2]);
  pool.Release(ms, taken[0]);
  EXPECT_EQ(pool.Acquire(ms, 1280, 720, RenderCode::kFormatColour), taken[0]);

  struct Description {
    const char* what;
    std::uint32_t width, height, format;
    int count;
  };
  const Description table[] = {
      {"float depth copy", 1280, 720, RenderCode::kFormatFloat16, 1},
      {"float red", 1280, 720, RenderCode::kFormatFloat32Red, 1},
      {"shadow depth", 1024, 1024, RenderCode::kFormatDepthStencil, 2},
      {"secondary", 512, 512, RenderCode::kFormatColour, 2},
      {"secondary half", 256, 256, RenderCode::kFormatColour, 1},
      {"reduction 1", 640, 360, RenderCode::kFormatColour, 2},
      {"reduction 4", 80, 45, RenderCode::kFormatColour, 2},
      {"reduction 5 (odd height rounds up)", 40, 23, RenderCode::kFormatColour, 2},
      {"reduction 7", 10, 6, RenderCode::kFormatColour, 2},
  };
  for (const Description& d : table) {
    for (int i = 0; i < d.count; ++i)
      EXPECT_NE(pool.Acquire(ms, d.width, d.height, d.format), nullptr) << d.what;
    EXPECT_EQ(pool.Acquire(ms, d.width, d.height, d.format), nullptr) << d.what << ": one more";
  }
  // The lists are separate: the composition list has no float targets.
  G::RenderTargetPool::List& composition = pool.GetCompositionTargets();
  EXPECT_EQ(pool.Acquire(composition, 1280, 720, RenderCode::kFormatFloat16), nullptr);
  EXPECT_NE(pool.Acquire(composition, 1280, 720, RenderCode::kFormatDepth16), nullptr);
  EXPECT_EQ(pool.Acquire(composition, 1280, 720, RenderCode::kFormatDepth16), nullptr);
  // A pointer that is not in the list changes nothing.
  pool.Release(composition, taken[1]);
  EXPECT_EQ(pool.Acquire(composition, 1280, 720, RenderCode::kFormatDepth16), nullptr);
  pool.ReleaseAll();
  EXPECT_EQ(pool.GetBlockCount(), 0u);
  EXPECT_EQ(pool.Acquire(ms, 1280, 720, RenderCode::kFormatColour), nullptr);
}

TEST_F(RenderTargetPoolTest, SecondarySizeZeroLeavesOutTheSecondaryTargets) {
  StartWithWindow(320, 240, 0);
  G::RenderTargetPool pool;
  G::RenderTargetPool::Sizes sizes;
  sizes.secondarySize = 0;
  pool.CreateTargets(sizes);
  EXPECT_EQ(pool.GetMultisampleTargets().size(), 23u);
  EXPECT_EQ(pool.GetBlockCount(), 14u);
}

TEST_F(RenderTargetPoolTest, TheSubManagersTakeTheirTargetsAndGiveThemBack) {
  StartGraphics(1280, 720);
  G::RenderTargetPool* pool = graphics_->GetRenderTargetPool();
  G::RenderTargetPool::List& ms = pool->GetMultisampleTargets();
  // Multi-screen: three scene targets (screens come at the first interval);
  // two left for the screens.
  EXPECT_NE(pool->Acquire(ms, 1280, 720, RenderCode::kFormatColour), nullptr);
  EXPECT_NE(pool->Acquire(ms, 1280, 720, RenderCode::kFormatColour), nullptr);
  EXPECT_EQ(pool->Acquire(ms, 1280, 720, RenderCode::kFormatColour), nullptr);
  // Post effects: both targets of every reduction level.
  EXPECT_EQ(pool->Acquire(ms, 640, 360, RenderCode::kFormatColour), nullptr);
  EXPECT_EQ(pool->Acquire(ms, 10, 6, RenderCode::kFormatColour), nullptr);
  // Composite: the colour and depth-stencil composition targets; the 16-bit depth is free.
  G::RenderTargetPool::List& composition = pool->GetCompositionTargets();
  EXPECT_EQ(pool->Acquire(composition, 1280, 720, RenderCode::kFormatColour), nullptr);
  EXPECT_NE(pool->Acquire(composition, 1280, 720, RenderCode::kFormatDepth16), nullptr);
  // Finalize gives everything back and deletes every sub-manager once.
  graphics_->Finalize();
  EXPECT_EQ(graphics_->GetRenderTargetPool(), nullptr);
  EXPECT_EQ(graphics_->GetMultiScreenManager(), nullptr);
  EXPECT_EQ(G::MultiScreenManager::Instance(), nullptr);
  EXPECT_EQ(G::PostEffect::Instance(), nullptr);
}

// --- Graphics manager -----------------------------------------------------------

TEST_F(GraphicsFrameTest, ConstructionRecordsTheSizesAndClearsTheBackBufferOnce) {
  StartWithWindow(1920, 1080, 15);
  Recording()->ClearCallLog();
  Recording()->EnableCallLog(true);
  graphics_ = std::make_unique<G::GraphicsManager>(options_);
  Recording()->EnableCallLog(false);
  EXPECT_EQ(graphics_->GetDisplaySize().width, 1920);
  EXPECT_FLOAT_EQ(graphics_->GetDisplaySize().aspect, 0.5625f);
  EXPECT_EQ(graphics_->GetCompositionSize().width, 1280);
  EXPECT_FLOAT_EQ(graphics_->GetCompositionSize().aspect, 0.5625f);
  EXPECT_FLOAT_EQ(graphics_->GetSwapManager().GetFrameRate(), 30.0f);
  const Platform::D3D9::CallRecords clears = Recording()->CallLog().Of(Platform::D3D9::DeviceMethod::Clear);
  ASSERT_EQ(clears.size(), 1u);
  // No rectangles, the target only, opaque black, depth 1, stencil 0.
  EXPECT_EQ(clears[0].arguments,
            Platform::D3D9::CallArguments().Int(0).Null().Hex(0x1).Hex(0xff000000).Float(1).Int(0).Take());
  EXPECT_EQ(G::GraphicsManager::Instance(), graphics_.get());
  // Models, textures and motions can load from now on, and their factories
  // and the renderer's default resources go with the manager.
  namespace SGR = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  const std::uint32_t loadable[] = {YORB::Ulka::Engine::Dw::Renderer::kTypeModel,
                                    YORB::Ulka::Engine::Dw::Renderer::kTypeTextureTxb,
                                    YORB::Ulka::Engine::Dw::Animation::kTypeAnimation};
  for (std::uint32_t type : loadable)
    EXPECT_NE(SGR::ResourceManager::GetInstance()->GetFactory(type), nullptr);
  EXPECT_NE(YORB::Ulka::Engine::Dw::Renderer::RendererDefaultResources::GetCurrent(), nullptr);
  EXPECT_TRUE(YORB::Ulka::Engine::Dw::Renderer::ShaderFactory::Instance().HasDriverAttachers());
  EXPECT_NE(G::GetPostEffectHolderFactory(), nullptr);  // the post-effect stage runs the filter chain
  graphics_.reset();
  EXPECT_FALSE(YORB::Ulka::Engine::Dw::Renderer::ShaderFactory::Instance().HasDriverAttachers());
  EXPECT_EQ(G::GetPostEffectHolderFactory(), nullptr);
  EXPECT_EQ(G::GraphicsManager::Instance(), nullptr);
  EXPECT_EQ(YORB::Ulka::Engine::Dw::Renderer::RendererDefaultResources::GetCurrent(), nullptr);
  for (std::uint32_t type : loadable)
    EXPECT_EQ(SGR::ResourceManager::GetInstance()->GetFactory(type), nullptr);
}

TEST(SurfaceSizeTest, AspectZeroIsTakenFromTheSizes) {
  EXPECT_FLOAT_EQ(G::SurfaceSize::Make(1920, 1080, 0.0f).aspect, 0.5625f);
  EXPECT_FLOAT_EQ(G::SurfaceSize::Make(1280, 960, 0.0f).aspect, 0.75f);
  EXPECT_FLOAT_EQ(G::SurfaceSize::Make(1280, 720, 0.6f).aspect, 0.6f);
}

TEST(CompositeClearTest, BackBufferClearByAspectSolution) {
  struct Case {
    std::uint32_t mode;
    float composition, display;
    bool clear;
  };
  const Case cases[] = {
      {Options::kLetterBox, 0.5625f, 0.5625f, false},  {Options::kLetterBox, 0.75f, 0.5625f, true},
      {Options::kLetterBox, 0.5625f, 0.56251f, false}, {Options::kNever, 0.5625f, 0.5625f, true},
      {Options::kFullScreen, 0.75f, 0.5625f, false},   {Options::kPanScan, 0.75f, 0.5625f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(G::CompositeManager::NeedsBackBufferClear(c.mode, c.composition, c.display), c.clear)
        << c.mode << " " << c.composition << " " << c.display;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest
