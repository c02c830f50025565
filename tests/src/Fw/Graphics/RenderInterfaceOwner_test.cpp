// The render interface and the renderer's start-up are shared by every
// graphics manager of the process: the first brings them up, the last takes
// them down, so a framework that ends while another runs leaves the device,
// the factories and the default shaders in place.

#include <gtest/gtest.h>

#include <memory>

#include "GraphicsDoubles.h"
#include "src/Dw/Animation/AnimationManager.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Renderer/RendererManager.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/RenderInterfaceOwner.h"

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {

namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

namespace SGR = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using G::RenderInterfaceOwner;
using YORB::Ulka::Engine::Dw::Renderer::RendererDefaultResources;

// The renderer's start-up as a test sees it: factories, default resources,
// default shaders.
bool RendererIsUp() {
  SGR::ResourceManager* resources = SGR::ResourceManager::GetInstance();
  return resources != nullptr &&
         resources->GetFactory(YORB::Ulka::Engine::Dw::Renderer::kTypeModel) != nullptr &&
         RendererDefaultResources::GetCurrent() != nullptr && RI::DefaultShader::GetInstance() != nullptr;
}

class RenderInterfaceOwnerTest : public GraphicsFixture {
 protected:
  void TearDown() override {
    options_->windowHandle = savedWindow_;
    GraphicsFixture::TearDown();
  }

  // A window with no display yet: the first graphics manager makes one.
  void WindowWithoutDisplay() {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &RecordingProcedure;
    windowClass.lpszClassName = "OwnerTestWindow";
    Platform::RegisterClassExA(&windowClass);
    window_ = Platform::CreateWindowExA(0, "OwnerTestWindow", "test", Platform::WS_POPUP, 10, 10, 1280, 720,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    savedWindow_ = options_->windowHandle;
    options_->windowHandle = window_;
  }

  void* savedWindow_ = nullptr;
};

TEST_F(RenderInterfaceOwnerTest, TheLastOfTwoManagersTakesTheDeviceItMadeDown) {
  WindowWithoutDisplay();
  ASSERT_EQ(RI::GRC::GetCurrentDisplay(), nullptr);
  auto first = std::make_unique<G::GraphicsManager>(options_);
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 1);
  ASSERT_NE(RI::GRC::GetCurrentDisplay(), nullptr);
  EXPECT_TRUE(RenderInterfaceOwner::OwnsDisplay());
  RI::Display* display = RI::GRC::GetCurrentDisplay();

  auto second = std::make_unique<G::GraphicsManager>(options_);
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 2);
  EXPECT_EQ(second->GetDisplay(), display) << "the second manager shares the first one's display";
  EXPECT_EQ(first->GetDisplay(), display);

  // The first goes while the second still draws: nothing shared goes with it.
  first.reset();
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 1);
  EXPECT_EQ(RI::GRC::GetCurrentDisplay(), display);
  EXPECT_NE(RI::GRC::GetDevice(), nullptr);
  EXPECT_TRUE(RendererIsUp());
  EXPECT_TRUE(second->Draw());
  second->EndDraw();

  second.reset();
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 0);
  EXPECT_EQ(RI::GRC::GetCurrentDisplay(), nullptr);
  EXPECT_EQ(RI::GRC::GetDevice(), nullptr);
  EXPECT_FALSE(RendererIsUp());

  // A new first manager brings everything up again.
  auto again = std::make_unique<G::GraphicsManager>(options_);
  EXPECT_NE(RI::GRC::GetCurrentDisplay(), nullptr);
  EXPECT_TRUE(RendererIsUp());
  again.reset();
  EXPECT_EQ(RI::GRC::GetCurrentDisplay(), nullptr);
}

TEST_F(RenderInterfaceOwnerTest, ADisplayMadeByAnotherIsUsedAndLeftAlone) {
  StartWithWindow(1280, 720, 15);
  RI::Display* display = RI::GRC::GetCurrentDisplay();
  {
    G::GraphicsManager first(options_);
    G::GraphicsManager second(options_);
    EXPECT_FALSE(RenderInterfaceOwner::OwnsDisplay());
    EXPECT_EQ(first.GetDisplay(), display);
    EXPECT_EQ(second.GetDisplay(), display);
  }
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 0);
  EXPECT_EQ(RI::GRC::GetCurrentDisplay(), display);
  EXPECT_FALSE(RendererIsUp());
}

TEST_F(RenderInterfaceOwnerTest, OnlyTheFirstReferenceWritesTheDefaultsAndClears) {
  StartWithWindow(1280, 720, 15);
  auto* recording = Platform::D3D9::AsRecording(device_);
  recording->ClearCallLog();
  recording->EnableCallLog(true);
  auto first = std::make_unique<G::GraphicsManager>(options_);
  auto second = std::make_unique<G::GraphicsManager>(options_);
  recording->EnableCallLog(false);
  EXPECT_EQ(recording->CallLog().Count(Platform::D3D9::DeviceMethod::Clear), 1);
  second.reset();
  first.reset();
}

TEST_F(RenderInterfaceOwnerTest, AReleaseWithoutReferenceChangesNothing) {
  StartWithWindow(1280, 720, 15);
  RenderInterfaceOwner::Release();
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 0);
  auto manager = std::make_unique<G::GraphicsManager>(options_);
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 1);
  EXPECT_TRUE(RendererIsUp());
  manager.reset();
  EXPECT_EQ(RenderInterfaceOwner::GetReferenceCount(), 0);
}

namespace Anim = YORB::Ulka::Engine::Dw::Animation;
using YORB::Ulka::Engine::Fw::Framework::Draw::FrameworkDrawManager;

TEST(FrameworkDrawManagerOwnership, TheDrawManagerMakesTheRendererAndAnimationManagers) {
  ASSERT_EQ(Anim::AnimationManager::GetInstance(), nullptr);
  {
    FrameworkDrawManager draw;
    EXPECT_NE(draw.GetRendererManager(), nullptr);
    ASSERT_NE(draw.GetAnimationManager(), nullptr);
    EXPECT_EQ(Anim::AnimationManager::GetInstance(), draw.GetAnimationManager());
  }
  EXPECT_EQ(Anim::AnimationManager::GetInstance(), nullptr);

  // An animation manager made before is left to its owner.
  auto* existing = new (Anim::AnimationManager::kCategory) Anim::AnimationManager();
  {
    FrameworkDrawManager draw;
    EXPECT_EQ(draw.GetAnimationManager(), nullptr);
    EXPECT_NE(draw.GetRendererManager(), nullptr);
  }
  EXPECT_EQ(Anim::AnimationManager::GetInstance(), existing);
  delete existing;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest
