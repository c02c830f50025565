#include "tools/WeatherData/WeatherLayoutWriter.h"

#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LayoutClipRecords.h"
#include "tools/LayoutData/SceneRecordWriter.h"

namespace Tools::WeatherData {

namespace Files = CutDataFiles;
namespace LD = Tools::LayoutData;

namespace {

constexpr std::int32_t kTimeLineKind = 7;
constexpr std::int32_t kBgPartsKind = 2;

}  // namespace

Bytes WriteDayTimeLineCut(const DayTimeLineDescription& description) {
  const std::int32_t dayFrames = description.dayFrames > 0 ? description.dayFrames : 1;
  const std::int32_t length = dayFrames * kTicksPerFrame;
  Files::CutFileWriter writer;
  writer.actorKinds = {{kSystemActorKind, 0}};
  writer.clipClasses = {{kExAlphaClipClass, 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "system", 0, 0, 0, 0, Bytes(8, 0)}};
  // Every clip's curves in one animation: one group per clip.
  std::vector<Files::CurveTrack> tracks;
  for (const ExAlphaClipDescription& clip : description.exAlpha) {
    Files::CurveTrack track{kExAlphaGroup, {}};
    for (std::size_t i = 0; i < clip.alpha.size(); ++i)
      track.curves.push_back(Files::LinearCurve(
          kExAlphaChannels[i],
          {{0.0f, clip.alpha[i].start}, {static_cast<float>(dayFrames), clip.alpha[i].end}}));
    tracks.push_back(std::move(track));
  }
  Files::Block block;
  block.name = "day";
  block.length = static_cast<std::uint32_t>(length);
  block.flags = 1;  // the end block
  for (std::size_t i = 0; i < description.exAlpha.size(); ++i) {
    // Each clip its own curve resource: the group name is the same for all.
    writer.dataResources.push_back(Files::CurveData({tracks[i]}));
    Files::EnvironmentClipSpec spec;
    spec.resource = static_cast<std::int32_t>(writer.DataResourceIndex(i));
    spec.end = length;
    spec.name = description.exAlpha[i].name;
    Files::Clip clip;
    clip.clipClass = 0;
    clip.actor = 0;
    clip.start = 0;
    clip.record = Files::EnvironmentRecord(Files::EnvironmentRecordKind::kExAlpha, spec);
    block.clips.push_back(std::move(clip));
  }
  writer.blocks = {block};
  writer.instances = {Files::BlockInstance{}};
  return writer.Build();
}

LayoutFiles::RecordRef AddTimeLine(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                   const Bytes& cut) {
  const LayoutFiles::RecordRef base = LD::AddKindRecord(
      writer, kTimeLineKind, name,
      [&cut](LD::LayoutImageBytes& image, std::uint32_t at) { LD::WriteTimeLineRecord(image, at, cut); });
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
