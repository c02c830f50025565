#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSparkle.h"
#include "Application/Scene/Actor/Window/Renderer/SparkleFile.h"
#include "Application/Scene/Actor/Window/Renderer/SparkleFileCache.h"
#include "Application/Scene/Actor/Window/Renderer/SparklePlayer.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tools/SparkleData/SparkleWriter.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace R = Application::Scene::Actor::Window::Renderer;
namespace S = Application::Scene::Actor::Window::Renderer::Sparkle;
using SparkleData::Bytes;
using SparkleData::Frame;
using SparkleData::PlaceValues;
using SparkleData::Region;
using SparkleData::Shape;
using SparkleData::ShapePart;
using SparkleData::SparkleWriter;
using SparkleData::Timeline;

// A writer whose object 1 is a 16 x 16 region and object 2 a shape of it.
struct Animation {
  Animation() {
    writer.Add(Timeline{});
    writer.Add(Region{32, 16, 16, 16});
    writer.Add(Shape{{ShapePart{1}}});
  }
  static constexpr std::uint16_t kShape = 2;
  Timeline& Root() { return std::get<Timeline>(writer.At(0)); }
  Bytes Build() const { return writer.Build(); }
  SparkleWriter writer;
};

std::optional<S::SparkleFile> OpenChecked(const Bytes& bytes) {
  std::string error;
  auto file = S::SparkleFile::Open(bytes, &error);
  EXPECT_TRUE(file.has_value()) << error;
  return file;
}

std::vector<std::int32_t> PresentObjects(const S::TimelineInstance& instance) {
  std::vector<std::int32_t> out;
  for (const S::DisplayNode& node : instance.Nodes()) out.push_back(node.present ? node.object : -1);
  return out;
}

TEST(SparklePlayerTest, LoopCountsPlayTheLoopAndAreForgottenAfterwards) {
  // [0][1][2: loop 3, go to 0 playing][3]: frames 0 to 2 three times (two
  // jumps), frame 3, then round again, where the go-to jumps afresh.
  Animation animation;
  animation.Root().frames.resize(4);
  for (Frame& frame : animation.Root().frames) frame.Place(0, Animation::kShape);
  animation.Root().frames[2].LoopCount(3).GoTo(0, true);
  const Bytes bytes = animation.Build();
  const auto file = OpenChecked(bytes);
  ASSERT_TRUE(file);
  S::TimelineInstance root(*file, 0);
  std::vector<std::int32_t> frames;
  for (int step = 0; step < 11; ++step) {
    root.Advance();
    frames.push_back(root.CurrentFrame());
  }
  EXPECT_EQ(frames, (std::vector<std::int32_t>{1, 2, 1, 2, 1, 2, 3, 0, 1, 2, 1}));
  EXPECT_EQ(root.LoopCounterCount(), 1u);
}

TEST(SparklePlayerTest, SkippedAndTrailingDepthsAreReset) {
  Animation animation;
  Timeline& root = animation.Root();
  root.depths = 5;
  root.frames.resize(2);
  for (std::uint16_t depth = 0; depth < 5; ++depth) root.frames[0].Place(depth, Animation::kShape);
  root.frames[1].Place(0, Animation::kShape).Place(2, Animation::kShape);
  const Bytes bytes = animation.Build();
  const auto file = OpenChecked(bytes);
  ASSERT_TRUE(file);
  S::TimelineInstance instance(*file, 0);
  instance.Advance();
  EXPECT_EQ(PresentObjects(instance), (std::vector<std::int32_t>{2, 2, 2, 2, 2}));
  instance.Advance();
  EXPECT_EQ(PresentObjects(instance), (std::vector<std::int32_t>{2, -1, 2, -1, -1}));
}

