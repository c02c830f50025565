#include "src/Common/InitialConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Fw::Framework;

// The fields a case looks at, in one comparable record.
struct Options {
  std::uint32_t ulkaDebug, aspect, multiSample, msWidth, msHeight;
  float msAspect;
  std::uint32_t compWidth, compHeight;
  float compAspect;
  std::uint32_t sound;
  bool operator==(const Options&) const = default;
};

Options Read(const InitialConfiguration& c) {
  return {c.ulkaDebug,
          c.aspectSolution,
          c.multiSample,
          c.multiSampleSurfaceWidth,
          c.multiSampleSurfaceHeight,
          c.multiSampleSurfaceAspect,
          c.compositionSurfaceWidth,
          c.compositionSurfaceHeight,
          c.compositionSurfaceAspect,
          c.soundDriverActivation};
}

constexpr Options kDefaults{0, 1, 3, 1280, 720, 0.5625f, 1280, 720, 0.5625f, 1};

Options With(void (*change)(Options&)) {
  Options o = kDefaults;
  change(o);
  return o;
}

struct Case {
  const char* argument;
  Options expected;
};

TEST(InitialConfigurationTest, ParsesEachOptionByTheTable) {
  const Case cases[] = {
      {"-MultiSample=MSAA2X", With([](Options& o) { o.multiSample = 1; })},
      {"-multisamplemsaa4x", kDefaults},
      {"-MultiSample=None", With([](Options& o) { o.multiSample = 0; })},
      {"-MultiSample=MSAA8X", kDefaults},
      {"-MultiSampleSurfaceResolution=1600x900",
       With([](Options& o) { o.msWidth = 1600, o.msHeight = 900; })},
      {"-MultiSampleSurfaceResolution=16O0x900", kDefaults},
      {"-MultiSampleSurfaceResolution=x900", kDefaults},
      {"-MultiSampleSurfaceResolution=1920X1080",
       With([](Options& o) { o.msWidth = 1920, o.msHeight = 1080; })},
      {"-compositionsurfaceresolution640x480",
       With([](Options& o) { o.compWidth = 640, o.compHeight = 480; })},
      {"-CompositionSurfaceResolution=1024x576",
       With([](Options& o) { o.compWidth = 1024, o.compHeight = 576; })},
      {"-MultiSampleSurfaceAspect=4:3", With([](Options& o) { o.msAspect = 0.75f; })},
      {"-CompositionSurfaceAspect=4:3", With([](Options& o) { o.compAspect = 0.75f; })},
      {"-CompositionSurfaceAspect=21:9", kDefaults},
      {"-UlkaDebug=Enable", With([](Options& o) { o.ulkaDebug = 1; })},
      {"-ulkadebugENABLE", With([](Options& o) { o.ulkaDebug = 1; })},
      {"-UlkaDebug", kDefaults},
      {"-AspectSolution=FullScreen", With([](Options& o) { o.aspect = 0; })},
      {"-AspectSolution=PanScan", With([](Options& o) { o.aspect = 2; })},
      {"-AspectSolution=never", With([](Options& o) { o.aspect = 3; })},
      {"-AspectSolution=Stretch", kDefaults},
      {"-SoundDriverActivation=Inactivate", With([](Options& o) { o.sound = 0; })},
      {"MultiSample=MSAA2X", kDefaults},  // no dash
      {"-Unknown=1", kDefaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const char* arguments[] = {c.argument};
    std::unique_ptr<InitialConfiguration> configuration(new InitialConfiguration(1, arguments));
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(Read(*configuration), c.expected);
  }
}

TEST(InitialConfigurationTest, DefaultsWithoutArgumentsAndLaterArgumentsWin) {
  std::unique_ptr<InitialConfiguration> none(new InitialConfiguration(0, nullptr));
  EXPECT_EQ(Read(*none), kDefaults);
  EXPECT_EQ(none->graphicsSize0, 1024u);
  EXPECT_EQ(none->graphicsSize1, 512u);
  EXPECT_EQ(none->graphicsScale, 1.0f);
  EXPECT_EQ(none->deviceValue0, 0u);
  EXPECT_EQ(none->deviceValue1, 1u);
  EXPECT_EQ(none->soundConfiguration, nullptr);
  EXPECT_EQ(none->windowHandle, nullptr);

  const char* arguments[] = {"-MultiSample=MSAA2X", nullptr, "-MultiSample=None", "-UlkaDebug=Enable",
                             "-UlkaDebug=Disable"};
  std::unique_ptr<InitialConfiguration> several(new InitialConfiguration(5, arguments));
  EXPECT_EQ(several->multiSample, 0u);
  EXPECT_EQ(several->ulkaDebug, 0u);
}

TEST(InitialConfigurationTest, ProcessWideInstanceKeepsItsFirstArguments) {
  static const char* first[] = {"-AspectSolution=Never"};
  static const char* second[] = {"-AspectSolution=FullScreen"};
  InitialConfiguration* instance = GetInitialConfiguration(1, first);
  EXPECT_EQ(instance, GetInitialConfiguration(1, second));
  EXPECT_EQ(instance->aspectSolution, 3u);
  using YORB::Ulka::Engine::Memory::GetGlobalSpace;
  using YORB::Ulka::Engine::Memory::MemorySpace;
  EXPECT_EQ(MemorySpace::OwnerOf(instance), GetGlobalSpace());
}

TEST(OptionValueTest, KeyWithOptionalEquals) {
  EXPECT_STREQ(OptionValue("-Key=Value", "key"), "Value");
  EXPECT_STREQ(OptionValue("-KEYValue", "key"), "Value");
  EXPECT_STREQ(OptionValue("-Key==x", "Key"), "=x");
  EXPECT_STREQ(OptionValue("-Key", "Key"), "");
  EXPECT_EQ(OptionValue("Key=Value", "Key"), nullptr);
  EXPECT_EQ(OptionValue("-Ke", "Key"), nullptr);
  EXPECT_EQ(OptionValue(nullptr, "Key"), nullptr);
}

}  // namespace
