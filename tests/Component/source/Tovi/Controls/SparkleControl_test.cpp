#include "Component/source/Tovi/Controls/SparkleControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Utility/FileDataCache.h"
#include "tests/Component/source/Tovi/NullToviHost.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace Tovi::Controls::sparkle_control_test {

using Utility::FileDataCache;
using Yorb::Misc::Utf8String;

// Every sparkle call the host's drawing context received, as text.
class RecordingSparkleRoot final : public DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Media::Matrix&) override {}
  void SetOffset(const Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const RectTemplate<float>&) override {}
  void SetBounds(const RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
  void SetSparkleSource(std::string_view name) override { calls.push_back("source " + std::string(name)); }
  void SetSparkleSequence(std::string_view name) override {
    calls.push_back("sequence " + std::string(name));
  }
  void SetSparklePlay(bool play) override { calls.push_back(play ? "play 1" : "play 0"); }
  void SetSparkleBlend(std::int32_t blend) override { calls.push_back("blend " + std::to_string(blend)); }

  std::vector<std::string> calls;
};

// Hands out the drawing context the test names next; the test owns it and
// keeps it alive past the control.
class SparkleHost final : public Test::NullToviHost {
 public:
  DrawingContext* CreateDrawingContext(InputElement*) override { return std::exchange(next, nullptr); }
  DrawingContext* next = nullptr;
};

// A sparkle file of `size` bytes whose header holds the width and height.
std::string SparkleHeader(std::uint16_t width, std::uint16_t height, std::size_t size = 20) {
  std::string bytes(size, '\0');
  const std::uint8_t fields[] = {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                 static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  for (std::size_t i = 0; i < 4 && SparkleControl::kWidthOffset + i < size; ++i) {
    bytes[SparkleControl::kWidthOffset + i] = static_cast<char>(fields[i]);
  }
  return bytes;
}

class ScaledSparkle final : public SparkleControl {
 public:
  float GetLayoutScale() const override { return 2.0f; }
};

class SparkleControlTest : public Utility::ToolkitFileTest {
 protected:
  // The host makes `root` the control's drawing context, as it does when the
  // control is first drawn.
  void Attach(SparkleControl& control, RecordingSparkleRoot& root) {
    host_.next = &root;
    ASSERT_EQ(control.GetDrawingContext(), &root);
  }

  void SetUp() override {
    ToolkitFileTest::SetUp();
    InstallThreadContext();
  }
  void TearDown() override {
    InstallThreadContext().GetMeasureQueue().clear();
    InstallThreadContext().GetArrangeQueue().clear();
    FileDataCache::Destroy();
    ToolkitFileTest::TearDown();
  }
  // No skin sizes: the sizes are the file's own.
  static Size Desired(SparkleControl& control) {
    control.SetSkinSize(Size{});
    control.Measure(Size{1000.0f, 1000.0f});
    return control.GetDesiredSize();
  }

  SparkleHost host_;
};

struct SizeCase {
  const char* name;
  std::string bytes;  // empty: no file written
  bool written;
  float width;
  float height;
};

TEST_F(SparkleControlTest, TakesItsSizeFromTheHeaderOnlyWhenTheHeaderIsWhole) {
  const SizeCase cases[] = {
      {"whole header", SparkleHeader(64, 32), true, 64.0f, 32.0f},
      {"header only", SparkleHeader(300, 2, SparkleControl::kHeaderBytes), true, 300.0f, 2.0f},
      {"cut in the height", SparkleHeader(64, 32, 11), true, 0.0f, 0.0f},
      {"empty file", "", true, 0.0f, 0.0f},
      {"missing file", "", false, 0.0f, 0.0f},
  };
  int index = 0;
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "case" + std::to_string(index++) + ".spk";
    if (c.written) {
      WriteToolkit(name, c.bytes);
    }
    RecordingSparkleRoot root;
    SparkleControl control;
    Attach(control, root);
    root.calls.clear();
    control.SetSource(Utf8String(name.c_str()));
    const Size desired = Desired(control);
    EXPECT_FLOAT_EQ(desired.width, c.width);
    EXPECT_FLOAT_EQ(desired.height, c.height);
    const bool loaded = c.width > 0.0f;
    EXPECT_EQ(root.calls, loaded ? std::vector<std::string>{"source " + name} : std::vector<std::string>{});
    EXPECT_EQ(FileDataCache::GetUsers(Utf8String(name.c_str())), loaded ? 1u : 0u);
  }
}

