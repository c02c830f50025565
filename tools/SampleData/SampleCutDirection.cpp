#include "tools/SampleData/SampleCutDirection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tools/CutData/DirectionClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"
#include "tools/MapData/SampleWind.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"

namespace SampleData {

namespace {

// The meadow, the market, the camp, the hall.
// The meadow's one map reaches its far subject; the hall splits its aisle
// in two, the near map finer.
constexpr CutDirection kDirections[] = {
    {true, false, 1, false},
    {false, false, 0, false},
    {false, false, 0, true},
    {true, true, 2, false},
};
constexpr auto kTicksPerRecordFrame =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerRecordFrame);

}  // namespace

CutDirection CutDirectionOf(std::size_t cut) {
  return cut < std::size(kDirections) ? kDirections[cut] : CutDirection{};
}

std::array<float, kShadowSplitDistances> ShadowSplitDistances(std::size_t cut) {
  std::array<float, kShadowSplitDistances> distances{};
  const CutDirection direction = CutDirectionOf(cut);
  if (!direction.shadows || direction.shadowSplits <= 0 || cut >= std::size(kCutShots)) return distances;
  const float* look = kCutShots[cut].look;
  const float reach = std::sqrt(look[0] * look[0] + look[1] * look[1] + look[2] * look[2]);
  const int splits = std::min(direction.shadowSplits, kShadowSplitDistances);
  for (int i = 0; i < splits; ++i)
    distances[static_cast<std::size_t>(i)] = reach * static_cast<float>(i + 1) / static_cast<float>(splits);
  return distances;
}

std::int32_t BlackFadeStart(std::size_t cut, std::uint32_t sceneTicks) {
  if (!CutDirectionOf(cut).blackFade) return -1;
  const std::int64_t start = static_cast<std::int64_t>(sceneTicks) -
                             static_cast<std::int64_t>(kBlackFadeLeadFrames) * kTicksPerRecordFrame;
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, start));
}

GustSpan CutGustOf(std::size_t cut, std::uint32_t sceneTicks) {
  if (!CutDirectionOf(cut).gust) return {};
  const std::int32_t blockFrames = static_cast<std::int32_t>(sceneTicks / kTicksPerRecordFrame);
  const auto start = static_cast<std::int32_t>(kGustStartShare * blockFrames);
  const std::int32_t end = std::min(start + kGustFrames, blockFrames - 1);
  if (start < 1 || end <= start) return {};
  return {start, end};
}

bool AddCutDirectionClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t setupBlock,
                          std::size_t sceneBlock, std::uint8_t actor) {
  if (cut >= std::size(kDirections) || setupBlock >= writer.blocks.size() ||
      sceneBlock >= writer.blocks.size())
    return false;
  const CutDirection direction = kDirections[cut];
  CutDataFiles::Block& setup = writer.blocks[setupBlock];
  CutDataFiles::Block& scene = writer.blocks[sceneBlock];

  // The shadow settings outlast their cut, so every cut says whether it has
  // shadows: on, both switches set and the rest of the settings as they are;
  // off, both cleared. Its start is the loading block's: the cut before may
  // have left them on.
  CutDataFiles::Clip shadow;
  shadow.clipClass = CutClipClass(writer, kShadowClipName, kShadowClipVersion);
  shadow.actor = actor;
  shadow.start = 0;
  std::uint32_t flags = direction.shadows ? (kShadowEnableBit | kShadowSecondSwitchBit) : 0u;
  // A cut with shadows also says how far its splits reach (all three
  // distances, so none is left from the cut before).
  std::vector<std::pair<unsigned, float>> values;
  if (direction.shadows) {
    const std::array<float, kShadowSplitDistances> distances = ShadowSplitDistances(cut);
    for (int i = 0; i < kShadowSplitDistances; ++i) {
      const unsigned bit = kShadowSplitDistanceBit + static_cast<unsigned>(i);
      flags |= 1u << bit;
      values.emplace_back(bit, distances[static_cast<std::size_t>(i)]);
    }
  }
  shadow.record = CutDataFiles::LibraryClips::ShadowRecord(
      kShadowClipVersion, static_cast<std::int32_t>(setup.length), flags, values);
  // First: the scheduler enters no clip after one that holds the schedule.
  setup.clips.insert(setup.clips.begin(), shadow);

  if (direction.blackFade) {
    CutDataFiles::Clip fade;
    fade.clipClass = CutClipClass(writer, kBlackFadeClipName, kBlackFadeClipVersion);
    fade.actor = actor;
    fade.start = BlackFadeStart(cut, scene.length);
    fade.record = CutDataFiles::BlackFadeRecord(kFadeToBlack, kBlackFadeFrames);
    InsertClipByStart(scene.clips, fade);
  }

  if (const GustSpan gust = CutGustOf(cut, scene.length); gust.start >= 0) {
    namespace MD = Tools::MapData;
    CutDataFiles::Clip wind;
    wind.clipClass = CutClipClass(writer, kWindParamClipName, kWindParamClipVersion);
    wind.actor = actor;
    wind.start = 0;
    const std::string calm = MD::kCampCalmWind.instance, blowing = MD::kCampGustWind.instance;
    wind.record = CutDataFiles::LibraryClips::WindParamRecord(static_cast<std::int32_t>(scene.length),
                                                              MD::WindObjectName(MD::kCampCalmWind),
                                                              {{0, calm},
                                                               {gust.start - 1, calm},
                                                               {gust.start, blowing},
                                                               {gust.end - 1, blowing},
                                                               {gust.end, calm}});
    InsertClipByStart(scene.clips, wind);
  }
  return true;
}

}  // namespace SampleData
