#pragma once

// Records of the application's direction clips (the bytes after the 16-byte
// clip header; offsets in the comments count from the record's start):
// content (message, caption, question, quest information, 2D map, preview,
// pack marker), screen (black fade, camera distances, map collision, model
// scale), sound, footsteps, character calls and equipment. Where the clip
// type's version byte decides the layout the builder takes the version.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CutDataFiles {

using Bytes = std::vector<std::uint8_t>;

// A record's bytes after the header, written by absolute record offsets.
class ClipRecordBytes {
 public:
  static constexpr std::size_t kHeaderSize = 16;
  // A record of `recordSize` bytes (header included), zero-filled.
  explicit ClipRecordBytes(std::size_t recordSize)
      : bytes_(recordSize > kHeaderSize ? recordSize - kHeaderSize : 0) {}
  template <class T>
  ClipRecordBytes& Set(std::size_t offset, T value) {
    return SetBytes(offset, &value, sizeof(T));
  }
  ClipRecordBytes& SetBytes(std::size_t offset, const void* data, std::size_t size);
  // Text at `offset` in a field of `size` bytes (cut to size - 1, zero-padded).
  ClipRecordBytes& SetText(std::size_t offset, const std::string& text, std::size_t size);
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Content --------------------------------------------------------------------
struct MesClipSpec {
  std::int32_t textA = 0, textB = 0;
  std::uint8_t wait = 0, hold = 0, skipOnExit = 0;
  std::uint32_t registerMask = 0;  // version 3
};
Bytes MesRecord(const MesClipSpec& spec);
struct CaptionClipSpec {
  std::int32_t end = 0, textA = 0, textB = 0;
  std::uint8_t closeOnExit = 0;
  std::uint32_t registerMask = 0;  // version 1
};
Bytes CaptionRecord(const CaptionClipSpec& spec);
struct AskClipSpec {
  std::int32_t textA = 0, textB = 0, textC = 0;
  std::uint8_t hold = 0, skipOnExit = 0;
  char answerRegister = 'A';
  std::array<std::uint8_t, 8> numberFlags{};  // version 1
  std::array<std::uint8_t, 5> textFlags{};    // version 1
  std::uint32_t registerMask = 0;             // version 2 and higher
};
Bytes AskRecord(const AskClipSpec& spec, std::uint8_t version);
Bytes QuestInfoRecord(std::int32_t questWord, char answerRegister, std::uint8_t hold,
                      std::uint8_t skipOnExit);
Bytes MapRecord(std::int32_t end, std::int32_t mapWord);
Bytes PreviewSetupRecord(const std::array<std::uint32_t, 8>& words);
Bytes LoadPackRecord();

// Screen ---------------------------------------------------------------------
Bytes BlackFadeRecord(std::int32_t target, std::int32_t frames);
Bytes CameraClipOnOffRecord(float nearDistance, float farDistance);
Bytes CameraNearFarRecord(std::int32_t pair, std::uint8_t mask, float nearDistance, float farDistance);
Bytes MapCollisionRecord(std::uint8_t on, std::int32_t scope);
Bytes ModelScaleRecord();
// Camera offset: end frame, target (0 both, 1 position, 2 rotation), curve resource.
Bytes CameraOffsetRecord(std::int32_t end, std::uint8_t target, std::uint16_t resource);
Bytes ShadowLocalAABBRecord(std::uint8_t enable, const std::array<float, 3>& centre,
                            const std::array<float, 3>& size);

// Sound ----------------------------------------------------------------------
// Versions 0 and 1: the sound id alone.
Bytes SoundRecord(std::int32_t sound, std::uint8_t version);
struct SoundClipSpec {  // version 2
  std::uint32_t flags = 0;
  std::int32_t slot = 0;
  float volume = 1.0f;
  std::int32_t fade = 0;
  std::vector<std::int32_t> variants;
};
Bytes SoundRecord(const SoundClipSpec& spec);
Bytes SoundVolumeRecord(std::int32_t target, float volume, std::int32_t time);
Bytes SoundPauseRecord(std::uint8_t slot, std::uint8_t pause, std::int32_t fade);
Bytes BgmRecord(std::int32_t fade, std::int32_t music);
Bytes ActorSoundRecord(const std::array<std::uint8_t, 8>& request);

// Footsteps and character calls ------------------------------------------------
Bytes FootstepOnOffRecord(std::uint8_t on);
Bytes FootstepTriggerRecord(std::uint8_t foot, std::uint8_t kind, std::uint8_t option);
Bytes FootstepLoopRecord(std::uint16_t lengthFrames, std::uint8_t foot, std::uint8_t kind);
Bytes TurnRecord(float value);
struct TalmereAutoMoveSpec {  // 40 bytes
  std::int32_t count = 0;
  std::uint16_t kind = 0;
  std::uint16_t option = 0;
  std::int32_t hasTarget = 0;
  std::int32_t target = 0;
  float speed = 1.0f;
  std::uint16_t fromCurrent = 0;
  std::uint16_t resource = 0;  // curves "TracePoint" tx, ty, tz
};
Bytes TalmereAutoMoveRecord(const TalmereAutoMoveSpec& spec);
Bytes IdleSetRecord(const std::string& name);  // up to 31 characters
Bytes MotionBlendRecord(std::uint32_t on, std::int32_t value);
struct ActionCallEntry {
  bool byId = false;
  std::int32_t id = 0;
  std::string name;  // up to 31 characters
};
// `count` is the record's target count (may differ from the entries given).
Bytes ActionCallRecord(std::uint8_t kind, std::int8_t count, std::int32_t action,
                       const ActionCallEntry& subject, const std::vector<ActionCallEntry>& targets);
Bytes StatusCallRecord(std::int32_t status);

// Motion (44 bytes) ----------------------------------------------------------
struct MotionClipSpec {
  std::int32_t resource = 0;  // -1: no motion
  std::uint8_t flags = 0;     // bit 2 flag B, bit 6 immediate, bit 7 endless with bit 6
  std::int8_t loop = 1;       // -1 endless, else the play count
  std::int32_t end = 0;
  std::int32_t blendIn = 0;  // ticks
  std::int32_t blendOut = 0;
  std::uint16_t speed = 100;  // hundredths
};
Bytes MotionRecord(const MotionClipSpec& spec);

// Equipment ------------------------------------------------------------------
struct EquipConstrainSpec {
  std::int32_t slot = 0;
  std::array<float, 3> a{}, b{}, c{};
  std::int8_t keep = 0;
  std::int32_t nameOffset = 0;  // from the table at 68
  Bytes table;                  // the attach-point table (a word, then the name at nameOffset + 4)
};
Bytes EquipConstrainRecord(const EquipConstrainSpec& spec);
// A table holding one entry: `word`, then `name` with its zero.
Bytes AttachPointTable(std::uint32_t word, const std::string& name);
Bytes EquipUnconstrainRecord(std::int32_t slot);
Bytes EquipShowHideRecord(std::int32_t slot, std::uint8_t show);
Bytes EquipScaleRecord(std::int32_t slot, float scale, std::int32_t frames, std::uint8_t option,
                       std::uint8_t version);

}  // namespace CutDataFiles
