#include "tools/CutData/LibraryClipRecords.h"

#include <cstring>

namespace CutDataFiles::LibraryClips {

namespace {
constexpr std::size_t kHeader = 16;
}  // namespace

void RecordBuilder::Ensure(std::size_t at, std::size_t width) {
  if (at < kHeader) return;
  if (bytes_.size() < at - kHeader + width) bytes_.resize(at - kHeader + width, 0);
}

RecordBuilder& RecordBuilder::U8(std::size_t at, std::uint8_t value) {
  Ensure(at, 1);
  if (at >= kHeader) bytes_[at - kHeader] = value;
  return *this;
}

RecordBuilder& RecordBuilder::U16(std::size_t at, std::uint16_t value) {
  U8(at, static_cast<std::uint8_t>(value));
  return U8(at + 1, static_cast<std::uint8_t>(value >> 8));
}

RecordBuilder& RecordBuilder::U32(std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) U8(at + i, static_cast<std::uint8_t>(value >> (8 * i)));
  return *this;
}

RecordBuilder& RecordBuilder::F32(std::size_t at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return U32(at, bits);
}

RecordBuilder& RecordBuilder::Text(std::size_t at, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) U8(at + i, static_cast<std::uint8_t>(text[i]));
  return U8(at + text.size(), 0);
}

RecordBuilder& RecordBuilder::Field(std::size_t at, const std::string& text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) U8(at + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  return *this;
}

RecordBuilder& RecordBuilder::Raw(std::size_t at, const Bytes& data) {
  for (std::size_t i = 0; i < data.size(); ++i) U8(at + i, data[i]);
  return *this;
}

