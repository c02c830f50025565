#include "tools/SampleData/SampleCuts.h"

#include <iterator>
#include <string_view>

#include "tools/CutData/BackgroundClipRecords.h"
#include "tools/CutData/CameraClipRecords.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutDirection.h"
#include "tools/SampleData/SampleCutMotion.h"
#include "tools/SampleData/SampleCutPath.h"
#include "tools/SampleData/SampleCutShots.h"
#include "tools/SampleData/SampleCutSound.h"
#include "tools/SampleData/SampleEffectsPhysics.h"

namespace SampleData {

const CutShot kCutShots[4] = {
    // The meadow: a low crane over the south-west corner towards the middle.
    {"man0l000", 1000, 1, {-100.0f, 28.0f, -100.0f}, {-60.0f, 22.0f, -115.0f}, {90.0f, -24.0f, 100.0f}},
    // The market square: a track along the houses of one side.
    {"man0l010", 1010, 1, {-50.0f, 18.0f, -50.0f}, {-20.0f, 14.0f, -60.0f}, {50.0f, -14.0f, 55.0f}},
    // The forest camp: in towards the clearing.
    {"man0l020", 1020, 2, {-70.0f, 20.0f, -70.0f}, {-40.0f, 16.0f, -80.0f}, {60.0f, -16.0f, 70.0f}},
    // The hall: down the aisle towards the dais.
    {"man0l030", 1030, 1, {0.0f, 6.0f, -50.0f}, {0.0f, 5.0f, -20.0f}, {0.0f, -1.5f, 30.0f}},
};

namespace {

// The scene's sound effect sounds a quarter into the scene block.
constexpr std::uint32_t kEffectStartDivisor = 4;

}  // namespace

CutDataFiles::CutFileWriter MapCutWriter(const CutShot& shot, std::uint32_t loadingTicks,
                                         std::uint32_t sceneTicks) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"TalmereBgSetupClip", kSetupClipVersion},
                        {"LocalCameraClip", 0},
                        {"TalmereBgFocusClip", kFocusClipVersion}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "scene", 0, 0, 0, 0, {}}};

  // The loading block: the set-up clip loads the region (it runs on past
  // its block but holds nothing), the camera stands at the shot's start so
  // that the map streams the blocks the scene opens on, and a focus clip
  // holding the schedule keeps the block until the map reports its loading
  // over (or failed).
  CutDataFiles::BgSetupClipSpec setup;
  setup.version = kSetupClipVersion;
  setup.map = kChangeRegionCommand;
  setup.mapParameter = static_cast<std::int32_t>(shot.region | (shot.weather << kWeatherShift));
  setup.nameIndex = -1;
  setup.flags = 1;  // the map option
  CutDataFiles::Clip setupClip;
  setupClip.clipClass = kSetupClipClass;
  setupClip.record = CutDataFiles::BgSetupRecord(setup);

  // One camera data per shot, first among the data resources.
  const auto cut = static_cast<std::size_t>(&shot - kCutShots);
  writer.dataResources = CutShotCameraData(cut, sceneTicks);
  CutDataFiles::Clip camera;
  camera.clipClass = kCameraClipClass;

  CutDataFiles::BgFocusClipSpec wait;
  wait.version = kFocusClipVersion;
  wait.nameIndex = -1;  // no layout to focus on: the clip only waits
  wait.hold = true;
  wait.mode = 0;
  CutDataFiles::Clip waitClip;
  waitClip.clipClass = kFocusClipClass;
  waitClip.record = CutDataFiles::BgFocusRecord(wait);

  CutDataFiles::Block loading;
  loading.name = "loading";
  loading.length = loadingTicks;
  // The holding clip last: the scheduler enters no clip after one that
  // holds the schedule in the same pass.
  loading.clips = {setupClip, camera, waitClip};

  // The scene block: a camera clip per shot.
  CutDataFiles::Block scene;
  scene.name = "scene";
  scene.length = sceneTicks;
  scene.flags = 1;  // the end block
  scene.clips = CutShotCameraClips(cut, kCameraClipClass, sceneTicks);

  writer.blocks = {loading, scene};
  // The camp's and the hall's effects over the scene block.
  // The benchmark character: bound and placed in view in the loading block,
  // so the scene opens with it standing where the camera looks.
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    if (std::string_view(kCutShots[cut].cut) != shot.cut) continue;
    (void)AddCutEffectClips(writer, cut, 1);
    (void)AddCutCharacterClips(writer, cut, 0, 0, sceneTicks);
    (void)AddCutDirectionClips(writer, cut, 0, 1, 0);
    (void)AddCutMotionClips(writer, cut, 1);
    (void)AddCutPostEffectClips(writer, cut, 1, sceneTicks);
  }
  CutDataFiles::BlockInstance first;
  first.block = 0;
  first.connections = {CutDataFiles::Connection{1, 0, {}}};
  CutDataFiles::BlockInstance second;
  second.block = 1;
  writer.instances = {first, second};
  // The cut's music and one sound effect in the scene block.
  if (cut < std::size(kCutShots)) {
    CutSoundOptions sound;
    sound.block = 1;
    sound.effectStart = static_cast<std::int32_t>(sceneTicks / kEffectStartDivisor);
    AddCutSoundClips(writer, cut, sound);
  }
  // The character along its path (its clips name their curves by index: after
  // every named resource).
  if (cut < std::size(kCutShots)) (void)AddCutPathClips(writer, cut, 1, sceneTicks);
  // The camera clips name their data by its place among the data resources,
  // which the named resources added above (an effect package, strings) move
  // on: their records are made once the table is complete.
  SetCutShotCameraSources(writer, kCameraClipClass, 0, kCutCameraId);
  return writer;
}

std::vector<std::uint8_t> MakeMapCut(const CutShot& shot, std::uint32_t loadingTicks,
                                     std::uint32_t sceneTicks) {
  return MapCutWriter(shot, loadingTicks, sceneTicks).Build();
}

}  // namespace SampleData
