#pragma once

// Writer of weather and sky layouts: a weather layout's time lines over one
// day (cut data carrying the weather clips, in the layout image as
// time-line objects with one whole-life instance each) and a sky's sun, the
// BGParts object "sky0_sun" placed where the sun stands. The draw
// environments, lights and models of both come from the layout writer
// (tools/LayoutData); the clip records from the cut-data writer
// (tools/CutData).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace Tools::WeatherData {

using Bytes = std::vector<std::uint8_t>;

// Engine ticks of one frame (motion frames, 30 a second).
inline constexpr auto kTicksPerFrame =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
inline constexpr char kSunObjectName[] = "sky0_sun";
inline constexpr char kTimeLineClassPath[] = "BaseObjects/TimeLine/TimeLineBaseObject";
inline constexpr char kExAlphaClipClass[] = "LayTalmereExAlphaClip";
inline constexpr char kCelestialClipClass[] = "LayTalmereCelestialSphereExClip";
inline constexpr char kMaterialClipClass[] = "LayTalmereMaterial2Clip";
inline constexpr char kEnvMapClipClass[] = "LayEnvMapClip";
inline constexpr char kSystemActorKind[] = "LaySystemActor";
// The actor of one member of the time line's unit tree (by member id).
inline constexpr char kUnitMemberActorKind[] = "LayUnitMemberActor";
// A clip on the layout's system actor rather than on a unit member.
inline constexpr std::int32_t kSystemActorMember = -1;
inline constexpr char kEnvSoundClipClass[] = "LayTalmereEnvSoundClip";
// The curve group and channels an extra-alpha clip samples.
inline constexpr char kExAlphaGroup[] = "Alpha";
inline constexpr const char* kExAlphaChannels[3] = {"tx", "ty", "tz"};
// A light clip's colour group (tx, ty, tz times sx, sy, sz; the writer
// gives the scales 1).
inline constexpr char kLightColourGroup[] = "Color";
// The light clip's parameter group and its intensity channel.
inline constexpr char kLightExtraGroup[] = "Extra";
inline constexpr char kLightIntensityChannel[] = "tx";
// The celestial sphere's ambient and diffuse groups (the same channels).
inline constexpr char kCelestialAmbientGroup[] = "Ambient";
inline constexpr char kCelestialDiffuseGroup[] = "Diffuse";
// A material clip's group: tx, ty, tz, sx for the value's four components.
inline constexpr char kMaterialGroup[] = "Attr";
inline constexpr const char* kMaterialChannels[4] = {"tx", "ty", "tz", "sx"};

// A value straight from `start` at the day's first frame to `end` at its
// last.
struct DayLine {
  float start = 0.0f;
  float end = 0.0f;
  // The value at frame `frame` of a day of `dayFrames` frames, in double
  // precision.
  double At(double frame, std::int32_t dayFrames) const {
    return start + (static_cast<double>(end) - start) * frame / dayFrames;
  }
};

// An extra-alpha clip: its name (what the sky's models are known by) and
// its three components over the day.
struct ExAlphaClipDescription {
  std::string name;
  std::array<DayLine, 3> alpha{};
};

// A light clip: the light instance it animates (found by name in the
// weather layout) and the light's colour over the day.
enum class LightClipKind { kAmbient, kDirectional, kPoint, kSpot };
struct LightClipDescription {
  std::string light;
  LightClipKind kind = LightClipKind::kDirectional;
  std::array<DayLine, 3> colour{};
  // The light's intensity (the clip's "Extra" group, "tx"): a light clip
  // sets every parameter of its light, so one written without it would put
  // the light out.
  float intensity = 1.0f;
};

// The extended celestial-sphere clip: its ambient and diffuse colours over
// the day (the other groups are not written: the clip leaves them 0).
struct CelestialClipDescription {
  std::string name;
  std::array<DayLine, 3> ambient{};
  std::array<DayLine, 3> diffuse{};
};

// A material clip: its keys (two numbers, its name, a fourth key), the
// shader parameter's base name and the four components over the day. The
// layout's material manager reads the keys as the run mode (1: always run),
// the target (0 the sky's layout, 1 every layout) and the group (0 to 4),
// the name as the group name and the base name as the parameter. The clip
// samples once its actor stands for a background model: `member` is the id
// of that model in the time line's unit tree (kSystemActorMember: the
// system actor, which stands for none).
struct MaterialClipDescription {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::string name;  // at most 63 characters
  std::int32_t fourth = 0;
  std::string baseName;  // at most 63 characters
  std::array<DayLine, 4> value{};
  std::int32_t member = kSystemActorMember;
};

// An environment-map clip: the cube-map object whose maps the draw
// environments show (its texture-set name) and, at day frames, the
// cube-map objects blended between.
struct EnvMapClipDescription {
  std::string base;
  std::vector<std::pair<std::int32_t, std::string>> keys;
};

// One time line over a day: a block of `dayFrames` frames on the layout's
// system actor, the clips running the whole day.
struct DayTimeLineDescription {
  std::int32_t dayFrames = 240;
  std::vector<ExAlphaClipDescription> exAlpha;
  std::vector<LightClipDescription> lights;
  std::vector<CelestialClipDescription> celestial;
  std::vector<MaterialClipDescription> materials;
  std::vector<EnvMapClipDescription> envMaps;
};

// An environment-sound time line: one environment-sound clip over the whole
// day on a unit-member actor, the member `memberId` of the unit tree the
// time line itself is a member of (that member is the environment sound's
// emitter). The clip asks for the sound while the camera stands in the draw
// environment `area` with zone bit `zone`.
struct EnvironmentSoundTimeLineDescription {
  std::int32_t dayFrames = 240;
  std::uint32_t memberId = 0;
  std::string area;  // at most 31 characters
  std::uint8_t zone = 0;
};

// The layout class of a light clip kind.
const char* LightClipClass(LightClipKind kind);

// The cut data of the time line (its curves in one data resource).
Bytes WriteDayTimeLineCut(const DayTimeLineDescription& description);

// The cut data of an environment-sound time line.
Bytes WriteEnvironmentSoundCut(const EnvironmentSoundTimeLineDescription& description);

// A time-line base object (kind 7) embedding `cut`, without an instance
// (a unit tree's member names it); answers its record.
LayoutFiles::RecordRef AddTimeLineObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                         const Bytes& cut);

// A time-line base object (kind 7) embedding `cut` and one whole-life
// instance of it named like it; answers the instance's record (for a
// block's children).
LayoutFiles::RecordRef AddTimeLine(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                   const Bytes& cut);

// The sky's sun: the BGParts object "sky0_sun" of `model`, placed at `at`.
LayoutFiles::RecordRef AddSkySun(LayoutFiles::LayoutWriter& writer,
                                 const Tools::LayoutData::ModelDescription& model,
                                 const std::array<float, 3>& at);

}  // namespace Tools::WeatherData
