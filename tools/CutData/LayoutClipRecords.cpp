#include "tools/CutData/LayoutClipRecords.h"

#include <algorithm>
#include <cstring>

namespace CutDataFiles {

namespace {
// A fixed text field: the text (cut to size - 1) and zeros.
void AppendText(Bytes& out, const std::string& text, std::size_t size) {
  Bytes field(size, 0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
  out.insert(out.end(), field.begin(), field.end());
}
void AppendI32(Bytes& out, std::int32_t value) {
  AppendU32(out, static_cast<std::uint32_t>(value));
}
}  // namespace

Bytes LightNodeRecord(const TransformClipSpec& spec, const LightNodeExtension& extension) {
  Bytes out = TransformRecord(spec);
  AppendI32(out, extension.effectRelative);
  AppendI32(out, extension.lightId);
  AppendI32(out, extension.nameIndex);
  AppendI32(out, extension.environmentFlag);
  return out;
}

Bytes TalmereFogParamRecord(const FogParamClipSpec& spec, std::int32_t effectRelative) {
  Bytes out = FogParamRecord(spec);
  AppendI32(out, effectRelative);
  return out;
}

Bytes EnvironmentRecord(EnvironmentRecordKind kind, const EnvironmentClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, spec.resource);
  AppendI32(out, spec.end);
  AppendText(out, spec.name, 64);
  if (kind == EnvironmentRecordKind::kCelestialSphere) AppendZeros(out, 4);
  if (kind == EnvironmentRecordKind::kScreenEnvGlare) {
    AppendU8(out, spec.glareType);
    AppendZeros(out, 3);
  }
  return out;
}

Bytes VerticalFogRecord(std::int32_t resource, std::int32_t end, std::int32_t nameIndex) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, resource);
  AppendI32(out, end);
  AppendI32(out, nameIndex);
  return out;
}

Bytes SunMoonRecord(const SunMoonClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  for (float r : spec.rotation) AppendF32(out, r);
  AppendF32(out, spec.radius);
  AppendI32(out, spec.phase);
  AppendI32(out, spec.follow);
  AppendI32(out, spec.end);
  return out;
}

Bytes SunMoonChildRecord(const SunMoonChildClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendText(out, spec.parent, 64);
  AppendF32(out, spec.radius);
  AppendF32(out, spec.xScale);
  AppendF32(out, spec.zScale);
  AppendI32(out, spec.tilt);
  AppendI32(out, spec.end);
  return out;
}

Bytes FlowControlRecord(std::uint32_t target, std::uint32_t parameter, std::int32_t end) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU32(out, target);
  AppendU32(out, parameter);
  AppendI32(out, end);
  return out;
}

Bytes EffectFadeOutRecord(std::uint32_t target, float fadeUnits, std::int32_t end) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &fadeUnits, sizeof(bits));
  return FlowControlRecord(target, bits, end);
}

Bytes CallSchedulerRecord(const CallSchedulerClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU32(out, spec.target);
  AppendI32(out, spec.block);
  AppendI32(out, spec.loop);
  AppendI32(out, spec.nextFlag);
  AppendI32(out, spec.nextValue);
  AppendI32(out, spec.end);
  return out;
}

Bytes LayVfxRecord(const LayVfxClipSpec& spec) {
  Bytes out;
  AppendI32(out, spec.end);
  AppendU8(out, spec.waitForEnd ? 1 : 0);
  AppendU8(out, spec.newInstance ? 1 : 0);
  AppendU8(out, spec.startOffset ? 1 : 0);
  AppendZeros(out, 1);
  AppendI32(out, spec.offsetFrames);
  return out;
}

Bytes LaySeRecord(std::int32_t end, bool keepPlaying, std::int16_t fadeInFrames, std::int32_t fadeOutFrames) {
  Bytes out;
  AppendI32(out, end);
  AppendU8(out, keepPlaying ? 1 : 0);
  AppendZeros(out, 1);
  AppendU16(out, static_cast<std::uint16_t>(fadeInFrames));
  AppendI32(out, fadeOutFrames);
  return out;
}

Bytes LaySeFadeOutRecord(std::int32_t fadeOutFrames) {
  Bytes out;
  AppendI32(out, fadeOutFrames);
  return out;
}

Bytes EnvSoundRecord(const EnvSoundClipSpec& spec) {
  Bytes out;
  AppendI32(out, spec.end);
  AppendU8(out, spec.areaId);
  AppendU8(out, spec.secondCondition);
  AppendZeros(out, 2);
  AppendText(out, spec.areaName, 32);
  AppendText(out, spec.secondName, 16);
  return out;
}

}  // namespace CutDataFiles
