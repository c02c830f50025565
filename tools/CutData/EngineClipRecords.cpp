#include "tools/CutData/EngineClipRecords.h"

#include <algorithm>
#include <cstring>

namespace CutDataFiles {

void AppendU8(Bytes& out, std::uint8_t value) {
  out.push_back(value);
}
void AppendU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void AppendU32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void AppendF32(Bytes& out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  AppendU32(out, bits);
}
void AppendZeros(Bytes& out, std::size_t count) {
  out.insert(out.end(), count, 0);
}

AnimationFiles::Curve LinearCurve(const std::string& name,
                                  const std::vector<std::pair<float, float>>& points) {
  AnimationFiles::Curve curve;
  curve.name = name;
  curve.kind = AnimationFiles::Kind::kFixed;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    AnimationFiles::ScalarKey key;
    key.time = points[i].first;
    key.value = points[i].second;
    const auto slope = [&](std::size_t a) {
      return (points[a + 1].second - points[a].second) / (points[a + 1].first - points[a].first);
    };
    key.inSlope = i > 0 ? slope(i - 1) : (n > 1 ? slope(0) : 0.0f);
    key.outSlope = i + 1 < n ? slope(i) : key.inSlope;
    curve.keys.push_back(key);
  }
  return curve;
}

AnimationFiles::Curve ConstantCurve(const std::string& name, float value) {
  AnimationFiles::Curve curve;
  curve.name = name;
  curve.kind = AnimationFiles::Kind::kConstant;
  curve.constant = value;
  return curve;
}

Bytes CurveData(const std::vector<CurveTrack>& tracks) {
  AnimationFiles::AnimationFileWriter writer;
  std::vector<std::string> names;
  std::vector<AnimationFiles::Group> groups;
  float end = 1.0f;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    names.push_back(tracks[i].name);
    AnimationFiles::Group group;
    group.id = static_cast<std::uint32_t>(i);
    group.curves = tracks[i].curves;
    group.useFlags = false;
    for (const auto& curve : group.curves)
      for (const auto& key : curve.keys) end = std::max(end, key.time);
    groups.push_back(std::move(group));
  }
  writer.SetNodeNames(names);
  writer.SetCurveGroups(groups);
  writer.SetEndFrame(end);
  return writer.Build();
}

Bytes CurveTableEntry(const Bytes& data) {
  Bytes out(16, 0);
  AppendU32(out, static_cast<std::uint32_t>(data.size()));
  AppendZeros(out, 12);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes ClipSyncRecord(bool all, const std::vector<std::int16_t>& clips) {
  Bytes out;
  AppendU16(out, static_cast<std::uint16_t>((clips.size() & 0x7FFF) | (all ? 0x8000 : 0)));
  AppendZeros(out, 2);
  for (std::int16_t clip : clips) AppendU16(out, static_cast<std::uint16_t>(clip));
  // The record is (2n + 25) rounded down to 4 bytes long, header included.
  const std::size_t total = (2 * clips.size() + 25) & ~std::size_t{3};
  out.resize(total - 16, 0);
  return out;
}

Bytes FrameSyncRecord(std::int32_t frames, std::uint16_t maximumExtra) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(frames));
  AppendU16(out, maximumExtra);
  AppendZeros(out, 2);
  return out;
}

Bytes BindActorRecord(std::uint8_t setShown, std::uint8_t shown) {
  return Bytes{setShown, shown, 0, 0};
}

Bytes UnbindActorRecord() {
  return {};
}

Bytes EffectRecord(const EffectClipSpec& spec) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(spec.end));
  AppendU32(out, static_cast<std::uint32_t>(spec.identifier));
  AppendU32(out, static_cast<std::uint32_t>(spec.curveLength));
  AppendU16(out, spec.resource);
  AppendU8(out, spec.flags);
  AppendU8(out, spec.noCompose);
  AppendU32(out, static_cast<std::uint32_t>(spec.entries));
  const std::size_t total = 48 + 12 * static_cast<std::size_t>(std::max(spec.entries - 1, 0));
  out.resize(total - 16, 0);
  return out;
}

Bytes TransformRecord(const TransformClipSpec& spec) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(spec.end));
  AppendU8(out, spec.mode);
  AppendZeros(out, 3);
  AppendU8(out, spec.flags);
  AppendZeros(out, 1);
  AppendU16(out, spec.resource);
  AppendU32(out, static_cast<std::uint32_t>(spec.curveLength));
  return out;
}

Bytes FogParamRecord(const FogParamClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU32(out, static_cast<std::uint32_t>(spec.resource));
  AppendU32(out, static_cast<std::uint32_t>(spec.end));
  AppendZeros(out, 4);
  AppendU32(out, static_cast<std::uint32_t>(spec.direction));
  Bytes name(32, 0);
  std::memcpy(name.data(), spec.source.data(), std::min<std::size_t>(spec.source.size(), 31));
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

Bytes SetPosRecord(const SetPosClipSpec& spec) {
  Bytes out;
  for (float v : spec.translation) AppendF32(out, v);
  for (float v : spec.rotation) AppendF32(out, v);
  for (float v : spec.scale) AppendF32(out, v);
  for (std::uint8_t v : spec.enableTranslation) AppendU8(out, v);
  AppendZeros(out, 1);
  for (std::uint8_t v : spec.enableRotation) AppendU8(out, v);
  AppendZeros(out, 1);
  for (std::uint8_t v : spec.enableScale) AppendU8(out, v);
  AppendZeros(out, 1);
  return out;
}

Bytes MovePosRecord(const MovePosClipSpec& spec) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(spec.end));
  AppendU16(out, spec.curve);
  AppendZeros(out, 2);
  for (float v : spec.translation) AppendF32(out, v);
  for (float v : spec.rotation) AppendF32(out, v);
  for (float v : spec.scale) AppendF32(out, v);
  for (std::uint8_t v : spec.enable) AppendU8(out, v);
  AppendU8(out, spec.absolute);
  AppendU8(out, spec.ownFrame);
  AppendU8(out, spec.face);
  AppendU8(out, spec.yawOnly);
  AppendZeros(out, 3);
  return out;
}

Bytes AutoMoveRecord(const AutoMoveClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU32(out, static_cast<std::uint32_t>(spec.points));
  AppendF32(out, spec.speed);
  AppendF32(out, spec.turn);
  AppendU8(out, spec.fromCurrent);
  AppendU8(out, spec.level);
  AppendU16(out, spec.curve);
  return out;
}

}  // namespace CutDataFiles
