#pragma once

// The four benchmark maps: the region table, each map's layout files (main,
// weather, sky and, for the forest camp, the low layout) and the block
// resource packages their BG instances name, all made by the scene kit's
// generators and the layout writer.
//
// File keys: region table 0x03C00000; layouts 0x03C1MMNN (MM the map 0-3, NN
// 01 main, 02 weather, 03 sky, 04 low); packages 0x03C2SSNN (SS the map, or
// 0xFF for the kit the maps share).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools::WeatherData {
struct LightClipDescription;
struct EnvMapClipDescription;
struct MaterialClipDescription;
}  // namespace Tools::WeatherData

namespace SceneKit {
struct CubeColours;
}  // namespace SceneKit

namespace Tools::MapData {

enum class SampleFileKind { kRegionTable, kLayout, kPackage, kGround };

struct SampleFile {
  std::uint32_t fileKey = 0;
  std::vector<std::uint8_t> bytes;
  SampleFileKind kind = SampleFileKind::kPackage;
  std::string name;  // the layout's or the package's name
  // Layouts: the block resource packages the resource list names, the base
  // objects by kind (1 BG chips, 2 BG parts, 4 lights, 6 sound emitters) and
  // the block count; the sound banks the resource list names.
  std::vector<std::uint32_t> namedKeys;
  std::vector<std::uint32_t> namedSoundKeys;
  std::vector<std::pair<std::int32_t, std::int32_t>> baseObjectsOfKind;
  std::uint32_t blocks = 0;
  std::uint32_t instances = 0;
};

// A sound emitter a map's main layout places: its bank resource (named in
// the resource list of the emitter's block as "fcss" under the bank's file
// key), the sound type and the parameter block (a sound-layout object record
// of that type), standing at a position. An environment sound (type 10)
// goes into the map's weather layout instead, as a member of a unit tree
// together with a time line whose environment-sound clip asks for it all
// day while the camera stands in no draw environment of the map (the sample
// grounds have no collision meshes whose faces would name one).
inline constexpr std::uint8_t kEnvironmentSoundType = 10;
struct SampleSoundEmitter {
  std::uint32_t map = 0;
  std::string name;
  std::string bank;
  std::uint32_t bankKey = 0;
  std::uint8_t soundType = 1;
  std::vector<std::uint8_t> parameters;
  float position[3] = {0, 0, 0};
};

struct SampleMapOptions {
  std::uint32_t textureSize = 32;  // the full data set uses 256
  int terrainCells = 8;            // quads along a 64-metre terrain block's edge (full: 32)
  std::vector<SampleSoundEmitter> soundEmitters;
};

inline constexpr std::uint32_t kRegionTableKey = 0x03C00000u;
inline constexpr std::uint32_t kLayoutKeyBase = 0x03C10000u;
inline constexpr std::uint32_t kPackageKeyBase = 0x03C20000u;
// An outdoor terrain block's ground as physics data (0x03C3SSNN).
inline constexpr std::uint32_t kGroundKeyBase = 0x03C30000u;
inline constexpr std::uint32_t kSharedKitScene = 0xFF;

// The height of a map's drawn ground at (x, z), in double precision: on the
// meadow's (map 0) and the camp's (map 2) terrain blocks the surface of the
// terrain model with `cells` quads along a block's edge (the profile's
// `terrainCells`): its corners' heights as the model computes them, each cell
// split along its diagonal from (x, z) to (x + step, z + step), which is also
// their ground collision; outside the terrain and in the other maps the
// ground height the scene kit gives (0 for the flat maps).
double SampleGroundSurfaceHeight(std::uint32_t map, int cells, double x, double z);

// Each sky layout's dome: the day's blue one, or (under a night weather, the
// forest camp's) a dark navy one; the weather's extra-alpha clip names it.
const char* SampleSkyDomeName(bool night);
inline constexpr float kSkyDomeRadius = 600.0f;
// The outdoor maps' (meadow and forest) low layouts ("<map>_low") hold the
// shared kit's distant hills: a ring from inside the ground's edge (the
// ground spans 256 m, its edges 128 to 181 m out) to far beyond the
// horizon, so that no sky shows below the horizon past the ground.
inline constexpr char kSampleHillsName[] = "low_hills";
inline constexpr float kSampleHillsInner = 96.0f;
inline constexpr float kSampleHillsOuter = 900.0f;
// Half the side of the outdoor maps' square ground, centred on the origin.
inline constexpr float kSampleGroundHalfSize = 128.0f;

// The weathers' day time lines: the sun warms from dawn through the day, the
// night's moon cools (the light named in the weather layout, its colour over
// the day around the colour the light is written with).
const Tools::WeatherData::LightClipDescription& SampleSunClip();
const Tools::WeatherData::LightClipDescription& SampleMoonClip();
// The sun of the market at dusk and of the hall (daylight through its
// windows): the day's clip at kSampleDimSunIntensity, so that the lamps',
// chandeliers' and spots' light shows beside it (under the full sun every
// lit face is already at full brightness).
const Tools::WeatherData::LightClipDescription& SampleDimSunClip();
// The intensities the weathers' sun and moon are written with, in their
// lights and in their day's light clips.
inline constexpr float kSampleSunIntensity = 1.4f;
inline constexpr float kSampleMoonIntensity = 0.35f;
inline constexpr float kSampleDimSunIntensity = 0.45f;
// The meadow's standing stone ("meadow_stone", a unit tree of the stone,
// member kAnimatedModelMember, and its time line) carries this material clip
// on the stone's actor: always run, every layout, the first material group
// named like the clip, which the path's flat stones carry.
inline constexpr char kSampleStoneName[] = "meadow_stone";
inline constexpr std::uint32_t kAnimatedModelMember = 1;
inline constexpr std::uint32_t kAnimatedTimeLineMember = 2;
inline constexpr std::int32_t kMaterialAlwaysRuns = 1;
inline constexpr std::int32_t kMaterialEveryLayout = 1;
inline constexpr std::int32_t kMaterialFirstGroup = 1;
const Tools::WeatherData::MaterialClipDescription& SampleStoneGlowClip();
// Every sample weather ("wtr_<map>_d" / "_n") carries a tint of the map's
// models: a material clip, tracked (key A 0), every layout, material group
// 2 named kWeatherTintGroupName (the second group text of every placed
// model without a group of its own) and the kit shader's "latitudeParam",
// on a unit tree "<weather>_tint" of a stone of the weather's own (member
// kAnimatedModelMember) placed kWeatherTintDepth under the ground. Day and
// night tints differ and pair by their keys, so that a change of weather
// blends them.
inline constexpr std::int32_t kMaterialTracked = 0;
inline constexpr std::int32_t kMaterialTintGroup = 2;
inline constexpr char kWeatherTintGroupName[] = "weather_tint";
inline constexpr float kWeatherTintDepth = -400.0f;
Tools::WeatherData::MaterialClipDescription SampleWeatherTintClip(bool night);

// The weathers' environment maps: the draw environment shows the cube-map
// object "env_sky"; a day weather's clip blends it from dawn (day frame 0)
// to noon (half the day) and back, a night weather's from dusk to night.
// Each cube-map object holds one cube texture, "cube_" and the object's name
// after "env_", in a package named after the object, and has one instance
// named like the texture.
inline constexpr char kSampleEnvCube[] = "env_sky";
const Tools::WeatherData::EnvMapClipDescription& SampleEnvMapClip(bool night);
std::string SampleCubeTexture(const std::string& object);
SceneKit::CubeColours SampleCubeColours(const std::string& object);

// The skies' reverb tables: one entry for the map's own draw environment
// ("env_" and the map's name), its level by how closed the place is.
struct SampleReverb {
  const char* map;
  float level;
};
inline constexpr SampleReverb kSampleReverbs[] = {
    {"man0l000", 0.05f}, {"man0l010", 0.2f}, {"man0l020", 0.1f}, {"man0l030", 0.7f}};

// The region table first, then every layout and package in key order.
std::vector<SampleFile> WriteSampleMaps(const SampleMapOptions& options = {});

}  // namespace Tools::MapData