Bytes TableEntry(const std::string& name, const Bytes& data) {
  // Built as a record whose "header" is the first 16 bytes of the entry.
  Bytes out(32, 0);
  for (std::size_t i = 0; i < 16 && i < name.size(); ++i) out[i] = static_cast<std::uint8_t>(name[i]);
  const auto size = static_cast<std::uint32_t>(data.size());
  for (std::size_t i = 0; i < 4; ++i) out[16 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Object and pack clips.

Bytes LoadRecord(std::uint16_t packId, bool byName, const std::string& name) {
  return RecordBuilder(52).U16(16, packId).U8(18, byName ? 1 : 0).Field(36, name, 16).Get();
}

Bytes ShowHideRecord(bool show, bool tree) {
  return RecordBuilder(20).U8(16, static_cast<std::uint8_t>((show ? 1 : 0) | (tree ? 2 : 0))).Get();
}

Bytes KillRecord(const std::vector<std::int16_t>& clips) {
  RecordBuilder record(20);
  record.I16(16, static_cast<std::int16_t>(clips.size()));
  for (std::size_t i = 0; i < clips.size(); ++i) record.I16(20 + 2 * i, clips[i]);
  return record.Get();
}

Bytes LightAddRecord(std::int32_t end, std::int32_t kind, std::uint16_t light, std::uint8_t flags,
                     std::uint8_t attachActor) {
  return RecordBuilder(28).I32(16, end).I32(20, kind).U16(24, light).U8(26, flags).U8(27, attachActor).Get();
}

Bytes EnvMapRecord(std::int32_t end, const std::string& base,
                   const std::vector<std::pair<std::int32_t, std::string>>& keys) {
  RecordBuilder record(24);
  record.I32(16, end).Text(24, base);
  std::size_t at = 24 + base.size() + 1;
  record.I32(at, static_cast<std::int32_t>(keys.size()));
  at += 4;
  for (const auto& [frame, name] : keys) {
    record.I32(at, frame).Text(at + 4, name);
    at += 4 + name.size() + 1;
  }
  return record.Get();
}

// Sound, text, value and fade clips.

Bytes SoundEffectRecord(const SoundEffectSpec& spec) {
  RecordBuilder record(60);
  record.I32(16, spec.end)
      .I32(20, spec.resource)
      .I32(24, spec.number)
      .U32(28, spec.percent)
      .F32(32, spec.parameter);
  record.U8(37, spec.hasLabel).U8(38, spec.fadeOut).U8(39, spec.flags).I32(40, spec.fadeInFrames);
  record.I32(44, spec.fadeOutFrames);
  if (spec.version <= 4) {
    record.I32(48, static_cast<std::int32_t>(spec.label.size())).Text(52, spec.label);
  } else if (spec.version == 5) {
    record.I16(48, spec.fallbackActor)
        .I32(52, static_cast<std::int32_t>(spec.label.size()))
        .Text(56, spec.label);
  } else {
    record.I16(48, spec.fallbackActor).I16(50, spec.labelString).I32(52, spec.message).F32(56, spec.value);
  }
  return record.Get();
}

Bytes MessageRecord(std::int32_t end, const std::string& text, std::uint32_t message) {
  return RecordBuilder(56).I32(16, end).Field(20, text, 32).U32(52, message).Get();
}

Bytes FadeScreenRecord(std::int32_t end, std::uint16_t curves) {
  return RecordBuilder(24).I32(16, end).U16(20, curves).Get();
}

Bytes RandomRecord(const std::vector<RandomBand>& bands) {
  RecordBuilder record(20);
  record.I32(16, static_cast<std::int32_t>(bands.size()));
  for (std::size_t i = 0; i < bands.size(); ++i)
    record.I16(20 + 8 * i, bands[i].minimum)
        .I16(22 + 8 * i, bands[i].maximum)
        .F32(24 + 8 * i, bands[i].threshold);
  return record.Get();
}

Bytes NumberValueRecord(std::int32_t first, std::int32_t second, std::int32_t end, bool endless) {
  return RecordBuilder(32).U8(16, endless ? 2 : 0).I32(20, first).I32(24, second).I32(28, end).Get();
}

Bytes StringValueRecord(const std::string& first, const std::string& second, std::int32_t end, bool endless) {
  return RecordBuilder(88)
      .U8(16, static_cast<std::uint8_t>(1 | (endless ? 2 : 0)))
      .Field(20, first, 32)
      .Field(52, second, 32)
      .I32(84, end)
      .Get();
}

// Post-effect and shadow clips.

Bytes DepthOfFieldRecord(std::int32_t end, std::uint32_t flags, const std::vector<float>& values,
                         std::uint16_t curves) {
  RecordBuilder record(52);
  record.I32(16, end).U32(20, flags);
  for (std::size_t i = 0; i < values.size() && i < 7; ++i) record.F32(24 + 4 * i, values[i]);
  if ((flags & 2u) != 0) record.U16(24, curves);
  return record.Get();
}

Bytes GlareRecord(const GlareSpec& spec) {
  RecordBuilder record(44);
  record.I32(16, spec.end).U8(20, spec.enable).U8(21, spec.keyed);
  for (std::size_t i = 0; i < 3; ++i) record.U8(22 + i, spec.use[i]).F32(32 + 4 * i, spec.values[i]);
  record.U8(25, spec.useMode).U8(26, static_cast<std::uint8_t>(spec.mode));
  if (spec.keyed != 0) record.U16(32, spec.curves);
  return record.Get();
}

Bytes LatitudeRecord(std::int32_t end, bool keyed, bool useFirst, bool useSecond, float first, float second,
                     std::uint16_t curves) {
  RecordBuilder record(36);
  record.I32(16, end).U8(20, keyed ? 1 : 0).U8(21, useFirst ? 1 : 0).U8(22, useSecond ? 1 : 0);
  record.F32(28, first).F32(32, second);
  if (keyed) record.U16(28, curves);
  return record.Get();
}

Bytes BlurRecord(std::int32_t end, bool enable, bool keyed, const std::vector<std::uint8_t>& use,
                 const std::vector<float>& values, std::uint16_t curves) {
  RecordBuilder record(60);
  record.I32(16, end).U8(20, enable ? 1 : 0).U8(21, keyed ? 1 : 0);
  for (std::size_t i = 0; i < use.size() && i < 7; ++i) record.U8(22 + i, use[i]);
  for (std::size_t i = 0; i < values.size() && i < 7; ++i) record.F32(32 + 4 * i, values[i]);
  if (keyed) record.U16(32, curves);
  return record.Get();
}

Bytes ColorCorrectionRecord(std::int32_t end, std::uint32_t flags, std::int8_t mode,
                            const std::vector<float>& values, std::uint16_t curves) {
  RecordBuilder record(68);
  record.I32(16, end).U32(20, flags).U8(24, static_cast<std::uint8_t>(mode));
  for (std::size_t i = 0; i < values.size() && i < 10; ++i) record.F32(28 + 4 * i, values[i]);
  if ((flags & 2u) != 0) record.U16(28, curves);
  return record.Get();
}

Bytes VolumetricLightRecord(std::int32_t end, std::uint32_t flags, std::int8_t mode1, std::int8_t mode2,
                            const std::vector<float>& unkeyed, const std::vector<float>& values,
                            std::uint16_t curves) {
  RecordBuilder record(104);
  record.I32(16, end)
      .U32(20, flags)
      .U8(24, static_cast<std::uint8_t>(mode1))
      .U8(25, static_cast<std::uint8_t>(mode2));
  for (std::size_t i = 0; i < unkeyed.size() && i < 3; ++i) record.F32(28 + 4 * i, unkeyed[i]);
  for (std::size_t i = 0; i < values.size() && i < 16; ++i) record.F32(40 + 4 * i, values[i]);
  if ((flags & 2u) != 0) record.U16(40, curves);
  return record.Get();
}

Bytes LutRecordVersion0(bool enable, const Bytes& table) {
  return RecordBuilder(788).U8(16, enable ? 1 : 0).Raw(20, table).Get();
}

Bytes LutRecord(std::int32_t end, bool enable, const Bytes& table, bool keyed, std::uint16_t curves) {
  return RecordBuilder(800)
      .I32(16, end)
      .U8(20, enable ? 1 : 0)
      .Raw(24, table)
      .U32(792, keyed ? 1 : 0)
      .U16(796, curves)
      .Get();
}

Bytes FogRecord(std::int32_t end, std::uint32_t flags, std::int8_t count, const float (&header)[4],
                const std::vector<FogEntry>& entries, std::uint16_t curves) {
  RecordBuilder record(52);
  record.I32(16, end).U32(20, flags).U8(24, static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < 4; ++i) record.F32(28 + 4 * i, header[i]);
  if ((flags & 2u) != 0) {
    record.U16(52, curves);
  } else {
    for (std::size_t e = 0; e < entries.size(); ++e) {
      record.U32(52 + 48 * e, entries[e].mask);
      for (std::size_t k = 0; k < 11; ++k) record.F32(56 + 48 * e + 4 * k, entries[e].values[k]);
    }
  }
  return record.Get();
}

Bytes CrossFadeRecord(std::int32_t end, std::uint8_t kind, std::int16_t cameraClip) {
  return RecordBuilder(24).I32(16, end).U8(20, kind).I16(22, cameraClip).Get();
}

Bytes ShadowRecord(std::uint8_t version, std::int32_t end, std::uint32_t flags,
                   const std::vector<std::pair<unsigned, float>>& values, std::uint16_t curves) {
  const int layout = version >= 3 ? 2 : version == 2 ? 1 : 0;
  // Value offsets by flag bit and layout (0: absent).
  static constexpr std::uint16_t kAt[22][3] = {
      {0, 0, 0},    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},    {40, 72, 72}, {44, 76, 76},
      {48, 80, 80}, {52, 84, 84}, {56, 88, 88}, {24, 24, 24}, {28, 28, 28}, {32, 32, 32},
      {36, 36, 36}, {0, 40, 40},  {0, 44, 44},  {0, 48, 48},  {0, 0, 52},   {0, 0, 56},
      {0, 0, 60},   {0, 0, 64},   {0, 0, 68},   {60, 92, 92},
  };
  RecordBuilder record(layout == 0 ? 64 : 96);
  record.I32(16, end).U32(20, flags);
  for (const auto& [bit, value] : values)
    if (bit < 22 && kAt[bit][layout] != 0) record.F32(kAt[bit][layout], value);
  if ((flags & 2u) != 0) record.U16(layout == 0 ? 40 : 72, curves);
  return record.Get();
}

Bytes ShadowDirectionRecord(std::int32_t end, std::uint32_t flags, float x, float y, float z,
                            std::uint16_t curves) {
  RecordBuilder record(36);
  record.I32(16, end).U32(20, flags).F32(24, x).F32(28, y).F32(32, z);
  if ((flags & 2u) != 0) record.U16(24, curves);
  return record.Get();
}

Bytes ShadowOnOffRecord(std::uint8_t s1, std::uint8_t s2, std::uint8_t s3, std::uint8_t s4) {
  return RecordBuilder(20).U8(16, s1).U8(17, s2).U8(18, s3).U8(19, s4).Get();
}

Bytes IndividualShadowRecord(bool endAtStart, std::uint8_t keep2, std::uint8_t keep3, std::uint8_t keep1,
                             float f2, float f3, float f1, std::int32_t actor, std::int32_t end) {
  return RecordBuilder(40)
      .U8(16, endAtStart ? 1 : 0)
      .U8(17, keep2)
      .U8(18, keep3)
      .U8(19, keep1)
      .F32(20, f2)
      .F32(24, f3)
      .F32(28, f1)
      .I32(32, actor)
      .I32(36, end)
      .Get();
}

Bytes SwitchRecord(std::uint8_t value) {
  return RecordBuilder(20).U8(16, value).Get();
}

// Physics and IK clips.

Bytes PhysicsRecord(const std::vector<PhysicsEntrySpec>& entries, bool oldForm) {
  RecordBuilder record(20);
  record.U8(16, static_cast<std::uint8_t>(entries.size()));
  std::size_t at = 20;
  for (const PhysicsEntrySpec& entry : entries) {
    const std::size_t length = entry.name.size() + 1;
    record.I32(at, entry.fadeTicks).U8(at + 4, static_cast<std::uint8_t>(length)).U8(at + 5, entry.flags);
    if (oldForm) {
      record.Text(at + 6, entry.name);
    } else {
      record.U8(at + 6, entry.curve).Text(at + 7, entry.name);
    }
    at += 7 + length;
    record.U8(at - 1, 0);
  }
  return record.Get();
}

Bytes IKTargetRecord(const IKTargetSpec& spec) {
  RecordBuilder record(48);
  record.I32(16, spec.end);
  for (std::size_t i = 0; i < 3; ++i) record.F32(20 + 4 * i, spec.position[i]);
  record.F32(32, spec.weight).U8(36, spec.targetActor).U8(40, spec.kind).U8(41, spec.hold);
  if (spec.version == 1) {
    std::size_t at = 44;
    if (spec.kind == 1 || spec.kind == 2) {
      record.U8(at, static_cast<std::uint8_t>(spec.joint.size() + 1)).Text(at + 1, spec.joint);
      at += 1 + spec.joint.size() + 1;
    }
    record.U8(at, static_cast<std::uint8_t>(spec.chain.size() + 1)).Text(at + 1, spec.chain);
  } else {
    record.I16(44, spec.jointString).I16(46, spec.chainString);
  }
  return record.Get();
}

Bytes IKTargetLimitRecord(bool hasEntries, std::int16_t controller, std::int16_t joint,
                          const float (&angles)[6], const std::vector<IKLimitEntrySpec>& entries) {
  RecordBuilder record(52);
  record.U8(16, hasEntries ? 1 : 0)
      .U8(17, static_cast<std::uint8_t>(entries.size()))
      .I16(20, controller)
      .I16(22, joint);
  for (std::size_t i = 0; i < 5; ++i) record.F32(24 + 4 * i, angles[i]);
  record.F32(44, angles[5]);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::size_t at = 52 + 100 * e;
    record.I16(at, entries[e].name);
    for (std::size_t v = 0; v < 8; ++v)
      for (std::size_t c = 0; c < 3; ++c) record.F32(at + 4 + 12 * v + 4 * c, entries[e].vectors[v][c]);
  }
  return record.Get();
}

