// The icon renderer with engine textures (on the recording device, for their
// sizes): icons drawn whole over the window in list order, filtered only
// when scaled, skipped while loading, every cache reference given back.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/RenderIcon.h"
#include "src/Dw/Device/Texture.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace R = Application::Scene::Actor::Window::Renderer;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

// Cached textures by image id; the ones not listed are still loading.
class CachedTextures : public RecordingTextures {
 public:
  Cmd::CachedImage AcquireCachedImage(std::int32_t imageId) override {
    requested.push_back(imageId);
    const auto it = cached.find(imageId);
    if (it == cached.end()) return {};
    ++taken;
    return {it->second, &taken};
  }
  void ReturnImage(const Cmd::CachedImage& image) override {
    if (image.handle == &taken) --taken;
  }
  std::map<std::int32_t, const Cmd::TextureObject*> cached;
  std::vector<std::int32_t> requested;
  int taken = 0;
};

class IconRendererTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    constexpr std::uint32_t kArgb = 4, kManagedPool = 2;
    small.reset(RI::BaseTexture::Create(16, 16, 1, 0, kArgb, kManagedPool));
    wide.reset(RI::BaseTexture::Create(32, 16, 1, 0, kArgb, kManagedPool));
    ASSERT_TRUE(small && wide);
    environment.target = &target;
    environment.textures = &textures;
  }
  void TearDown() override {
    small.reset();
    wide.reset();
    RI::RenderInterfaceFixture::TearDown();
  }

  std::vector<std::string> Draw(R::RenderIcon& icon, float width, float height) {
    R::RenderParameter parameter;
    parameter.rect = {3, 4, width, height};
    parameter.colour = {1, 1, 1, 0.5f};
    target.Take();
    icon.Render(parameter);
    return target.Take();
  }

  std::unique_ptr<RI::BaseTexture> small, wide;
  RecordingTarget target;
  CachedTextures textures;
  R::RenderEnvironment environment;
};

TEST_F(IconRendererTest, IconsDrawWholeAtTheOriginFilteredOnlyWhenScaled) {
  textures.cached = {{5, small.get()}, {7, wide.get()}};
  R::RenderIcon icon(environment);
  const std::uint32_t ids[] = {5, 6, 7};
  icon.SetIcons(ids, 3);

  // 16 x 16: icon 5 fits (point filtering), 6 is loading (skipped), 7 is
  // scaled into it (linear).
  const std::vector<std::string> fitted = {"point", "texture 0,0,16,16 c 1,1,1,0.5", "linear",
                                           "texture 0,0,16,16 c 1,1,1,0.5"};
  EXPECT_EQ(Draw(icon, 16, 16), fitted);
  EXPECT_EQ(textures.requested, (std::vector<std::int32_t>{5, 6, 7}));
  EXPECT_EQ(textures.taken, 0) << "every reference taken is given back";

  // 32.7 x 16 (truncated to 32 for the comparison): now 7 fits and 5 is scaled.
  const std::vector<std::string> wider = {"linear", "texture 0,0,32.7,16 c 1,1,1,0.5", "point",
                                          "texture 0,0,32.7,16 c 1,1,1,0.5"};
  EXPECT_EQ(Draw(icon, 32.7f, 16), wider);

  // Icon 6 arrives: drawn from then on, between the other two.
  textures.cached[6] = small.get();
  EXPECT_EQ(Draw(icon, 16, 16).size(), 6u);
  EXPECT_EQ(textures.taken, 0);
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::WindowTest
