#include "tools/CutData/CutScheduleFiles.h"

namespace CutDataFiles {

namespace {

void Add8(Bytes& out, std::uint8_t v) {
  out.push_back(v);
}
void Add16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Add32(Bytes& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The common part of action and motion clip records (offsets 16 to 39).
Bytes SubClip(const SubClipSpec& spec) {
  Bytes out;
  Add32(out, spec.resource);
  Add8(out, spec.flags);
  Add8(out, static_cast<std::uint8_t>(spec.loopBase));
  Add8(out, static_cast<std::uint8_t>(spec.loopExtra));
  Add8(out, 0);
  Add32(out, spec.endTime);
  Add32(out, spec.startOffset);
  Add32(out, spec.length);
  Add16(out, spec.speed);
  Add16(out, 0);
  return out;
}

// An actor record from its raw bytes (offset 0 and 1, the size, are left
// to the writer): the header fields and the rest after it.
Actor FromRaw(const Bytes& raw) {
  Actor actor;
  actor.kind = raw[2];
  actor.attribute = raw[3];
  actor.name.assign(reinterpret_cast<const char*>(raw.data() + 4), 16);
  actor.flags = raw[20];
  actor.byte21 = raw[21];
  actor.value = static_cast<std::uint16_t>(raw[22] | (raw[23] << 8));
  actor.gameId = GetU32(raw, 24);
  actor.record.assign(raw.begin() + 28, raw.end());
  return actor;
}

constexpr std::size_t kActorHeader = 28;

}  // namespace

Bytes ActionClipRecord(const SubClipSpec& spec) {
  return SubClip(spec);
}

Bytes MotionClipRecord(const SubClipSpec& spec) {
  Bytes out = SubClip(spec);
  Add32(out, spec.message);
  return out;
}

Bytes ScheduleClipRecord(std::int32_t resource, const std::vector<std::uint8_t>& mapping) {
  Bytes out;
  Add32(out, resource);
  out.resize(out.size() + 8, 0);
  Add8(out, static_cast<std::uint8_t>(mapping.size()));
  out.insert(out.end(), mapping.begin(), mapping.end());
  return out;
}

Bytes MotionEndBlendRecord(std::int16_t target) {
  Bytes out;
  Add16(out, static_cast<std::uint16_t>(target));
  Add16(out, 0);
  return out;
}

Bytes MotionLabelRecord() {
  return Bytes(24, 0);
}

Actor MotionActorRecord(const MotionActorSpec& spec) {
  Bytes raw(kActorHeader, 0);
  raw[2] = spec.kind;
  PutU32(raw, 4, static_cast<std::uint32_t>(spec.resource));
  raw[8] = spec.layerCount;
  raw[9] = spec.byte9;
  PutU16(raw, 10, spec.value10);
  raw[12] = spec.flags;
  return FromRaw(raw);
}

Actor LayerActorRecord(std::uint8_t kind, bool active, const std::vector<LayerEntrySpec>& entries) {
  Bytes raw(8, 0);
  raw[2] = kind;
  raw[6] = static_cast<std::uint8_t>((entries.size() & 0x3F) | (active ? 0x40 : 0));
  for (const LayerEntrySpec& entry : entries) {
    Add8(raw, entry.value);
    Add8(raw, entry.first);
    Add16(raw, entry.key);
  }
  if (raw.size() < kActorHeader) raw.resize(kActorHeader, 0);
  return FromRaw(raw);
}

Actor ModelActorRecord(std::uint8_t kind, const std::string& name, std::int32_t resource) {
  Actor actor;
  actor.kind = kind;
  actor.name = name;
  actor.record = Bytes(4, 0);
  Add32(actor.record, resource);
  return actor;
}

Actor ScheduleActorRecord(std::uint8_t kind, const std::string& name, std::int32_t resource,
                          const std::vector<std::uint8_t>& mapping) {
  Actor actor = ModelActorRecord(kind, name, resource);
  Add8(actor.record, static_cast<std::uint8_t>(mapping.size()));
  actor.record.insert(actor.record.end(), mapping.begin(), mapping.end());
  return actor;
}

CutFileWriter CurveScheduleWriter(std::uint32_t length) {
  CutFileWriter writer(ChunkUnit::k8);
  writer.writeTracks = false;
  writer.writePacks = false;
  Block block;
  block.name = "main";
  block.length = length;
  writer.blocks = {block};
  return writer;
}

}  // namespace CutDataFiles
