#pragma once

// Records of the application's layout clips (the bytes after the 16-byte
// clip header), for layout time lines, tests and sample data: the light-node
// and fog clips' extended fields, the environment clips over a curve
// resource, the sun and moon clips, the flow-control clips and the layout
// effect and sound clips.

#include <cstdint>
#include <string>

#include "tools/CutData/EngineClipRecords.h"

namespace CutDataFiles {

// The light record's fields after its fixed part (appended to a TransformRecord).
struct LightNodeExtension {
  std::int32_t effectRelative = 0;
  std::int32_t lightId = -1;   // -1: find the light by name
  std::int32_t nameIndex = 0;  // into the "String" table
  std::int32_t environmentFlag = 0;
};
Bytes LightNodeRecord(const TransformClipSpec& spec, const LightNodeExtension& extension);

// The fog record with the effect-relative flag at 68.
Bytes TalmereFogParamRecord(const FogParamClipSpec& spec, std::int32_t effectRelative);

// Celestial sphere (extended: 92 bytes, basic: 96), ex-alpha (92) and glare
// (96): curve resource, end frame, a 64-byte name; the glare type at 92.
enum class EnvironmentRecordKind { kCelestialSphereEx, kCelestialSphere, kExAlpha, kScreenEnvGlare };
struct EnvironmentClipSpec {
  std::int32_t resource = 0;
  std::int32_t end = 0;
  std::string name;  // at most 63 characters
  std::uint8_t glareType = 0;
};
Bytes EnvironmentRecord(EnvironmentRecordKind kind, const EnvironmentClipSpec& spec);
// Vertical fog (32 bytes): curve resource, end frame, draw-environment name index.
Bytes VerticalFogRecord(std::int32_t resource, std::int32_t end, std::int32_t nameIndex);

struct SunMoonClipSpec {
  float rotation[3] = {0, 0, 0};  // degrees
  float radius = 0;
  std::int32_t phase = 0;  // degrees
  std::int32_t follow = 0;
  std::int32_t end = 0;
};
Bytes SunMoonRecord(const SunMoonClipSpec& spec);

struct SunMoonChildClipSpec {
  std::string parent;  // at most 63 characters
  float radius = 0;
  float xScale = 1;
  float zScale = 1;
  std::int32_t tilt = 0;  // degrees
  std::int32_t end = 0;
};
Bytes SunMoonChildRecord(const SunMoonChildClipSpec& spec);

// Wait-end, loop on/off, effect fade-out and effect loop on/off (32 bytes):
// target id, parameter word (a float for the fade-out), end frame.
Bytes FlowControlRecord(std::uint32_t target, std::uint32_t parameter, std::int32_t end);
Bytes EffectFadeOutRecord(std::uint32_t target, float fadeUnits, std::int32_t end);
struct CallSchedulerClipSpec {
  std::uint32_t target = 0;
  std::int32_t block = 0;
  std::int32_t loop = 0;
  std::int32_t nextFlag = 0;
  std::int32_t nextValue = 0;
  std::int32_t end = 0;
};
Bytes CallSchedulerRecord(const CallSchedulerClipSpec& spec);

struct LayVfxClipSpec {
  std::int32_t end = 0;
  bool waitForEnd = false;
  bool newInstance = false;
  bool startOffset = false;
  std::int32_t offsetFrames = 0;
};
Bytes LayVfxRecord(const LayVfxClipSpec& spec);
Bytes LaySeRecord(std::int32_t end, bool keepPlaying, std::int16_t fadeInFrames, std::int32_t fadeOutFrames);
Bytes LaySeFadeOutRecord(std::int32_t fadeOutFrames);
struct EnvSoundClipSpec {
  std::int32_t end = 0;
  std::uint8_t areaId = 0;
  std::uint8_t secondCondition = 0;
  std::string areaName;    // at most 31 characters
  std::string secondName;  // at most 15 characters
};
Bytes EnvSoundRecord(const EnvSoundClipSpec& spec);

}  // namespace CutDataFiles
