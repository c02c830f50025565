#include "tools/SampleData/SampleCutCharacter.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData {

namespace {

// How far along the shot's horizontal look the character stands, from the
// eye in the middle of the shot: far enough to stand below the view's middle
// at the start and above the bottom edge at the end of each track. The hall's
// camera walks the aisle, so its character stands beyond the track's end; the
// camp's stands on the lane its map keeps clear of trees along the first
// eye's look, where the forest does not hide it.
struct StandRule {
  float eyeAlongTrack;  // 0 the shot's first eye, 1 its last
  float along;          // of the look, from that eye
};
constexpr StandRule kStandRules[] = {{0.5f, 0.4f}, {0.5f, 0.5f}, {0.0f, 0.6f}, {1.0f, 0.5f}};
static_assert(std::size(kStandRules) == std::size(kCutShots));

// Inserts the clip ahead of the block's first clip that starts later or
// holds the schedule (the scheduler enters no clip after a holding one in
// the same pass).
void InsertBefore(std::vector<CutDataFiles::Clip>& clips, std::uint8_t holding,
                  const CutDataFiles::Clip& clip) {
  auto at = clips.begin();
  while (at != clips.end() && at->start <= clip.start && at->clipClass != holding) ++at;
  clips.insert(at, clip);
}

}  // namespace

CutCharacterPlace CutCharacterPlaceOf(std::size_t cut) {
  CutCharacterPlace place;
  if (cut >= std::size(kCutShots)) return place;
  const CutShot& shot = kCutShots[cut];
  const StandRule& rule = kStandRules[cut];
  float eye[3];
  for (int i = 0; i < 3; ++i) eye[i] = shot.from[i] + rule.eyeAlongTrack * (shot.to[i] - shot.from[i]);
  const float x = eye[0] + rule.along * shot.look[0];
  const float z = eye[2] + rule.along * shot.look[2];
  place.position = {x, SceneKit::GroundHeight(static_cast<int>(cut), x, z), z};
  const float middle[3] = {0.5f * (shot.from[0] + shot.to[0]), 0.0f, 0.5f * (shot.from[2] + shot.to[2])};
  place.yaw = std::atan2(middle[0] - x, middle[2] - z);
  return place;
}

CutCharacterPath CutCharacterPathOf(std::size_t cut, std::uint32_t sceneTicks) {
  CutCharacterPath path;
  if (cut >= std::size(kCutShots)) return path;
  const CutCharacterPlace place = CutCharacterPlaceOf(cut);
  const float seconds = static_cast<float>(sceneTicks) / static_cast<float>(kCutTicksPerSecond);
  for (const CutActSpan& span : CutActsOf(cut)) {
    if (!span.moving) continue;
    const float speed = span.motion == SceneKit::CharaMotion::kRun ? kRunSpeed : kWalkSpeed;
    path.length += speed * (span.to - span.from) * seconds;
  }
  const CutShot& shot = kCutShots[cut];
  const float reach = std::hypot(shot.look[0], shot.look[2]);
  const float ux = reach > 0.0f ? shot.look[0] / reach : 0.0f;
  const float uz = reach > 0.0f ? shot.look[2] / reach : 1.0f;
  path.end = place.position;
  const float x = place.position[0] + path.length * ux;
  const float z = place.position[2] + path.length * uz;
  path.start = {x, SceneKit::GroundHeight(static_cast<int>(cut), x, z), z};
  path.yaw = path.length > 0.0f ? std::atan2(-ux, -uz) : place.yaw;
  return path;
}

bool AddCutCharacterClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t bindBlock,
                          std::size_t placeBlock, std::uint32_t sceneTicks) {
  if (cut >= std::size(kCutShots) || bindBlock >= writer.blocks.size() || placeBlock >= writer.blocks.size())
    return false;
  const std::uint8_t actor = AddNamedProxyActor(writer, kCutCharacterName, kCutCharacterName);

  // Bound while the map loads, so the character's own set-up runs in the
  // held loading block; shown (the bind's shown state set).
  CutDataFiles::Clip bind;
  bind.clipClass = CutClipClass(writer, kCutBindClip, kCutBindClipVersion);
  bind.actor = actor;
  bind.start = 0;
  bind.record = CutDataFiles::BindActorRecord(1, 1);
  InsertBefore(writer.blocks[bindBlock].clips, kFocusClipClass, bind);

  // At the start of its path, facing along it: the scene's moving spans walk
  // it from there to the stand point (a cut without one stands there).
  const CutCharacterPath path = CutCharacterPathOf(cut, sceneTicks);
  CutDataFiles::Chara::SetPosClipSpec spec;
  spec.position = path.start;
  spec.rotation = {0.0f, path.yaw, 0.0f};
  spec.usePosition = {true, true, true};
  spec.useRotation = {true, true, true};
  CutDataFiles::Clip setPos;
  setPos.clipClass = CutClipClass(writer, kCutSetPosClip, kCutSetPosClipVersion);
  setPos.actor = actor;
  setPos.start = 0;
  setPos.record = CutDataFiles::Chara::SetPosRecord(spec);
  InsertBefore(writer.blocks[placeBlock].clips, kFocusClipClass, setPos);
  return true;
}

}  // namespace SampleData
