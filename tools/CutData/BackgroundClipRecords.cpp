#include "tools/CutData/BackgroundClipRecords.h"

#include <algorithm>
#include <cstring>

namespace CutDataFiles {

namespace {
void AppendI32(Bytes& out, std::int32_t value) {
  AppendU32(out, static_cast<std::uint32_t>(value));
}
void AppendVector(Bytes& out, const float (&v)[3]) {
  for (float f : v) AppendF32(out, f);
}
// Fills the record up to `offset` from the clip's start (the record starts
// after the 16-byte header).
void PadTo(Bytes& out, std::size_t offset) {
  constexpr std::size_t kHeader = 16;
  if (out.size() + kHeader < offset) AppendZeros(out, offset - kHeader - out.size());
}
constexpr std::size_t kInlineNameSize = 16;
}  // namespace

Bytes BgSetupRecord(const BgSetupClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, spec.map);
  if (spec.version == 1) {
    Bytes name(kInlineNameSize, 0);
    std::memcpy(name.data(), spec.inlineName.data(), std::min(spec.inlineName.size(), kInlineNameSize - 1));
    out.insert(out.end(), name.begin(), name.end());  // 24 to 39
    AppendVector(out, spec.offset);                   // 40
    return out;
  }
  AppendI32(out, spec.nameIndex);  // 24
  AppendF32(out, spec.version >= 5 ? spec.distance : 0.0f);
  AppendU16(out, spec.version == 6 ? spec.flags : 0);
  AppendU16(out, spec.version == 6 ? spec.mapMode : 0);
  AppendVector(out, spec.offset);  // 36
  if (spec.version < 3) return out;
  AppendI32(out, spec.mapParameter);  // 48
  AppendI32(out, spec.day);
  AppendI32(out, spec.hour);
  AppendI32(out, spec.minute);
  if (spec.version < 6) return out;
  AppendI32(out, spec.nameCountOverride >= 0 ? spec.nameCountOverride
                                             : static_cast<std::int32_t>(spec.names.size()));  // 64
  for (std::int32_t name : spec.names) AppendI32(out, name);
  return out;
}

Bytes BgShowHideRecord(const BgShowHideClipSpec& spec) {
  Bytes out;
  AppendI32(out, spec.headerWord);
  AppendI32(out, spec.nameIndex);
  AppendI32(out, spec.kind);
  AppendI32(out, spec.secondIndex);
  AppendI32(out, spec.value);
  AppendU8(out, spec.show);
  AppendU8(out, spec.option);
  AppendZeros(out, 2);
  return out;
}

Bytes BgActionRecord(const BgActionClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, spec.nameIndex);
  AppendI32(out, spec.actionIndex);
  AppendI32(out, spec.value);
  AppendU8(out, spec.option);
  AppendU8(out, spec.actionType);
  AppendZeros(out, 2);
  return out;
}

Bytes BgFocusRecord(const BgFocusClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, spec.nameIndex);  // 20
  std::size_t data = 40;
  if (spec.version == 2) {
    AppendF32(out, spec.distance);  // 24
    AppendU8(out, static_cast<std::uint8_t>((spec.hold ? 1 : 0) | (spec.option ? 2 : 0)));
    AppendU8(out, static_cast<std::uint8_t>(spec.mode));
    data = 32;
  } else {
    AppendZeros(out, 4);
    AppendF32(out, spec.version == 1 ? spec.distance : 0.0f);  // 28
    AppendZeros(out, 4);
    AppendU8(out, spec.hold ? 1 : 0);  // 36
    AppendU8(out, static_cast<std::uint8_t>(spec.mode));
  }
  PadTo(out, data);
  if (spec.mode == 2) {
    AppendVector(out, spec.offset);
  } else {
    AppendI32(out, spec.word);
    AppendU8(out, spec.flag);
    AppendZeros(out, 7);
  }
  return out;
}

Bytes BgLoadRecord(const BgLoadClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, spec.nameIndex);
  AppendI32(out, spec.slot);
  AppendF32(out, spec.radius);
  AppendU8(out, spec.hold);
  AppendU8(out, static_cast<std::uint8_t>(spec.mode));
  AppendZeros(out, 2);
  if (spec.mode == 0) {
    AppendI32(out, spec.actorIndex);
    AppendZeros(out, 8);
  } else {
    AppendVector(out, spec.offset);
  }
  return out;
}

Bytes BgWeatherRecord(const BgWeatherClipSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, spec.mapCommand);
  AppendI32(out, spec.day);
  AppendI32(out, spec.hour);
  AppendI32(out, spec.minute);
  if (spec.version == 0) AppendZeros(out, 8);  // 36 to 43
  AppendI32(out, spec.weatherTime);
  return out;
}

Bytes BgLightTargetRecord(std::uint32_t flags) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU32(out, flags);
  return out;
}

Bytes CameraQuakeRecord(std::uint8_t strength, std::int32_t duration) {
  Bytes out;
  AppendU8(out, strength);
  AppendZeros(out, 3);
  AppendI32(out, duration);
  return out;
}

Bytes PhysicsLookAtRecord(const PhysicsLookAtSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU8(out, spec.actorTarget);
  AppendU8(out, spec.channel0);
  AppendU8(out, spec.channel1);
  AppendU8(out, spec.option);
  AppendF32(out, spec.weight);
  AppendI32(out, spec.mode);  // 28
  if (spec.mode == 1) {
    AppendF32(out, spec.first);
    AppendF32(out, spec.second);
    AppendZeros(out, 12);
  } else if (spec.mode == 2) {
    AppendVector(out, spec.point);
    AppendZeros(out, 8);
  } else {
    for (std::int32_t word : spec.node) AppendI32(out, word);
  }
  return out;
}

Bytes PhysicsIgnoreLookAtRecord(std::int32_t end, bool channel0, bool channel1) {
  Bytes out;
  AppendZeros(out, 4);
  AppendI32(out, end);
  AppendU8(out, channel0 ? 1 : 0);
  AppendU8(out, channel1 ? 1 : 0);
  AppendZeros(out, 2);
  return out;
}

Bytes AttentionLookAtRecord(const AttentionLookAtSpec& spec) {
  Bytes out;
  AppendZeros(out, 4);
  AppendU16(out, spec.nearTerm);
  AppendU16(out, spec.basePriority);
  AppendU16(out, spec.fallOff);
  AppendU16(out, spec.hold);
  AppendU16(out, spec.spread);
  AppendZeros(out, 10);  // 30 to 39
  AppendI32(out, spec.nodeName);
  AppendVector(out, spec.offset);
  return out;
}

}  // namespace CutDataFiles
