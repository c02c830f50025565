#include "tools/CutData/DirectionClipRecords.h"

#include <algorithm>
#include <cstring>

namespace CutDataFiles {

ClipRecordBytes& ClipRecordBytes::SetBytes(std::size_t offset, const void* data, std::size_t size) {
  const std::size_t at = offset - kHeaderSize;
  if (at + size > bytes_.size()) bytes_.resize(at + size, 0);
  std::memcpy(bytes_.data() + at, data, size);
  return *this;
}

ClipRecordBytes& ClipRecordBytes::SetText(std::size_t offset, const std::string& text, std::size_t size) {
  Bytes field(size, 0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
  return SetBytes(offset, field.data(), field.size());
}

Bytes MesRecord(const MesClipSpec& s) {
  return ClipRecordBytes(36)
      .Set(20, s.textB)
      .Set(24, s.textA)
      .Set(28, s.wait)
      .Set(29, s.hold)
      .Set(30, s.skipOnExit)
      .Set(32, s.registerMask)
      .Get();
}

Bytes CaptionRecord(const CaptionClipSpec& s) {
  return ClipRecordBytes(40)
      .Set(20, s.end)
      .Set(24, s.textB)
      .Set(28, s.textA)
      .Set(32, s.closeOnExit)
      .Set(36, s.registerMask)
      .Get();
}

Bytes AskRecord(const AskClipSpec& s, std::uint8_t version) {
  ClipRecordBytes r(48);
  r.Set(20, s.textB)
      .Set(24, s.textA)
      .Set(28, s.textC)
      .Set(32, s.hold)
      .Set(33, s.skipOnExit)
      .Set(34, s.answerRegister);
  if (version == 1) {
    r.SetBytes(35, s.numberFlags.data(), s.numberFlags.size());
    r.SetBytes(43, s.textFlags.data(), s.textFlags.size());
  } else {
    r.Set(36, s.registerMask);
  }
  return r.Get();
}

Bytes QuestInfoRecord(std::int32_t questWord, char answerRegister, std::uint8_t hold,
                      std::uint8_t skipOnExit) {
  return ClipRecordBytes(28)
      .Set(20, questWord)
      .Set(24, answerRegister)
      .Set(25, hold)
      .Set(26, skipOnExit)
      .Get();
}

Bytes MapRecord(std::int32_t end, std::int32_t mapWord) {
  return ClipRecordBytes(28).Set(20, end).Set(24, mapWord).Get();
}

Bytes PreviewSetupRecord(const std::array<std::uint32_t, 8>& words) {
  return ClipRecordBytes(52).SetBytes(20, words.data(), sizeof(words)).Get();
}

Bytes LoadPackRecord() {
  return ClipRecordBytes(48).Get();
}

Bytes BlackFadeRecord(std::int32_t target, std::int32_t frames) {
  return ClipRecordBytes(28).Set(20, target).Set(24, frames).Get();
}

Bytes CameraClipOnOffRecord(float nearDistance, float farDistance) {
  return ClipRecordBytes(28).Set(20, nearDistance).Set(24, farDistance).Get();
}

Bytes CameraNearFarRecord(std::int32_t pair, std::uint8_t mask, float nearDistance, float farDistance) {
  return ClipRecordBytes(36).Set(20, pair).Set(24, mask).Set(28, nearDistance).Set(32, farDistance).Get();
}

Bytes MapCollisionRecord(std::uint8_t on, std::int32_t scope) {
  return ClipRecordBytes(28).Set(20, on).Set(24, scope).Get();
}

Bytes ModelScaleRecord() {
  return ClipRecordBytes(20).Get();
}

Bytes ShadowLocalAABBRecord(std::uint8_t enable, const std::array<float, 3>& centre,
                            const std::array<float, 3>& size) {
  return ClipRecordBytes(48)
      .Set(20, enable)
      .SetBytes(24, centre.data(), 12)
      .SetBytes(36, size.data(), 12)
      .Get();
}

Bytes SoundRecord(std::int32_t sound, std::uint8_t version) {
  return ClipRecordBytes(28).Set(version == 0 ? 20 : 24, sound).Get();
}

Bytes SoundRecord(const SoundClipSpec& s) {
  ClipRecordBytes r(40);
  r.Set(20, s.flags).Set(24, s.slot).Set(28, s.volume).Set(32, s.fade);
  r.Set(36, static_cast<std::uint32_t>(s.variants.size() * sizeof(std::int32_t)));
  if (!s.variants.empty()) r.SetBytes(40, s.variants.data(), s.variants.size() * sizeof(std::int32_t));
  return r.Get();
}

Bytes SoundVolumeRecord(std::int32_t target, float volume, std::int32_t time) {
  return ClipRecordBytes(32).Set(20, target).Set(24, volume).Set(28, time).Get();
}

Bytes SoundPauseRecord(std::uint8_t slot, std::uint8_t pause, std::int32_t fade) {
  return ClipRecordBytes(28).Set(20, slot).Set(21, pause).Set(24, fade).Get();
}

Bytes BgmRecord(std::int32_t fade, std::int32_t music) {
  return ClipRecordBytes(36).Set(20, fade).Set(32, music).Get();
}

Bytes ActorSoundRecord(const std::array<std::uint8_t, 8>& request) {
  return ClipRecordBytes(28).SetBytes(20, request.data(), request.size()).Get();
}

Bytes FootstepOnOffRecord(std::uint8_t on) {
  return ClipRecordBytes(24).Set(20, on).Get();
}

Bytes FootstepTriggerRecord(std::uint8_t foot, std::uint8_t kind, std::uint8_t option) {
  return ClipRecordBytes(24).Set(20, foot).Set(21, kind).Set(22, option).Get();
}

Bytes FootstepLoopRecord(std::uint16_t lengthFrames, std::uint8_t foot, std::uint8_t kind) {
  return ClipRecordBytes(24).Set(18, lengthFrames).Set(20, foot).Set(21, kind).Get();
}

Bytes TalmereAutoMoveRecord(const TalmereAutoMoveSpec& s) {
  return ClipRecordBytes(40)
      .Set(16, s.count)
      .Set(20, s.kind)
      .Set(22, s.option)
      .Set(24, s.hasTarget)
      .Set(28, s.target)
      .Set(32, s.speed)
      .Set(36, s.fromCurrent)
      .Set(38, s.resource)
      .Get();
}

Bytes CameraOffsetRecord(std::int32_t end, std::uint8_t target, std::uint16_t resource) {
  return ClipRecordBytes(32).Set(20, end).Set(24, target).Set(28, resource).Get();
}

Bytes TurnRecord(float value) {
  return ClipRecordBytes(20).Set(16, value).Get();
}

Bytes IdleSetRecord(const std::string& name) {
  return ClipRecordBytes(48).SetText(16, name, 32).Get();
}

Bytes MotionBlendRecord(std::uint32_t on, std::int32_t value) {
  return ClipRecordBytes(24).Set(16, on).Set(20, value).Get();
}

namespace {

void AppendEntry(ClipRecordBytes& r, std::size_t& offset, const ActionCallEntry& entry) {
  r.Set(offset, static_cast<std::uint8_t>(entry.byId ? 1 : 0));
  if (entry.byId) {
    r.Set(offset + 4, entry.id);
    offset += 8;
  } else {
    r.SetText(offset + 4, entry.name, 32);
    offset += 36;
  }
}

}  // namespace

Bytes ActionCallRecord(std::uint8_t kind, std::int8_t count, std::int32_t action,
                       const ActionCallEntry& subject, const std::vector<ActionCallEntry>& targets) {
  ClipRecordBytes r(24);
  r.Set(16, kind).Set(17, count).Set(20, action);
  std::size_t offset = 24;
  AppendEntry(r, offset, subject);
  for (const ActionCallEntry& target : targets) AppendEntry(r, offset, target);
  return r.Get();
}

Bytes StatusCallRecord(std::int32_t status) {
  return ClipRecordBytes(20).Set(16, status).Get();
}

Bytes MotionRecord(const MotionClipSpec& s) {
  return ClipRecordBytes(44)
      .Set(16, s.resource)
      .Set(20, s.flags)
      .Set(21, s.loop)
      .Set(24, s.end)
      .Set(28, s.blendIn)
      .Set(32, s.blendOut)
      .Set(36, s.speed)
      .Get();
}

Bytes EquipConstrainRecord(const EquipConstrainSpec& s) {
  ClipRecordBytes r(68);
  r.Set(20, s.slot).SetBytes(24, s.a.data(), 12).SetBytes(36, s.b.data(), 12).SetBytes(48, s.c.data(), 12);
  r.Set(61, s.keep).Set(64, s.nameOffset);
  if (!s.table.empty()) r.SetBytes(68, s.table.data(), s.table.size());
  return r.Get();
}

Bytes AttachPointTable(std::uint32_t word, const std::string& name) {
  Bytes table(4 + name.size() + 1, 0);
  std::memcpy(table.data(), &word, 4);
  std::memcpy(table.data() + 4, name.data(), name.size());
  return table;
}

Bytes EquipUnconstrainRecord(std::int32_t slot) {
  return ClipRecordBytes(24).Set(20, slot).Get();
}

Bytes EquipShowHideRecord(std::int32_t slot, std::uint8_t show) {
  return ClipRecordBytes(28).Set(20, slot).Set(24, show).Get();
}

Bytes EquipScaleRecord(std::int32_t slot, float scale, std::int32_t frames, std::uint8_t option,
                       std::uint8_t version) {
  ClipRecordBytes r(36);
  r.Set(20, slot).Set(24, scale);
  if (version == 0)
    r.Set(28, frames);
  else
    r.Set(28, static_cast<std::int32_t>(option)).Set(32, frames);
  return r.Get();
}

}  // namespace CutDataFiles
