#include "tools/CutData/CharacterClipRecords.h"

#include <algorithm>
#include <cstring>

namespace CutDataFiles::Chara {

namespace {

constexpr std::size_t kHeader = 16;

// A record of `size` bytes (header included) written field by field.
class Record {
 public:
  explicit Record(std::size_t size) : bytes_(size - kHeader, 0) {}
  template <class T>
  Record& Put(std::size_t offset, T value) {
    Grow(offset + sizeof(T));
    std::memcpy(bytes_.data() + offset - kHeader, &value, sizeof(T));
    return *this;
  }
  Record& Text(std::size_t offset, const std::string& text, std::size_t size) {
    Grow(offset + size);
    std::memcpy(bytes_.data() + offset - kHeader, text.data(), std::min(text.size(), size));
    return *this;
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  void Grow(std::size_t end) {
    if (end - kHeader > bytes_.size()) bytes_.resize(end - kHeader, 0);
  }
  Bytes bytes_;
};

}  // namespace

Bytes SetPosRecord(const SetPosClipSpec& spec) {
  Record r(64);
  for (std::size_t i = 0; i < 3; ++i) {
    r.Put(16 + 4 * i, spec.position[i]).Put(28 + 4 * i, spec.rotation[i]).Put(40 + 4 * i, spec.scale[i]);
    r.Put<std::uint8_t>(52 + i, spec.usePosition[i]).Put<std::uint8_t>(56 + i, spec.useRotation[i]);
    r.Put<std::uint8_t>(60 + i, spec.useScale[i]);
  }
  return r.Put(55, spec.keepFlag).Take();
}

Bytes ShowHideRecord(std::uint8_t show) {
  return Record(20).Put(16, show).Take();
}

Bytes IKTargetLimitRecord(const IKLimitClipSpec& spec) {
  Record r(56);
  r.Put<std::uint8_t>(16, spec.withEntries);
  r.Put<std::int8_t>(17, spec.count.value_or(static_cast<std::int8_t>(spec.entries.size())));
  r.Put(20, spec.setupName).Put(22, spec.targetName);
  for (std::size_t i = 0; i < 6; ++i) r.Put(24 + 4 * i, spec.limits[i]);
  for (std::size_t e = 0; e < spec.entries.size(); ++e) {
    const std::size_t at = 52 + 100 * e;
    r.Put(at, spec.entries[e].nodeName).Put<std::uint16_t>(at + 2, 0);
    for (std::size_t v = 0; v < 24; ++v) r.Put(at + 4 + 4 * v, spec.entries[e].vectors[v]);
  }
  return r.Take();
}

Bytes PhysicsEnableDrawRecord(std::uint16_t endFrames, const std::vector<PhysicsDrawEntrySpec>& entries,
                              std::int32_t count) {
  Record r(20);
  r.Put<std::uint8_t>(
      16, static_cast<std::uint8_t>(count >= 0 ? count : static_cast<std::int32_t>(entries.size())));
  r.Put(18, endFrames);
  std::size_t at = 20;
  for (const PhysicsDrawEntrySpec& e : entries) {
    r.Put(at, e.value).Put(at + 4, e.length).Put(at + 5, e.flags).Put<std::uint8_t>(at + 6, 0);
    r.Text(at + 7, e.name, e.length);
    at += 7 + e.length;
  }
  // The record ends at a four-byte boundary (the clip's extra data starts there).
  if (at % 4 != 0) r.Put<std::uint8_t>(at + (4 - at % 4) - 1, 0);
  return r.Take();
}

std::int32_t FloatBits(float value) {
  std::int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

Bytes ScaleRecord(std::uint8_t version, std::int32_t mode, std::int32_t presetOrFactorBits,
                  std::uint32_t duration, bool alternate) {
  Record r(version == 0 ? 32 : 36);
  r.Put(16, mode).Put(24, presetOrFactorBits);
  if (version == 0) return r.Put(28, duration).Take();
  return r.Put<std::uint8_t>(28, alternate).Put(32, duration).Take();
}

Bytes ShapeAnimeRecord(const std::string& name, float weight, std::int32_t option) {
  return Record(56).Text(16, name, 32).Put(48, weight).Put(52, option).Take();
}

Bytes NodeGroupMaskRecord(std::uint8_t group, bool visible) {
  return Record(20).Put(16, group).Put<std::uint8_t>(17, visible).Take();
}

Bytes CharaVisualRecord(std::int32_t first, std::int32_t second) {
  return Record(28).Put(20, first).Put(24, second).Take();
}

Bytes ActorClassIdRecord(std::int32_t source, std::int32_t value) {
  return Record(24).Put(16, source).Put(20, value).Take();
}

Bytes ColorFadeRecord(std::int32_t kind, std::int32_t frames, std::int32_t mode,
                      const std::array<float, 4>& from, const std::array<float, 4>& to) {
  Record r(60);
  r.Put(16, kind).Put(20, frames).Put(24, mode);
  for (std::size_t i = 0; i < 4; ++i) r.Put(28 + 4 * i, from[i]).Put(44 + 4 * i, to[i]);
  return r.Take();
}

Bytes AttrShowHideRecord(std::uint8_t version, const std::string& name, std::int32_t value, bool refresh) {
  Record r(52);
  r.Text(16, name, 32);
  if (version == 1) return r.Put(48, static_cast<std::int8_t>(value)).Put<std::uint8_t>(49, refresh).Take();
  return r.Put(48, value).Take();
}

Bytes ShadowOnOffRecord(bool a, bool b, bool c, bool d) {
  return Record(24)
      .Put<std::uint8_t>(16, a)
      .Put<std::uint8_t>(17, b)
      .Put<std::uint8_t>(18, c)
      .Put<std::uint8_t>(19, d)
      .Take();
}

Bytes LightActorRecord(bool excluded) {
  return Record(24).Put<std::uint8_t>(20, excluded).Take();
}

Bytes WordsRecord(const std::vector<std::int32_t>& words) {
  Record r(kHeader + 4 * std::max<std::size_t>(words.size(), 1));
  for (std::size_t i = 0; i < words.size(); ++i) r.Put(16 + 4 * i, words[i]);
  return r.Take();
}

Bytes FacialPoseRecord(const std::string& name, std::uint32_t a, std::uint32_t b) {
  return Record(56).Text(16, name, 32).Put(48, a).Put(52, b).Take();
}

Bytes FacialPoseMccRecord(const std::string& name, std::uint32_t a, std::uint32_t b, std::int32_t slot) {
  return Record(60).Text(16, name, 32).Put(48, a).Put(52, b).Put(56, slot).Take();
}

Bytes MccStopAndAutoWaveRecord(std::int32_t index, const std::array<std::int32_t, 5>& flags) {
  Record r(40);
  r.Put(16, index);
  for (std::size_t i = 0; i < 5; ++i) r.Put(20 + 4 * i, flags[i]);
  return r.Take();
}

Bytes PutActionLogRecord() {
  return Record(kHeader).Take();
}

Bytes NameRecord(const std::string& name, std::size_t size) {
  return Record(16 + size).Text(16, name, size).Take();
}

Bytes ActionSoundRecord(std::int32_t base, std::int32_t kindCode, std::int32_t tens, std::int32_t units) {
  return Record(32).Put(16, base).Put(20, kindCode).Put(24, tens).Put(28, units).Take();
}

Bytes WeaponAnimationRecord(std::int32_t weapon, const std::string& name, std::int32_t fourth,
                            std::int32_t third) {
  return Record(60).Put(16, weapon).Text(20, name, 32).Put(52, fourth).Put(56, third).Take();
}

namespace {
Bytes IndexListRecord(std::size_t countOffset, std::size_t listOffset,
                      const std::vector<std::int16_t>& indices) {
  Record r(24);
  r.Put(countOffset, static_cast<std::int16_t>(indices.size()));
  for (std::size_t i = 0; i < indices.size(); ++i) r.Put(listOffset + 2 * i, indices[i]);
  return r.Take();
}
}  // namespace

Bytes EffectEndRecord(const std::vector<std::int16_t>& indices) {
  return IndexListRecord(16, 20, indices);
}
Bytes EffectAtoBRecord(const std::vector<std::int16_t>& indices) {
  return IndexListRecord(18, 22, indices);
}

Bytes ActorQueryRecord(std::int32_t actor, std::int32_t kind) {
  return Record(28).Put(20, actor).Put(24, kind).Take();
}

Bytes CancelChantRecord(std::uint8_t enabled, const std::string& cut) {
  return Record(36).Put(16, enabled).Text(17, cut, 16).Take();
}

Bytes TargetSchRecord(const std::string& name, std::int32_t interval, bool selectTarget) {
  return Record(40).Text(16, name, 16).Put(32, interval).Put<std::uint8_t>(36, selectTarget).Take();
}

Bytes CasterSchRecord(const std::string& name, std::int32_t interval, bool skipFirst) {
  return Record(296).Text(16, name, 16).Put(32, interval).Put<std::uint8_t>(36, skipFirst).Take();
}

Bytes CasterManagedSchRecord(const std::string& name, std::int8_t listenLimit, bool textB, char textAFirst,
                             char textBFirst) {
  return Record(292)
      .Put(16, listenLimit)
      .Text(17, name, 16)
      .Put<std::uint8_t>(33, textB)
      .Put(34, textAFirst)
      .Put(290, textBFirst)
      .Take();
}

std::vector<std::uint8_t> CastResultBlock(std::uint32_t mainTarget,
                                          const std::vector<CastResultTargetSpec>& targets) {
  constexpr std::size_t kTargets = 56;
  constexpr std::size_t kTargetSize = 20;
  std::vector<std::uint8_t> out(kTargets + kTargetSize * targets.size(), 0);
  auto put = [&out](std::size_t at, std::uint32_t value) {
    std::memcpy(out.data() + at, &value, sizeof(value));
  };
  put(12, mainTarget);
  const auto count = static_cast<std::uint16_t>(targets.size());
  std::memcpy(out.data() + 48, &count, sizeof(count));
  for (std::size_t i = 0; i < targets.size(); ++i) {
    put(kTargets + kTargetSize * i, targets[i].id);
    put(kTargets + kTargetSize * i + 4, targets[i].value);
    put(kTargets + kTargetSize * i + 8, targets[i].flags);
    out[kTargets + kTargetSize * i + 14] = targets[i].direction;
    out[kTargets + kTargetSize * i + 15] = targets[i].key;
  }
  return out;
}

std::uint32_t CastTargetFlags(std::uint32_t kind, std::uint32_t result, std::uint32_t field) {
  return (kind & 0xFu) << 27 | (result & 0x3Fu) << 9 | (field & 0xFu) << 2;
}

}  // namespace CutDataFiles::Chara