// Placement clips.

Bytes PushPopRecord(std::int32_t end, bool hold) {
  return RecordBuilder(24).I32(16, end).U8(20, hold ? 1 : 0).Get();
}

Bytes SetGlobalPosRecord(const GlobalPosSpec& spec) {
  RecordBuilder record(spec.version >= 2 ? 72 : 56);
  record.U8(17, spec.useRotation ? 1 : 0).U8(18, spec.useScale ? 1 : 0);
  if (spec.version >= 1) record.U8(19, spec.fromLayout ? 1 : 0);
  auto vector = [&record](std::size_t at, const float(&v)[3]) {
    for (std::size_t i = 0; i < 3; ++i) record.F32(at + 4 * i, v[i]);
  };
  if (spec.version < 2) {
    if (spec.fromLayout) {
      record.U16(20, spec.objectName).Text(24, spec.blockName);
    } else {
      vector(20, spec.translation);
      vector(32, spec.rotation);
      vector(44, spec.scale);
    }
  } else {
    vector(20, spec.offset);
    if (spec.fromLayout) {
      record.U16(36, spec.objectName).Text(40, spec.blockName);
    } else {
      vector(36, spec.translation);
      vector(48, spec.rotation);
      vector(60, spec.scale);
    }
  }
  return record.Get();
}

