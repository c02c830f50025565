#pragma once

// The record layouts of the background clips, each after the common 16-byte
// clip header. Versioned records are declared in their latest layout; the
// clips read older versions at their own offsets (TalmereBgClips.cpp), and
// every field only within the record's size.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"

namespace Application::Scene::Cut::Clip {

// Versions 2 to 6 (version 6 shown; version 1 has an inline name at 24 and
// its offset at 40).
struct TalmereBgSetupClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::int32_t map;
  std::int32_t objectName;  // string index
  float distance;           // versions 5 and 6
  std::uint16_t flags;      // version 6: bit 2 focus option, bit 0 map option
  std::uint16_t mapMode;    // version 6
  float offset[3];
  std::int32_t mapParameter;  // versions 3 to 6
  std::int32_t day;
  std::int32_t hour;
  std::int32_t minute;
  std::int32_t nameCount;  // version 6; the string indices follow
};

struct TalmereBgShowHideClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::int32_t headerWord;
  std::int32_t objectName;
  std::int32_t kind;
  std::int32_t secondName;
  std::int32_t value;
  std::uint8_t show;
  std::uint8_t option;
};

struct TalmereBgActionClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::int32_t objectName;
  std::int32_t actionName;
  std::int32_t value;
  std::uint8_t option;
  std::uint8_t actionType;
};

// Version 2 (versions 0 and 1: distance at 28, hold at 36, mode at 37, mode
// data at 40).
struct TalmereBgFocusClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::int32_t objectName;
  float distance;
  std::uint8_t flags;  // bit 0 hold, bit 1 option
  std::int8_t mode;    // 0 value, 1 character, 2 position
  std::uint8_t pad1[2];
  std::int32_t modeData[3];
};

struct TalmereBgLoadClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::int32_t objectName;
  std::int32_t slot;
  float radius;
  std::uint8_t hold;
  std::int8_t mode;  // 0 around a character, 1 around an offset
  std::uint8_t pad1[2];
  std::int32_t modeData[3];  // cut actor index, or offset x, y, z
};

// Version 1 (version 0: weather time at 44).
struct TalmereBgWeatherClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::int32_t mapCommand;
  std::int32_t day;
  std::int32_t hour;
  std::int32_t minute;
  std::int32_t weatherTime;
};

struct TalmereBgLightTargetClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::uint32_t flags;
};

}  // namespace Application::Scene::Cut::Clip
