#include "tools/WeatherData/WeatherLayoutWriter.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LayoutClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"
#include "tools/LayoutData/SceneRecordWriter.h"

namespace Tools::WeatherData {

namespace Files = CutDataFiles;
namespace LD = Tools::LayoutData;

namespace {

constexpr std::int32_t kTimeLineKind = 7;
constexpr std::int32_t kBgPartsKind = 2;

}  // namespace

const char* LightClipClass(LightClipKind kind) {
  switch (kind) {
    case LightClipKind::kAmbient:
      return "LayTalmereAmbientLightClip";
    case LightClipKind::kDirectional:
      return "LayTalmereDirectionalLightClip";
    case LightClipKind::kPoint:
      return "LayTalmerePointLightClip";
    case LightClipKind::kSpot:
      return "LayTalmereSpotLightClip";
  }
  return "LayTalmereDirectionalLightClip";
}

namespace {

// A straight curve over the day.
AnimationFiles::Curve DayCurve(const char* channel, const DayLine& line, std::int32_t dayFrames) {
  return Files::LinearCurve(channel, {{0.0f, line.start}, {static_cast<float>(dayFrames), line.end}});
}

void AppendI32(Bytes& out, std::int32_t value) {
  Files::AppendU32(out, static_cast<std::uint32_t>(value));
}

// A text in a zero-filled field of `size` bytes (at most size - 1 of it).
void AppendText(Bytes& out, const std::string& text, std::size_t size) {
  Bytes field(size, 0);
  std::copy_n(text.begin(), std::min(text.size(), size - 1), field.begin());
  out.insert(out.end(), field.begin(), field.end());
}

// The material clip's record after the clip header: 4 bytes, curve
// resource, end, the three keys, the 64-byte name and the 64-byte base name.
Bytes MaterialRecord(const MaterialClipDescription& clip, std::int32_t resource, std::int32_t end) {
  Bytes out;
  Files::AppendZeros(out, 4);
  AppendI32(out, resource);
  AppendI32(out, end);
  AppendI32(out, clip.first);
  AppendI32(out, clip.second);
  AppendI32(out, clip.fourth);
  AppendText(out, clip.name, 64);
  AppendText(out, clip.baseName, 64);
  return out;
}

// Builds the time line's clips, each with its own curve resource (groups of
// the same name would otherwise be shared between clips).
class DayCutBuilder {
 public:
  explicit DayCutBuilder(std::int32_t dayFrames)
      : dayFrames_(dayFrames), length_(dayFrames * kTicksPerFrame) {
    writer_.actorKinds = {{kSystemActorKind, 0}};
    writer_.writeTracks = false;
    writer_.writePacks = false;
    writer_.actors = {{0, 0, "system", 0, 0, 0, 0, Bytes(8, 0)}};
    block_.name = "day";
    block_.length = static_cast<std::uint32_t>(length_);
    block_.flags = 1;  // the end block
  }

  std::int32_t DayFrames() const { return dayFrames_; }
  std::int32_t Length() const { return length_; }
  Files::CutFileWriter& Writer() { return writer_; }

  // A curve resource of its own; answers its local resource index.
  std::int32_t AddCurves(std::vector<Files::CurveTrack> tracks) {
    writer_.dataResources.push_back(Files::CurveData(tracks));
    return static_cast<std::int32_t>(writer_.DataResourceIndex(writer_.dataResources.size() - 1));
  }

  // Every class goes into the table before any text: a text's index counts
  // the classes listed before it.
  void DeclareClass(const char* clipClass) { ClassIndex(clipClass); }

  // The actor of unit member `member` (made on first use); the system
  // actor for kSystemActorMember.
  std::uint8_t ActorFor(std::int32_t member) {
    if (member == kSystemActorMember) return 0;
    const auto found = memberActors_.find(member);
    if (found != memberActors_.end()) return found->second;
    if (writer_.actorKinds.size() == kMemberActorKindIndex)
      writer_.actorKinds.push_back({kUnitMemberActorKind, 0});
    Bytes record(8, 0);
    Files::PutU32(record, 4, static_cast<std::uint32_t>(member));
    writer_.actors.push_back(
        {kMemberActorKindIndex, 0, "member_" + std::to_string(member), 0, 0, 0, 0, record});
    const auto index = static_cast<std::uint8_t>(writer_.actors.size() - 1);
    memberActors_[member] = index;
    return index;
  }

  void AddClip(const char* clipClass, Bytes record, std::uint8_t actor = 0) {
    Files::Clip clip;
    clip.clipClass = ClassIndex(clipClass);
    clip.actor = actor;
    clip.start = 0;
    clip.record = std::move(record);
    block_.clips.push_back(std::move(clip));
  }

  Bytes Build() {
    writer_.blocks = {block_};
    writer_.instances = {Files::BlockInstance{}};
    return writer_.Build();
  }

 private:
  std::uint8_t ClassIndex(const char* name) {
    for (std::size_t i = 0; i < writer_.clipClasses.size(); ++i)
      if (writer_.clipClasses[i].name == name) return static_cast<std::uint8_t>(i);
    writer_.clipClasses.push_back({name, 0});
    return static_cast<std::uint8_t>(writer_.clipClasses.size() - 1);
  }

