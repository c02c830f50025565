// The sample cuts' direction clips as the cut runtime reads them back from
// the built files: each cut's shadow set-up first in its loading block (on
// for the meadow and the hall, off for the market and the camp) and the
// hall's black fade, timed so that the scene block ends black.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleCutDirection.h"
#include "tools/SampleData/SampleCuts.h"

namespace SampleData {
namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

struct DirectionDataRelease {
  void operator()(Sch::CutSceneResourceData* data) const { Sch::CutSceneResourceData::Release(data); }
};

struct DirectionClip {
  std::string className;
  std::uint8_t version = 0;
  std::int32_t start = 0;
  std::uint8_t actor = 0;
  std::vector<std::uint8_t> record;  // after the 16-byte header
  template <class T>
  T At(std::size_t offset) const {  // a record offset counted from the header's start
    T value{};
    const std::size_t at = offset - Sch::CutData::kClipHeaderSize;
    if (at + sizeof(T) <= record.size()) std::memcpy(&value, record.data() + at, sizeof(T));
    return value;
  }
};

std::vector<std::vector<DirectionClip>> DirectionBlocksOf(const std::vector<std::uint8_t>& file,
                                                          std::int64_t blocks) {
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  EXPECT_TRUE(factory.Create(&made, Sch::kTypeCutScene, "cut", file.data(),
                             static_cast<std::uint32_t>(file.size()), nullptr));
  YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node(
      dynamic_cast<Sch::CutDataResourceNode*>(made));
  if (node.Get() == nullptr || !node->Bind()) {
    ADD_FAILURE() << "the cut runtime refuses the cut";
    return {};
  }
  std::unique_ptr<Sch::CutSceneResourceData, DirectionDataRelease> data(node->BuildRuntimeData());
  if (data == nullptr) {
    ADD_FAILURE() << "no runtime view";
    return {};
  }
  std::vector<std::vector<DirectionClip>> out;
  for (std::int64_t b = 0; b < blocks; ++b) {
    const Sch::Block* block = data->GetBlocks()->Get(b);
    std::vector<DirectionClip> clips;
    const std::uint8_t* record = block->GetClipRecords();
    for (std::uint32_t i = 0; i < block->GetClipCount(); ++i) {
      std::uint16_t size = 0;
      std::memcpy(&size, record, sizeof size);
      DirectionClip clip;
      const std::uint8_t type = record[Sch::CutData::kClipClassOffset];
      clip.className = data->GetClipTypeName(type);
      clip.version = data->GetClipType(type)->attribute;
      clip.actor = record[3];
      std::memcpy(&clip.start, record + 4, sizeof clip.start);
      clip.record.assign(record + Sch::CutData::kClipHeaderSize, record + size);
      clips.push_back(clip);
      record += size;
    }
    out.push_back(std::move(clips));
  }
  return out;
}

TEST(SampleCutDirection, EachCutSetsItsShadowsFirstAndTheHallEndsBlack) {
  constexpr auto kTicksPerSecond = static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  constexpr std::uint32_t kLoading = 1;
  struct Case {
    const char* cut;
    bool shadows;
    bool blackFade;
    int splits;
  };
  // The meadow's one map reaches its subject about 137 m away; the hall
  // splits its 30 m aisle in two.
  const Case cases[] = {{"man0l000", true, false, 1},
                        {"man0l010", false, false, 0},
                        {"man0l020", false, false, 0},
                        {"man0l030", true, true, 2}};
  // The full profile's scene block and the smoke one's.
  for (const std::uint32_t seconds : {10u, 4u}) {
    const std::uint32_t sceneTicks = seconds * kTicksPerSecond;
    for (std::size_t cut = 0; cut < std::size(cases); ++cut) {
      const Case& c = cases[cut];
      SCOPED_TRACE(std::string(c.cut) + ", " + std::to_string(seconds) + " s");
      ASSERT_STREQ(kCutShots[cut].cut, c.cut);
      const auto blocks = DirectionBlocksOf(MakeMapCut(kCutShots[cut], kLoading, sceneTicks), 2);
      ASSERT_EQ(blocks.size(), 2u);
      // The shadow clip leads the loading block, on the cut's common actor.
      ASSERT_FALSE(blocks[0].empty());
      const DirectionClip& shadow = blocks[0].front();
      EXPECT_EQ(shadow.className, "ShadowClip");
      EXPECT_EQ(shadow.version, 0);
      EXPECT_EQ(shadow.start, 0);
      EXPECT_EQ(shadow.actor, 0);
      EXPECT_EQ(shadow.record.size(), 64u - 16u);
      // Flag word at 20: bit 0 the enable switch, bit 3 the second switch,
      // nothing keyed (bit 1); with shadows, bits 9 to 11 take the splits'
      // far distances from 24, 28 and 32.
      EXPECT_EQ(shadow.At<std::uint32_t>(20), c.shadows ? 0xE09u : 0x0u);
      if (c.shadows) {
        // The look's length in double precision: the distance from the eye to
        // what the shot looks at, which the last split reaches; the splits
        // before it share it evenly and the rest are 0.
        const float* look = kCutShots[cut].look;
        const double reach =
            std::sqrt(double(look[0]) * look[0] + double(look[1]) * look[1] + double(look[2]) * look[2]);
        for (int i = 0; i < 3; ++i) {
          const double expected = i < c.splits ? reach * (i + 1) / c.splits : 0.0;
          EXPECT_NEAR(shadow.At<float>(24 + 4 * i), expected, 1e-4 * reach) << i;
        }
      }
      EXPECT_EQ(shadow.At<std::int32_t>(16), static_cast<std::int32_t>(kLoading));
      int shadowClips = 0;
      for (const auto& block : blocks)
        for (const DirectionClip& clip : block) shadowClips += clip.className == "ShadowClip" ? 1 : 0;
      EXPECT_EQ(shadowClips, 1);
      // The black fade.
      const DirectionClip* fade = nullptr;
      for (const DirectionClip& clip : blocks[1])
        if (clip.className == "TalmereBlackFadeClip") fade = &clip;
      EXPECT_EQ(CutDirectionOf(cut).blackFade, c.blackFade);
      if (!c.blackFade) {
        EXPECT_EQ(fade, nullptr);
        continue;
      }
      ASSERT_NE(fade, nullptr);
      EXPECT_EQ(fade->At<std::int32_t>(20), 0) << "target: opaque black";
      const auto frames = fade->At<std::int32_t>(24);
      EXPECT_EQ(frames, 30);
      // Black from the fade's end to the block's end: half a second.
      const double fadeEnd = double(fade->start) + double(frames) * double(kTicksPerSecond) / 30.0;
      EXPECT_NEAR((double(sceneTicks) - fadeEnd) / kTicksPerSecond, 0.5, 1e-9);
      EXPECT_GT(fade->start, 0);
    }
  }
}

// The camp's gust: one wind-parameter clip over its scene block naming the
// camp environment's wind parameter, calm, then the gust for a second and a
// half from a third of the block on, then calm to the end; no other cut has
// one. The keys are read back from the record as the clip reads them.
TEST(SampleCutDirection, OnlyTheCampBlowsAGustThroughItsWindClip) {
  constexpr auto kTicksPerSecond = static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  constexpr double kFramesPerSecond = 30.0;
  for (const std::uint32_t seconds : {10u, 4u}) {
    const std::uint32_t sceneTicks = seconds * kTicksPerSecond;
    for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
      SCOPED_TRACE(std::string(kCutShots[cut].cut) + ", " + std::to_string(seconds) + " s");
      const bool camp = std::string(kCutShots[cut].cut) == "man0l020";
      const auto blocks = DirectionBlocksOf(MakeMapCut(kCutShots[cut], 1, sceneTicks), 2);
      ASSERT_EQ(blocks.size(), 2u);
      std::vector<const DirectionClip*> winds;
      for (const auto& block : blocks)
        for (const DirectionClip& clip : block)
          if (clip.className == "WindParamClip") winds.push_back(&clip);
      if (!camp) {
        EXPECT_TRUE(winds.empty());
        EXPECT_EQ(CutGustOf(cut, sceneTicks).start, -1);
        continue;
      }
      ASSERT_EQ(winds.size(), 1u);
      bool inScene = false;
      for (const DirectionClip& clip : blocks[1]) inScene = inScene || &clip == winds[0];
      EXPECT_TRUE(inScene) << "the clip runs in the scene block";
      const DirectionClip& wind = *winds[0];
      EXPECT_EQ(wind.start, 0);
      EXPECT_EQ(wind.actor, 0);
      EXPECT_EQ(wind.At<std::int32_t>(20), static_cast<std::int32_t>(sceneTicks)) << "to the block's end";
      // The target name, the key count and the keys (frame, source name).
      const auto text = [&](std::size_t offset) {
        std::string out;
        for (std::size_t at = offset - 16; at < wind.record.size() && wind.record[at] != 0; ++at)
          out += static_cast<char>(wind.record[at]);
        return out;
      };
      const std::string target = text(24);
      EXPECT_EQ(target, "wind_calm_def");
      std::size_t at = 25 + target.size();
      const auto count = wind.At<std::int32_t>(at);
      at += 4;
      std::vector<std::pair<std::int32_t, std::string>> keys;
      for (std::int32_t k = 0; k < count; ++k) {
        const auto frame = wind.At<std::int32_t>(at);
        const std::string name = text(at + 4);
        keys.emplace_back(frame, name);
        at += 4 + name.size() + 1;
      }
      const GustSpan gust = CutGustOf(cut, sceneTicks);
      const std::vector<std::pair<std::int32_t, std::string>> expected = {{0, "wind_calm"},
                                                                          {gust.start - 1, "wind_calm"},
                                                                          {gust.start, "wind_gust"},
                                                                          {gust.end - 1, "wind_gust"},
                                                                          {gust.end, "wind_calm"}};
      EXPECT_EQ(keys, expected);
      // A second or two of gust, starting a third of the way in and over
      // before the block ends.
      const double gustSeconds = (gust.end - gust.start) / kFramesPerSecond;
      EXPECT_GE(gustSeconds, 1.0);
      EXPECT_LE(gustSeconds, 2.0);
      EXPECT_NEAR(gust.start / kFramesPerSecond / seconds, 0.35, 0.01);
      EXPECT_LT(gust.end / kFramesPerSecond, seconds);
    }
  }
}

}  // namespace
}  // namespace SampleData
