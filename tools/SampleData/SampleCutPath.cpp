#include "tools/SampleData/SampleCutPath.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/DirectionClipRecords.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData {

namespace {

// The character's movement table: the record's kind is the movement index
// less one (index 1 walks, 2 runs).
constexpr std::uint16_t kWalkKind = 0;
constexpr std::uint16_t kRunKind = 1;
// The set-pos record's keep flag: no physics settle (the character has not
// been carried off; its cape swings on).
constexpr std::uint8_t kKeepWithoutSettling = 1;

}  // namespace

std::array<float, 3> CutPathPointAt(std::size_t cut, std::uint32_t sceneTicks, float distance) {
  const CutCharacterPath path = CutCharacterPathOf(cut, sceneTicks);
  const float share = path.length > 0.0f ? std::clamp(distance / path.length, 0.0f, 1.0f) : 1.0f;
  const float x = path.start[0] + share * (path.end[0] - path.start[0]);
  const float z = path.start[2] + share * (path.end[2] - path.start[2]);
  return {x, SceneKit::GroundHeight(static_cast<int>(cut), x, z), z};
}

std::vector<CutMoveLeg> CutMoveLegsOf(std::size_t cut, std::uint32_t sceneTicks) {
  std::vector<CutMoveLeg> legs;
  if (cut >= std::size(kCutShots)) return legs;
  const float seconds = static_cast<float>(sceneTicks) / static_cast<float>(kCutTicksPerSecond);
  float along = 0.0f;
  for (const CutActSpan& span : CutActsOf(cut)) {
    if (!span.moving) continue;
    CutMoveLeg leg;
    leg.running = span.motion == SceneKit::CharaMotion::kRun;
    leg.speed = leg.running ? kRunSpeed : kWalkSpeed;
    leg.startTicks = static_cast<std::int32_t>(std::lround(span.from * static_cast<float>(sceneTicks)));
    leg.endTicks = static_cast<std::int32_t>(std::lround(span.to * static_cast<float>(sceneTicks)));
    leg.from = along;
    along += leg.speed * (span.to - span.from) * seconds;
    leg.to = along;
    if (!(leg.to > leg.from)) continue;  // a block without ticks walks nothing
    const auto steps = static_cast<int>(std::max(1.0f, std::ceil((leg.to - leg.from) / kCutTraceSpacing)));
    for (int i = 0; i <= steps; ++i) {
      const float at = leg.from + (leg.to - leg.from) * static_cast<float>(i) / static_cast<float>(steps);
      leg.points.push_back(CutPathPointAt(cut, sceneTicks, at));
    }
    legs.push_back(std::move(leg));
  }
  return legs;
}

bool AddCutPathClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t sceneBlock,
                     std::uint32_t sceneTicks) {
  if (cut >= std::size(kCutShots) || sceneBlock >= writer.blocks.size()) return false;
  const auto proxy = std::find_if(writer.actors.begin(), writer.actors.end(),
                                  [](const CutDataFiles::Actor& a) { return a.name == kCutCharacterName; });
  if (proxy == writer.actors.end()) return false;
  const auto actor = static_cast<std::uint8_t>(proxy - writer.actors.begin());
  for (const CutMoveLeg& leg : CutMoveLegsOf(cut, sceneTicks)) {
    // Point i of the leg at curve frame i.
    std::vector<std::pair<float, float>> xs, ys, zs;
    for (std::size_t i = 0; i < leg.points.size(); ++i) {
      const auto frame = static_cast<float>(i);
      xs.emplace_back(frame, leg.points[i][0]);
      ys.emplace_back(frame, leg.points[i][1]);
      zs.emplace_back(frame, leg.points[i][2]);
    }
    writer.dataResources.push_back(
        CutDataFiles::CurveData({{kCutMoveTrack,
                                  {CutDataFiles::LinearCurve("tx", xs), CutDataFiles::LinearCurve("ty", ys),
                                   CutDataFiles::LinearCurve("tz", zs)}}}));
    CutDataFiles::TalmereAutoMoveSpec spec;
    spec.count = static_cast<std::int32_t>(leg.points.size());
    spec.kind = leg.running ? kRunKind : kWalkKind;
    spec.speed = leg.speed;
    // From the leg's first point, facing along it.
    spec.fromCurrent = 0;
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(writer.dataResources.size() - 1));
    CutDataFiles::Clip clip;
    clip.clipClass = CutClipClass(writer, kCutMoveClip, kCutMoveClipVersion);
    clip.actor = actor;
    clip.start = leg.startTicks;
    clip.record = CutDataFiles::TalmereAutoMoveRecord(spec);
    InsertClipByStart(writer.blocks[sceneBlock].clips, clip);
  }
  // Standing after the last leg: set on the ground at the stand point, facing
  // the camera's middle. The program walks the legs at the height the
  // character started at where the map has no ground collision, and turns
  // nobody when a walk ends.
  const std::int32_t settle = CutPathSettleTicks(cut, sceneTicks);
  if (settle >= 0) {
    const CutCharacterPlace place = CutCharacterPlaceOf(cut);
    CutDataFiles::Chara::SetPosClipSpec spec;
    spec.position = place.position;
    spec.rotation = {0.0f, place.yaw, 0.0f};
    spec.usePosition = {true, true, true};
    spec.useRotation = {true, true, true};
    spec.keepFlag = kKeepWithoutSettling;
    CutDataFiles::Clip setPos;
    setPos.clipClass = CutClipClass(writer, kCutSetPosClip, kCutSetPosClipVersion);
    setPos.actor = actor;
    setPos.start = settle;
    setPos.record = CutDataFiles::Chara::SetPosRecord(spec);
    InsertClipByStart(writer.blocks[sceneBlock].clips, setPos);
  }
  return true;
}

std::int32_t CutPathSettleTicks(std::size_t cut, std::uint32_t sceneTicks) {
  const std::vector<CutMoveLeg> legs = CutMoveLegsOf(cut, sceneTicks);
  if (legs.empty()) return -1;
  const std::int64_t at = static_cast<std::int64_t>(legs.back().endTicks) +
                          static_cast<std::int64_t>(kCutPathSettleSeconds * kCutTicksPerSecond);
  return at < static_cast<std::int64_t>(sceneTicks) ? static_cast<std::int32_t>(at) : -1;
}

}  // namespace SampleData
