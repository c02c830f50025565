#include "tools/MapData/SampleFireLight.h"

#include <string>
#include <utility>

#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LayoutClipRecords.h"
#include "tools/SceneKit/KitNoise.h"
#include "tools/WeatherData/WeatherLayoutWriter.h"

namespace Tools::MapData {

namespace {

namespace Files = CutDataFiles;
namespace WD = Tools::WeatherData;

constexpr std::uint8_t kPointLightType = 1;
constexpr std::uint32_t kFlickerSeed = 0x0F12E0F1u;
constexpr char kPointLightClip[] = "LayTalmerePointLightClip";
constexpr char kExtraGroup[] = "Extra";
// The colour follows the intensity by this share (the flames redden as
// they sink).
constexpr float kColourFollow = 0.35f;

using Points = std::vector<std::pair<float, float>>;

}  // namespace

Tools::LayoutData::LightDescription FireLight() {
  Tools::LayoutData::LightDescription light;
  light.type = kPointLightType;
  light.colour[0] = 1.0f;
  light.colour[1] = 0.55f;
  light.colour[2] = 0.2f;
  light.intensity = kFireLightIntensity;
  light.radius = 14.0f;
  light.decayRate = 2.0f;
  light.threshold = 0.01f;
  return light;
}

std::vector<FireFlickerKey> FireFlickerKeys() {
  const Tools::LayoutData::LightDescription light = FireLight();
  SceneKit::Random random(kFlickerSeed);
  std::vector<FireFlickerKey> keys;
  for (std::int32_t frame = 0; frame <= kFireFlickerFrames; frame += kFireFlickerStep) {
    FireFlickerKey key;
    key.frame = static_cast<float>(frame);
    const float share = frame == kFireFlickerFrames ? keys.front().intensity / light.intensity
                                                    : random.Range(kFireFlickerLow, kFireFlickerHigh);
    key.intensity = light.intensity * share;
    const float tint = 1.0f + kColourFollow * (share - 1.0f);
    key.colour = {light.colour[0], light.colour[1] * tint, light.colour[2] * tint};
    keys.push_back(key);
  }
  return keys;
}

std::vector<std::uint8_t> WriteFireFlickerCut() {
  const Tools::LayoutData::LightDescription light = FireLight();
  const std::vector<FireFlickerKey> keys = FireFlickerKeys();
  Points intensity, red, green, blue;
  for (const FireFlickerKey& key : keys) {
    intensity.emplace_back(key.frame, key.intensity);
    red.emplace_back(key.frame, key.colour[0]);
    green.emplace_back(key.frame, key.colour[1]);
    blue.emplace_back(key.frame, key.colour[2]);
  }
  const Files::CurveTrack colour{
      WD::kLightColourGroup,
      {Files::LinearCurve("tx", red), Files::LinearCurve("ty", green), Files::LinearCurve("tz", blue),
       Files::ConstantCurve("sx", 1.0f), Files::ConstantCurve("sy", 1.0f), Files::ConstantCurve("sz", 1.0f)}};
  const Files::CurveTrack extra{
      kExtraGroup,
      {Files::LinearCurve("tx", intensity), Files::ConstantCurve("ty", light.decayRate),
       Files::ConstantCurve("sz", light.threshold), Files::ConstantCurve("tz", light.coneAngle),
       Files::ConstantCurve("sx", light.penumbraAngle), Files::ConstantCurve("sy", light.radius)}};

  const std::int32_t length = kFireFlickerFrames * WD::kTicksPerFrame;
  Files::CutFileWriter writer;
  writer.actorKinds = {{WD::kSystemActorKind, 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "system", 0, 0, 0, 0, Files::Bytes(8, 0)}};
  // The class before any text: a text's index counts the classes before it.
  writer.clipClasses = {{kPointLightClip, 0}};
  writer.dataResources = {Files::CurveData({colour, extra})};
  Files::LightNodeExtension extension;
  extension.lightId = -1;  // found by name
  extension.nameIndex = writer.AddString(kFireLightName);
  // The curves' index once every named entry is in.
  Files::TransformClipSpec spec;
  spec.end = length;
  spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
  spec.curveLength = kFireFlickerFrames;
  Files::Clip clip;
  clip.clipClass = 0;
  clip.actor = 0;
  clip.start = 0;
  clip.record = Files::LightNodeRecord(spec, extension);
  Files::Block block;
  block.name = "flicker";
  block.length = static_cast<std::uint32_t>(length);
  block.flags = 1;  // the end block
  block.clips = {clip};
  writer.blocks = {block};
  writer.instances = {Files::BlockInstance{}};
  return writer.Build();
}

}  // namespace Tools::MapData
