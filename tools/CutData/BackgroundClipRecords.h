#pragma once

// Records of the application's background clips (the bytes after the
// 16-byte clip header), for cut data, tests and sample data: the map set-up
// (versions 1 to 6 by the clip type's version byte), show/hide and action of
// map objects, focus (versions 0 to 2), streaming slots, clock and weather,
// and the cut lighting switches. Names are indices into the cut's "String"
// table (CutFileWriter::AddString) unless stated.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/CutData/EngineClipRecords.h"

namespace CutDataFiles {

struct BgSetupClipSpec {
  std::uint8_t version = 6;  // 1 to 6: the record's layout
  std::int32_t map = 0;
  std::string inlineName;      // version 1: the object name inline (at most 15 characters)
  std::int32_t nameIndex = 0;  // versions 2 to 6
  float distance = 0;          // versions 5 and 6
  std::uint16_t flags = 0;     // version 6: bit 0 map option, bit 2 focus option
  std::uint16_t mapMode = 0;   // version 6
  float offset[3] = {0, 0, 0};
  std::int32_t mapParameter = 0;                  // versions 3 to 6
  std::int32_t day = -1, hour = -1, minute = -1;  // versions 3 to 6
  std::vector<std::int32_t> names;                // version 6: map-object name indices
  // Version 6: the count written (default: names.size()); a larger one
  // describes names the record does not hold.
  std::int32_t nameCountOverride = -1;
};
Bytes BgSetupRecord(const BgSetupClipSpec& spec);

struct BgShowHideClipSpec {
  std::int32_t headerWord = 0;
  std::int32_t nameIndex = 0;
  std::int32_t kind = 0;
  std::int32_t secondIndex = 0;
  std::int32_t value = 0;
  std::uint8_t show = 0;
  std::uint8_t option = 0;
};
Bytes BgShowHideRecord(const BgShowHideClipSpec& spec);

struct BgActionClipSpec {
  std::int32_t nameIndex = 0;
  std::int32_t actionIndex = 0;
  std::int32_t value = 0;
  std::uint8_t option = 0;
  std::uint8_t actionType = 0;
};
Bytes BgActionRecord(const BgActionClipSpec& spec);

struct BgFocusClipSpec {
  std::uint8_t version = 2;  // 0 to 2
  std::int32_t nameIndex = 0;
  float distance = 0;  // versions 1 and 2
  bool hold = false;
  bool option = false;          // version 2
  std::int8_t mode = 0;         // 0 value, 1 character, 2 position
  std::int32_t word = 0;        // mode 0: value; mode 1: cut actor index
  std::uint8_t flag = 0;        // modes 0 and 1
  float offset[3] = {0, 0, 0};  // mode 2
};
Bytes BgFocusRecord(const BgFocusClipSpec& spec);

struct BgLoadClipSpec {
  std::int32_t nameIndex = 0;
  std::int32_t slot = 0;
  float radius = 0;
  std::uint8_t hold = 0;
  std::int8_t mode = 0;         // 0 around a character, 1 around an offset
  std::int32_t actorIndex = 0;  // mode 0
  float offset[3] = {0, 0, 0};  // mode 1
};
Bytes BgLoadRecord(const BgLoadClipSpec& spec);

struct BgWeatherClipSpec {
  std::uint8_t version = 1;  // 0 or 1: where the weather time lies
  std::int32_t mapCommand = 0;
  std::int32_t day = -1, hour = -1, minute = -1;
  std::int32_t weatherTime = -1;
};
Bytes BgWeatherRecord(const BgWeatherClipSpec& spec);

Bytes BgLightTargetRecord(std::uint32_t flags);

// The camera quake (24 bytes): strength at 16, duration at 20.
Bytes CameraQuakeRecord(std::uint8_t strength, std::int32_t duration);

// Physics look-at: actor-target, channel 0 and 1 and option bytes, weight,
// mode (0 node, 1 angles, 2 point) and its data.
struct PhysicsLookAtSpec {
  std::uint8_t actorTarget = 0;
  std::uint8_t channel0 = 0;
  std::uint8_t channel1 = 0;
  std::uint8_t option = 0;
  float weight = 0;
  std::int32_t mode = 0;
  // Mode 0: target actor index, node name index, offset x, y, z (as words).
  std::int32_t node[5] = {0, 0, 0, 0, 0};
  float first = 0;             // mode 1: degrees
  float second = 0;            // mode 1: degrees
  float point[3] = {0, 0, 0};  // mode 2
};
Bytes PhysicsLookAtRecord(const PhysicsLookAtSpec& spec);
// Ignore look-at: end frame (ticks), then the two channel bytes.
Bytes PhysicsIgnoreLookAtRecord(std::int32_t end, bool channel0, bool channel1);
struct AttentionLookAtSpec {
  std::uint16_t nearTerm = 0, basePriority = 0, fallOff = 0, hold = 0, spread = 0;
  std::int32_t nodeName = -1;
  float offset[3] = {0, 0, 0};
};
Bytes AttentionLookAtRecord(const AttentionLookAtSpec& spec);

}  // namespace CutDataFiles