TEST_F(SparkleControlTest, TwoControlsShareOneReadAndGiveItBackWhenInitialised) {
  WriteToolkit("fx.spk", SparkleHeader(64, 32));
  const Utf8String name("fx.spk");
  SparkleControl first;
  SparkleControl second;
  first.SetValueFromString("Source", name, Local);
  // A file changed after the first read is not read again while held.
  WriteToolkit("fx.spk", SparkleHeader(8, 8));
  second.SetValueFromString("source", name, Local);
  EXPECT_FLOAT_EQ(Desired(second).width, 64.0f);
  EXPECT_EQ(FileDataCache::GetUsers(name), 2u);

  first.OnInitialized();
  EXPECT_TRUE(first.GetHeldFileName().IsEmpty());
  EXPECT_EQ(FileDataCache::GetUsers(name), 1u);
  second.OnInitialized();
  EXPECT_EQ(FileDataCache::GetUsers(name), 0u);
  // The size stays: only the bytes went back.
  EXPECT_FLOAT_EQ(Desired(first).height, 32.0f);
  EXPECT_EQ(first.GetCurrentSource(), name);
}

TEST_F(SparkleControlTest, AnEmptySourceClearsTheSizeAndStopsTheHost) {
  WriteToolkit("fx.spk", SparkleHeader(64, 32));
  RecordingSparkleRoot root;
  SparkleControl control;
  Attach(control, root);
  control.SetSource(Utf8String("fx.spk"));
  control.SetSource(Utf8String());
  EXPECT_EQ(Desired(control).width, 0.0f);
  EXPECT_EQ(Desired(control).height, 0.0f);
  EXPECT_EQ(root.calls, (std::vector<std::string>{"play 1", "source fx.spk", "source "}));
  EXPECT_EQ(FileDataCache::GetUsers(Utf8String("fx.spk")), 0u);
}

TEST_F(SparkleControlTest, AMissingFileAfterAGoodOneStopsTheHostOnce) {
  WriteToolkit("fx.spk", SparkleHeader(64, 32));
  RecordingSparkleRoot root;
  SparkleControl control;
  Attach(control, root);
  control.SetSource(Utf8String("fx.spk"));
  root.calls.clear();
  control.SetSource(Utf8String("gone.spk"));
  control.SetSource(Utf8String("also-gone.spk"));
  EXPECT_EQ(root.calls, std::vector<std::string>{"source "});
  EXPECT_EQ(Desired(control).width, 0.0f);
}

TEST_F(SparkleControlTest, WhatWasSetBeforeTheHostAttachedReachesItThen) {
  WriteToolkit("fx.spk", SparkleHeader(64, 32));
  // The host's objects outlive the controls they draw.
  RecordingSparkleRoot freshRoot;
  RecordingSparkleRoot root;
  SparkleControl fresh;
  Attach(fresh, freshRoot);
  // "Play" is written at construction; "Blend" never was.
  EXPECT_EQ(freshRoot.calls, std::vector<std::string>{"play 1"});
  EXPECT_TRUE(fresh.GetPlay());

  SparkleControl control;
  control.SetSource(Utf8String("fx.spk"));
  control.SetSequence(Utf8String("loop"));
  control.SetPlay(false);
  control.SetBlend(7);
  Attach(control, root);
  EXPECT_EQ(root.calls, (std::vector<std::string>{"source fx.spk", "sequence loop", "play 0", "blend 7"}));

  root.calls.clear();
  control.SetSequence(Utf8String("end"));
  control.SetValueFromString("Play", Utf8String("True"), Local);
  control.SetValueFromString("Blend", Utf8String("3"), Local);
  EXPECT_EQ(root.calls, (std::vector<std::string>{"sequence end", "play 1", "blend 3"}));
  Utf8String text;
  ASSERT_TRUE(control.GetValueAsString("Blend", text));
  EXPECT_STREQ(text.GetBuffer(), "3");
}

TEST_F(SparkleControlTest, SizesByTheContentScaleWhateverItIsArrangedIn) {
  WriteToolkit("fx.spk", SparkleHeader(64, 32));
  ScaledSparkle control;
  control.SetSource(Utf8String("fx.spk"));
  const Size desired = Desired(control);
  EXPECT_FLOAT_EQ(desired.width, 128.0f);
  EXPECT_FLOAT_EQ(desired.height, 64.0f);
  EXPECT_FLOAT_EQ(control.ArrangeOverride(Size{10.0f, 500.0f}).width, 128.0f);
  EXPECT_FLOAT_EQ(control.ArrangeOverride(Size{10.0f, 500.0f}).height, 64.0f);
}

TEST_F(SparkleControlTest, DestructionGivesTheBytesBackAndStopsTheHost) {
  WriteToolkit("fx.spk", SparkleHeader(64, 32));
  RecordingSparkleRoot root;
  {
    SparkleControl control;
    Attach(control, root);
    control.SetSource(Utf8String("fx.spk"));
    EXPECT_EQ(control.GetTypeName(), "SparkleControl");
    root.calls.clear();
  }
  EXPECT_EQ(root.calls, std::vector<std::string>{"source "});
  EXPECT_EQ(FileDataCache::GetUsers(Utf8String("fx.spk")), 0u);
}

}  // namespace Tovi::Controls::sparkle_control_test