TEST(SparklePlayerTest, AStoppingGoToShowsItsTargetAtOnceAndStopsThere) {
  Animation animation;
  Timeline& root = animation.Root();
  root.depths = 2;
  root.frames.resize(3);
  root.frames[0].Place(0, Animation::kShape).GoTo(2, false);
  root.frames[1].Place(0, Animation::kShape);
  root.frames[2].Place(1, Animation::kShape);
  const Bytes bytes = animation.Build();
  const auto file = OpenChecked(bytes);
  ASSERT_TRUE(file);
  S::TimelineInstance instance(*file, 0);
  instance.Advance();
  EXPECT_TRUE(instance.IsStopped());
  EXPECT_EQ(instance.CurrentFrame(), 2);
  EXPECT_EQ(PresentObjects(instance), (std::vector<std::int32_t>{-1, 2}));
  instance.Advance();
  EXPECT_EQ(instance.CurrentFrame(), 2);
}

// The renderer over a memory file cache, a recording target and an
// injected clock.
class SparkleRendererTest : public ::testing::Test {
 protected:
  SparkleRendererTest() {
    environment.target = &target;
    environment.textures = &textures;
    environment.styleKeys = &names;
    environment.sparkleFiles = &files;
    environment.uiScale = scale;
    environment.sparkleClock = [this] { return now; };
  }
  void Draw() {
    R::RenderParameter parameter;
    parameter.colour = Cmd::SColor{1.0f, 1.0f, 1.0f, 0.5f};
    sparkle.Render(parameter);
  }
  std::int32_t Current() const { return sparkle.GetRoot()->CurrentFrame(); }

  RecordingTarget target;
  RecordingTextures textures;
  R::NameRegistry names;
  MemorySparkleFiles files;
  float scale[2] = {1.0f, 1.0f};
  std::uint64_t now = 1000;
  R::RenderEnvironment environment;
  R::RenderSparkle sparkle{environment};
};

TEST_F(SparkleRendererTest, TheWrittenSampleStepsEvery33MsWithLabelsLoopsAndDepthResets) {
  files.files["fx.menu.spk"] = SparkleData::SampleAnimation();
  sparkle.Load("fx.menu.spk");
  ASSERT_TRUE(sparkle.HasFile());
  EXPECT_EQ(sparkle.GetFramePeriod(), 33u);
  EXPECT_EQ(sparkle.GetAtlasName(), Yorb::Misc::Utf8String("ui/fx.win32.gtex"));
  EXPECT_EQ(textures.held["ui/fx.win32.gtex"], 1);

  // Frames 0 1 2 (loop count 2: one jump back to 1), 1 2 3, start again.
  const std::vector<std::int32_t> expected{1, 2, 2, 3, 0};
  std::vector<std::int32_t> seen;
  Draw();  // the first draw starts the clock and runs the first step
  seen.push_back(Current());
  for (int i = 0; i < 4; ++i) {
    now += 32;
    Draw();
    EXPECT_EQ(Current(), seen.back()) << "no step before 33 ms";
    now += 1;
    Draw();
    seen.push_back(Current());
  }
  EXPECT_EQ(seen, expected);
  // The last step showed frame 3: depth 1 (the nested timeline) is reset.
  EXPECT_EQ(PresentObjects(*sparkle.GetRoot()), (std::vector<std::int32_t>{2, -1}));

  sparkle.GotoLabel("end");
  EXPECT_EQ(Current(), 3);
  sparkle.GotoLabel("missing");
  EXPECT_EQ(Current(), 3);
  // The label restarted the clock: the next draw steps at once.
  now += 5;
  Draw();
  EXPECT_EQ(Current(), 0);

  sparkle.Unload();
  EXPECT_EQ(files.uses["fx.menu.spk"], 0);
  EXPECT_EQ(textures.held["ui/fx.win32.gtex"], 0);
  EXPECT_EQ(names.Size(), 0u);
}