  static constexpr std::uint8_t kMemberActorKindIndex = 1;
  std::int32_t dayFrames_;
  std::int32_t length_;
  std::map<std::int32_t, std::uint8_t> memberActors_;
  Files::CutFileWriter writer_;
  Files::Block block_;
};

// Colour groups: tx, ty, tz the lines, sx, sy, sz 1.
Files::CurveTrack ColourGroup(const char* group, const std::array<DayLine, 3>& lines,
                              std::int32_t dayFrames) {
  static constexpr const char* kScales[3] = {"sx", "sy", "sz"};
  Files::CurveTrack track{group, {}};
  for (std::size_t i = 0; i < lines.size(); ++i)
    track.curves.push_back(DayCurve(kExAlphaChannels[i], lines[i], dayFrames));
  for (const char* scale : kScales) track.curves.push_back(Files::ConstantCurve(scale, 1.0f));
  return track;
}

}  // namespace

Bytes WriteDayTimeLineCut(const DayTimeLineDescription& description) {
  DayCutBuilder cut(description.dayFrames > 0 ? description.dayFrames : 1);
  const std::int32_t frames = cut.DayFrames();
  if (!description.exAlpha.empty()) cut.DeclareClass(kExAlphaClipClass);
  for (const LightClipDescription& clip : description.lights) cut.DeclareClass(LightClipClass(clip.kind));
  if (!description.celestial.empty()) cut.DeclareClass(kCelestialClipClass);
  if (!description.materials.empty()) cut.DeclareClass(kMaterialClipClass);
  if (!description.envMaps.empty()) cut.DeclareClass(kEnvMapClipClass);
  for (const ExAlphaClipDescription& clip : description.exAlpha) {
    Files::CurveTrack track{kExAlphaGroup, {}};
    for (std::size_t i = 0; i < clip.alpha.size(); ++i)
      track.curves.push_back(DayCurve(kExAlphaChannels[i], clip.alpha[i], frames));
    Files::EnvironmentClipSpec spec;
    spec.resource = cut.AddCurves({track});
    spec.end = cut.Length();
    spec.name = clip.name;
    cut.AddClip(kExAlphaClipClass, Files::EnvironmentRecord(Files::EnvironmentRecordKind::kExAlpha, spec));
  }
  for (const LightClipDescription& clip : description.lights) {
    Files::TransformClipSpec spec;
    spec.end = cut.Length();
    spec.resource = static_cast<std::uint16_t>(
        cut.AddCurves({ColourGroup(kLightColourGroup, clip.colour, frames),
                       Files::CurveTrack{kLightExtraGroup,
                                         {Files::ConstantCurve(kLightIntensityChannel, clip.intensity)}}}));
    spec.curveLength = frames;
    Files::LightNodeExtension extension;
    extension.lightId = -1;  // the light instance is found by name
    extension.nameIndex = cut.Writer().AddString(clip.light);
    cut.AddClip(LightClipClass(clip.kind), Files::LightNodeRecord(spec, extension));
  }
  for (const CelestialClipDescription& clip : description.celestial) {
    Files::EnvironmentClipSpec spec;
    spec.resource = cut.AddCurves({ColourGroup(kCelestialAmbientGroup, clip.ambient, frames),
                                   ColourGroup(kCelestialDiffuseGroup, clip.diffuse, frames)});
    spec.end = cut.Length();
    spec.name = clip.name;
    cut.AddClip(kCelestialClipClass,
                Files::EnvironmentRecord(Files::EnvironmentRecordKind::kCelestialSphereEx, spec));
  }
  for (const MaterialClipDescription& clip : description.materials) {
    Files::CurveTrack track{kMaterialGroup, {}};
    for (std::size_t i = 0; i < clip.value.size(); ++i)
      track.curves.push_back(DayCurve(kMaterialChannels[i], clip.value[i], frames));
    const std::int32_t resource = cut.AddCurves({track});
    cut.AddClip(kMaterialClipClass, MaterialRecord(clip, resource, cut.Length()), cut.ActorFor(clip.member));
  }
  for (const EnvMapClipDescription& clip : description.envMaps)
    cut.AddClip(kEnvMapClipClass, Files::LibraryClips::EnvMapRecord(cut.Length(), clip.base, clip.keys));
  return cut.Build();
}

Bytes WriteEnvironmentSoundCut(const EnvironmentSoundTimeLineDescription& description) {
  DayCutBuilder cut(description.dayFrames > 0 ? description.dayFrames : 1);
  cut.DeclareClass(kEnvSoundClipClass);
  const std::uint8_t member = cut.ActorFor(static_cast<std::int32_t>(description.memberId));
  Files::EnvSoundClipSpec spec;
  spec.end = cut.Length();
  spec.areaId = description.zone;
  spec.areaName = description.area;
  cut.AddClip(kEnvSoundClipClass, Files::EnvSoundRecord(spec), member);
  return cut.Build();
}

LayoutFiles::RecordRef AddTimeLineObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                         const Bytes& cut) {
  return LD::AddKindRecord(
      writer, kTimeLineKind, name,
      [&cut](LD::LayoutImageBytes& image, std::uint32_t at) { LD::WriteTimeLineRecord(image, at, cut); });
}

LayoutFiles::RecordRef AddTimeLine(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                   const Bytes& cut) {
  const LayoutFiles::RecordRef base = AddTimeLineObject(writer, name, cut);
  LayoutFiles::Instance instance;
  instance.name = name;
  instance.base = base;
  instance.wholeLife = true;
  return writer.AddInstance(instance);
}

LayoutFiles::RecordRef AddSkySun(LayoutFiles::LayoutWriter& writer, const LD::ModelDescription& model,
                                 const std::array<float, 3>& at) {
  const LayoutFiles::RecordRef sun = LD::AddBgModel(writer, kBgPartsKind, kSunObjectName, model);
  LayoutFiles::Instance instance;
  instance.name = "sun";
  instance.base = sun;
  instance.wholeLife = true;
  instance.translation = {at[0], at[1], at[2]};
  writer.AddInstance(instance);
  return sun;
}

}  // namespace Tools::WeatherData
