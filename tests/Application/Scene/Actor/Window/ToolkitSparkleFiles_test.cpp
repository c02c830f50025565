#include "Application/Scene/Actor/Window/Renderer/ToolkitSparkleFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSparkle.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Utility/FileDataCache.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/SparkleData/SparkleWriter.h"

namespace Application::Scene::Actor::Window::toolkit_sparkle_files_test {

namespace R = Application::Scene::Actor::Window::Renderer;
using Tovi::Utility::FileDataCache;
using Yorb::Misc::Utf8String;

// Sparkle renderers over the program's file cache and files written below a
// temporary toolkit directory. Each test runs on a thread of its own, so
// the toolkit context the cache makes ends with it.
class ToolkitSparkleFilesTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  ToolkitSparkleFilesTest() {
    environment.target = &target;
    environment.textures = &textures;
    environment.styleKeys = &names;
    environment.sparkleFiles = &R::ToolkitSparkleFiles::Shared();
    environment.uiScale = scale;
    environment.sparkleClock = [] { return std::uint64_t{1000}; };
  }
  void WriteSample(const std::string& name) {
    const SparkleData::Bytes bytes = SparkleData::SampleAnimation();
    WriteToolkit(name, std::string(bytes.begin(), bytes.end()));
  }
  template <typename Body>
  static void OnOwnThread(Body body) {
    std::thread thread([&] {
      body();
      Tovi::ThreadContext::Destroy();
    });
    thread.join();
  }

  WindowTest::RecordingTarget target;
  WindowTest::RecordingTextures textures;
  R::NameRegistry names;
  float scale[2] = {1.0f, 1.0f};
  R::RenderEnvironment environment;
};

TEST_F(ToolkitSparkleFilesTest, TwoRenderersShareOneReadAndTheLastUnloadFreesIt) {
  WriteSample("fx.menu.spk");
  OnOwnThread([&] {
    const Utf8String name("fx.menu.spk");
    R::RenderSparkle first{environment};
    R::RenderSparkle second{environment};
    first.Load("fx.menu.spk");
    second.Load("fx.menu.spk");
    ASSERT_TRUE(first.HasFile());
    ASSERT_TRUE(second.HasFile());
    EXPECT_EQ(first.GetFramePeriod(), 33u);
    EXPECT_EQ(first.GetAtlasName(), Utf8String("fx.win32.gtex"));
    EXPECT_EQ(FileDataCache::GetUsers(name), 2u);
    first.Unload();
    EXPECT_EQ(FileDataCache::GetUsers(name), 1u);
    second.Unload();
    EXPECT_EQ(FileDataCache::GetUsers(name), 0u);
  });
}

TEST_F(ToolkitSparkleFilesTest, FilesThatCannotBePlayedKeepNoUse) {
  WriteToolkit("broken.spk", "too short");
  WriteToolkit("empty.spk", "");
  OnOwnThread([&] {
    for (const char* name : {"missing.spk", "broken.spk", "empty.spk", "..\\..\\outside.spk"}) {
      SCOPED_TRACE(name);
      R::RenderSparkle sparkle{environment};
      sparkle.Load(name);
      EXPECT_FALSE(sparkle.HasFile());
      EXPECT_EQ(FileDataCache::GetUsers(Utf8String(name)), 0u);
    }
  });
}

TEST_F(ToolkitSparkleFilesTest, ANewThreadGetsItsOwnToolkitContext) {
  WriteSample("fx.a.spk");
  OnOwnThread([&] {
    ASSERT_EQ(Tovi::ThreadContext::Get(), nullptr);
    R::RenderSparkle sparkle{environment};
    sparkle.Load("fx.a.spk");
    EXPECT_TRUE(sparkle.HasFile());
    EXPECT_NE(Tovi::ThreadContext::Get(), nullptr);
  });
}

}  // namespace Application::Scene::Actor::Window::toolkit_sparkle_files_test