TEST_F(SparkleRendererTest, DrawsEachPartWithItsTransformColourAndTheAtlas) {
  Animation animation;
  animation.Root().frames.resize(1);
  PlaceValues values;
  values.translate = std::array<std::int16_t, 2>{40, -20};
  values.colour = std::array<std::int16_t, 4>{1024, 512, 2048, 1024};
  animation.Root().frames[0].Place(0, Animation::kShape, values);
  files.files["glow"] = animation.Build();
  scale[0] = 2.0f;
  sparkle.Load("glow");
  sparkle.SetBlendMode(R::kAdditiveSparkleBlend);
  Draw();
  EXPECT_EQ(target.Take(),
            (std::vector<std::string>{"linear", "additive",
                                      // 2 pixels right, 1 up, then the UI scale of 2.
                                      "transform 2,2 t4,-2",
                                      "rect 0,0,16,16 src 32,16,16,16 c 1,0.5,1,0.5 tex", "alpha"}));
  textures.available = false;
  Draw();
  EXPECT_EQ(target.Take().at(3), "rect 0,0,16,16 src 32,16,16,16 c 1,0.5,1,0.5");
}

TEST_F(SparkleRendererTest, StoppingTheRootKeepsNestedTimelinesRunning) {
  Animation animation;
  Timeline nested;
  nested.frames.resize(3);
  for (Frame& frame : nested.frames) frame.Place(0, Animation::kShape);
  const auto child = static_cast<std::uint16_t>(animation.writer.Add(nested));
  animation.Root().frames.resize(2);
  for (Frame& frame : animation.Root().frames) frame.Place(0, child);
  files.files["nest"] = animation.Build();
  sparkle.Load("nest");
  Draw();
  sparkle.SetPlaying(false);
  const S::TimelineInstance& inner = *sparkle.GetRoot()->Nodes()[0].nested;
  const std::int32_t innerBefore = inner.CurrentFrame();
  now += 33;
  Draw();
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(inner.CurrentFrame(), (innerBefore + 1) % 3);
  sparkle.SetPlaying(true);
  now += 33;
  Draw();
  EXPECT_EQ(Current(), 0);
}

TEST_F(SparkleRendererTest, CatchUpAfterAStallIsBoundedOnA64BitClock) {
  Animation animation;
  animation.Root().frames.resize(1000);
  for (Frame& frame : animation.Root().frames) frame.Place(0, Animation::kShape);
  files.files["long"] = animation.Build();
  // Past 2^32 ms (49.7 days), where a 32-bit millisecond timer wraps.
  now = (std::uint64_t{1} << 32) - 40;
  sparkle.Load("long");
  Draw();
  EXPECT_EQ(Current(), 1);
  now += 66;
  Draw();
  EXPECT_EQ(Current(), 3);
  // Ten seconds without a draw: at most the bounded number of steps, then
  // the clock starts again from now.
  now += 10000;
  Draw();
  EXPECT_EQ(Current(), 3 + static_cast<std::int32_t>(R::kMaxSparkleCatchUpSteps));
  now += 32;
  Draw();
  EXPECT_EQ(Current(), 3 + static_cast<std::int32_t>(R::kMaxSparkleCatchUpSteps));
  now += 1;
  Draw();
  EXPECT_EQ(Current(), 4 + static_cast<std::int32_t>(R::kMaxSparkleCatchUpSteps));
}

TEST_F(SparkleRendererTest, AnUnavailableOrRefusedFileDrawsNothingAndHoldsNothing) {
  Animation animation;
  animation.Root().frames.resize(1);
  animation.Root().frames[0].Place(3, Animation::kShape);  // one depth only
  files.files["bad"] = animation.Build();
  for (const char* name : {"", "absent", "bad"}) {
    sparkle.Load(name);
    EXPECT_FALSE(sparkle.HasFile()) << name;
    Draw();
    EXPECT_TRUE(target.Take().empty()) << name;
  }
  EXPECT_EQ(files.uses["bad"], 0);
  EXPECT_TRUE(sparkle.GetAtlasName().IsEmpty());
}