Bytes ConstrainRecord(std::int32_t target, const float (&translation)[3], const float (&rotation)[3],
                      const std::string& joint) {
  RecordBuilder record(64);
  record.I32(16, target);
  for (std::size_t i = 0; i < 3; ++i) record.F32(20 + 4 * i, translation[i]).F32(32 + 4 * i, rotation[i]);
  record.U8(56, 1).Text(64, joint);
  return record.Get();
}

Bytes UnconstrainRecord(std::int32_t first, std::int32_t actor) {
  return RecordBuilder(24).I32(16, first).I32(20, actor).Get();
}

Bytes BGActionRecord(std::int32_t number, const std::string& block) {
  return RecordBuilder(24)
      .I32(16, number)
      .I32(20, static_cast<std::int32_t>(block.size()))
      .Text(24, block)
      .Get();
}

// Wind clips.

Bytes WindRecord(std::int32_t end, bool keepRunning) {
  return RecordBuilder(24).I32(16, end).U8(20, keepRunning ? 1 : 0).Get();
}

Bytes WindParamRecord(std::int32_t end, const std::string& target,
                      const std::vector<std::pair<std::int32_t, std::string>>& keys) {
  RecordBuilder record(24);
  record.I32(20, end).Text(24, target);
  std::size_t at = 25 + target.size();
  record.I32(at, static_cast<std::int32_t>(keys.size()));
  at += 4;
  for (const auto& [frame, name] : keys) {
    record.I32(at, frame).Text(at + 4, name);
    at += 4 + name.size() + 1;
  }
  return record.Get();
}

