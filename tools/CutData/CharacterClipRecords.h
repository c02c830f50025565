#pragma once

// Records of the application's character clips (the bytes after the 16-byte
// clip header), for cut data, tests and sample data: placement and
// visibility, IK limits and physics draw, appearance, face and idle layers,
// action control and sounds, weapons, queries and result reports, and the
// chant clips. Names given as indices refer to the cut's "String" table
// (CutFileWriter::AddString); other names are written inline. The names
// live in a namespace of their own beside the engine clips' writers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/CutData/CutDataFiles.h"

namespace CutDataFiles::Chara {

struct SetPosClipSpec {
  std::array<float, 3> position{}, rotation{}, scale{1, 1, 1};
  std::array<bool, 3> usePosition{}, useRotation{}, useScale{};
  std::uint8_t keepFlag = 0;  // bit 0 set: the character does not settle
};
Bytes SetPosRecord(const SetPosClipSpec& spec);
Bytes ShowHideRecord(std::uint8_t show);

struct IKLimitEntrySpec {
  std::int16_t nodeName = -1;
  std::array<float, 24> vectors{};  // eight x, y, z
};
struct IKLimitClipSpec {
  bool withEntries = true;
  std::optional<std::int8_t> count;  // none: entries.size()
  std::int16_t setupName = -1, targetName = -1;
  std::array<float, 6> limits{};
  std::vector<IKLimitEntrySpec> entries;
};
Bytes IKTargetLimitRecord(const IKLimitClipSpec& spec);

struct PhysicsDrawEntrySpec {
  std::int32_t value = 0;
  std::uint8_t length = 0;  // of the name area (the name is cut to it)
  std::uint8_t flags = 0;
  std::string name;
};
// `count` -1: entries.size().
Bytes PhysicsEnableDrawRecord(std::uint16_t endFrames, const std::vector<PhysicsDrawEntrySpec>& entries,
                              std::int32_t count = -1);

// Scale: version 0 (duration at 28) or 1 (alternate at 28, duration at 32).
Bytes ScaleRecord(std::uint8_t version, std::int32_t mode, std::int32_t presetOrFactorBits,
                  std::uint32_t duration, bool alternate = false);
// The value word of a uniform scale.
std::int32_t FloatBits(float value);
Bytes ShapeAnimeRecord(const std::string& name, float weight, std::int32_t option);
Bytes NodeGroupMaskRecord(std::uint8_t group, bool visible);
Bytes CharaVisualRecord(std::int32_t first, std::int32_t second);
Bytes ActorClassIdRecord(std::int32_t source, std::int32_t value);
Bytes ColorFadeRecord(std::int32_t kind, std::int32_t frames, std::int32_t mode,
                      const std::array<float, 4>& from, const std::array<float, 4>& to);
// Version 0: an int32 value; version 1: an int8 value and the refresh byte.
Bytes AttrShowHideRecord(std::uint8_t version, const std::string& name, std::int32_t value,
                         bool refresh = false);
Bytes ShadowOnOffRecord(bool a, bool b, bool c, bool d);
Bytes LightActorRecord(bool excluded);

// Records of one or more int32 words from offset 16.
Bytes WordsRecord(const std::vector<std::int32_t>& words);
Bytes FacialPoseRecord(const std::string& name, std::uint32_t a, std::uint32_t b);
Bytes FacialPoseMccRecord(const std::string& name, std::uint32_t a, std::uint32_t b, std::int32_t slot);
// The additive motion index and the flags of "y_ude_l", "y_ude_r", "y_hara", "y_asi_l", "y_asi_r".
Bytes MccStopAndAutoWaveRecord(std::int32_t index, const std::array<std::int32_t, 5>& flags);
Bytes NameRecord(const std::string& name, std::size_t size);  // a name field of `size` bytes at 16
Bytes ActionSoundRecord(std::int32_t base, std::int32_t kindCode, std::int32_t tens, std::int32_t units);
Bytes WeaponAnimationRecord(std::int32_t weapon, const std::string& name, std::int32_t fourth,
                            std::int32_t third);
// The action-log clip's record: the header alone.
Bytes PutActionLogRecord();
// Number and category queries: the actor index and kind at 20 and 24.
Bytes ActorQueryRecord(std::int32_t actor, std::int32_t kind);
Bytes CancelChantRecord(std::uint8_t enabled, const std::string& cut);
// The schedule clips: name, interval and flag (select target / skip first target).
Bytes TargetSchRecord(const std::string& name, std::int32_t interval, bool selectTarget);
Bytes CasterSchRecord(const std::string& name, std::int32_t interval, bool skipFirst);
// Managed caster: the listen limit, the schedule name and the texts' first bytes.
Bytes CasterManagedSchRecord(const std::string& name, std::int8_t listenLimit, bool textB, char textAFirst,
                             char textBFirst);

// The effect-end and effect A-to-B records: the indices of the schedule's
// clips they name (count at 16 and indices from 20, or at 18 and from 22).
Bytes EffectEndRecord(const std::vector<std::int16_t>& indices);
Bytes EffectAtoBRecord(const std::vector<std::int16_t>& indices);

// An action result block as CastResultReader reads it.
struct CastResultTargetSpec {
  std::uint32_t id = 0;
  std::uint32_t value = 0;
  std::uint32_t flags = 0;
  std::uint8_t key = 0;
  // 1 front, 2 right, 4 back, 8 left.
  std::uint8_t direction = 0;
};
std::vector<std::uint8_t> CastResultBlock(std::uint32_t mainTarget,
                                          const std::vector<CastResultTargetSpec>& targets);
// A target flag word of kind (bits 27-30), result (9-14) and the field of bits 2-5.
std::uint32_t CastTargetFlags(std::uint32_t kind, std::uint32_t result, std::uint32_t field);

}  // namespace CutDataFiles::Chara