// Files outside the format, each refused when opened.
TEST(SparkleFileTest, DataOutsideTheFormatIsRefused) {
  struct Case {
    const char* name;
    std::function<void(Animation&)> damage;
  };
  const auto oneFrame = [](Animation& a) {
    a.Root().frames.resize(1);
    return std::ref(a.Root().frames[0]);
  };
  const std::vector<Case> cases = {
      {"no frame rate",
       [](Animation& a) {
         a.writer.framesPerSecond = 0;
         a.Root().frames.resize(1);
       }},
      {"frame rate making a 0 ms period",
       [](Animation& a) {
         a.writer.framesPerSecond = 1001;
         a.Root().frames.resize(1);
       }},
      {"root of no frames", [](Animation&) {}},
      {"depth beyond the depths", [&](Animation& a) { oneFrame(a).get().Place(1, Animation::kShape); }},
      {"object beyond the table", [&](Animation& a) { oneFrame(a).get().Place(0, 3); }},
      {"go-to beyond the frames", [&](Animation& a) { oneFrame(a).get().GoTo(1, true); }},
      {"stopping go-to to its own frame", [&](Animation& a) { oneFrame(a).get().GoTo(0, false); }},
      {"playing go-to to its own frame", [&](Animation& a) { oneFrame(a).get().GoTo(0, true); }},
      {"loop count of 0 then a go-to to its own frame",
       [&](Animation& a) { oneFrame(a).get().LoopCount(0).GoTo(0, true); }},
      {"a loop count does not hold a stopping go-to",
       [&](Animation& a) { oneFrame(a).get().LoopCount(3).GoTo(0, false); }},
      {"go-tos that lead round to the first",
       [](Animation& a) {
         a.Root().frames.resize(3);
         a.Root().frames[0].GoTo(2, true);
         a.Root().frames[2].GoTo(1, true);
         a.Root().frames[1].GoTo(0, true);
       }},
      {"a timeline that places itself", [&](Animation& a) { oneFrame(a).get().Place(0, 0); }},
      {"command shorter than its header",
       [&](Animation& a) {
         oneFrame(a).get().Raw({4, 0, 0, 0});
       }},
      {"command shorter than its values",
       [&](Animation& a) {
         oneFrame(a).get().Raw({10, 0, 0x0F, 0, 0, 0, 2, 0, 0, 0});
       }},
      {"go-to without its keep-playing word",
       [&](Animation& a) {
         oneFrame(a).get().Raw({8, 0, 0x80, 0, 2, 0, 0, 0});
       }},
      {"command running past the file",
       [&](Animation& a) {
         oneFrame(a).get().Raw({0xFF, 0x7F, 0x80, 0, 0, 0, 0, 0});
       }},
      {"label beyond the frames",
       [](Animation& a) {
         a.Root().frames.resize(1);
         a.Root().labels = {{1, "far"}};
       }},
      {"shape of a region past the table",
       [](Animation& a) {
         std::get<Shape>(a.writer.At(2)).parts[0].region = 9;
         a.Root().frames.resize(1);
         a.Root().frames[0].Place(0, Animation::kShape);
       }},
  };
  for (const Case& c : cases) {
    Animation animation;
    c.damage(animation);
    const Bytes bytes = animation.Build();
    std::string error;
    EXPECT_FALSE(S::SparkleFile::Open(bytes, &error).has_value()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(SparkleFileTest, CountedLoopsToTheSameFrameAreAcceptedAndEveryTruncationIsRefused) {
  Animation animation;
  animation.Root().frames.resize(2);
  animation.Root().frames[0].Place(0, Animation::kShape).LoopCount(4).GoTo(0, true);
  animation.Root().frames[1].GoTo(0, true);
  const Bytes bytes = animation.Build();
  const auto file = OpenChecked(bytes);
  ASSERT_TRUE(file);
  S::TimelineInstance instance(*file, 0);
  instance.Advance();
  EXPECT_EQ(instance.CurrentFrame(), 1);

  const Bytes sample = SparkleData::SampleAnimation();
  ASSERT_TRUE(S::SparkleFile::Open(sample));
  for (std::size_t size = 0; size < sample.size(); ++size) {
    // The last byte belongs to the nested timeline's last command.
    const Bytes cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(S::SparkleFile::Open(cut).has_value()) << size;
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::WindowTest