// Sound-control, camera, effect, skip and motion clips.

Bytes BGMStopRecord(std::int32_t fadeFrames, std::uint8_t flag, std::uint16_t number,
                    const std::vector<std::int16_t>& clips) {
  RecordBuilder record(28);
  record.I32(16, fadeFrames).U8(20, flag).U16(22, number).U16(24, static_cast<std::uint16_t>(clips.size()));
  for (std::size_t i = 0; i < clips.size(); ++i) record.I16(28 + 2 * i, clips[i]);
  return record.Get();
}

Bytes BGMVolumeRecord(std::int32_t end, std::uint8_t flag, std::uint8_t percent, std::uint16_t number,
                      bool startFirst, std::uint8_t startPercent) {
  return RecordBuilder(28)
      .I32(16, end)
      .U8(20, flag)
      .U8(21, percent)
      .U16(22, number)
      .U8(24, startFirst ? 1 : 0)
      .U8(25, startPercent)
      .Get();
}

Bytes SEVolumeRecord(std::int32_t end, std::int32_t percent, const std::vector<std::int16_t>& clips) {
  RecordBuilder record(28);
  record.I32(16, end).I32(20, percent).U16(24, static_cast<std::uint16_t>(clips.size()));
  for (std::size_t i = 0; i < clips.size(); ++i) record.I16(28 + 2 * i, clips[i]);
  return record.Get();
}

Bytes SwitchCameraRecord(std::int16_t cameraClip) {
  return RecordBuilder(20).I16(16, cameraClip).Get();
}

Bytes EffectTurnOffRecord(const std::vector<std::int16_t>& clips, bool flag) {
  RecordBuilder record(20);
  record.I16(16, static_cast<std::int16_t>(clips.size())).U8(18, flag ? 1 : 0);
  for (std::size_t i = 0; i < clips.size(); ++i) record.I16(20 + 2 * i, clips[i]);
  return record.Get();
}

Bytes MotionRecord(std::int32_t end, std::int32_t resource) {
  return RecordBuilder(24).I32(16, end).I32(20, resource).Get();
}

}  // namespace CutDataFiles::LibraryClips
