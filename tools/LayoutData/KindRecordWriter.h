#pragma once

// Writes the kind-specific part of base-object definition records (after the
// common 20-byte header, which the caller has written) into a layout image:
// camera points, lights, sound emitters, collision and trigger boxes, time
// lines with embedded cut data, BG and character models with their
// sub-resources, cube-map and wind tables with embedded data, enemy paths in
// both layouts, screen environments of data versions 1 to 7, effects,
// attributes and occluders. Pointer slots hold image offsets (0 = none).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LayoutData/UnitTreeRecordWriter.h"

namespace Tools::LayoutData {

// The size of a kind's definition record (header included).
std::uint32_t KindRecordSize(std::int32_t kind);

void WriteCameraRecord(LayoutImageBytes& image, std::uint32_t at, const float (&first)[3],
                       const float (&second)[3]);

struct LightDescription {
  std::uint8_t type = 1;  // 0 directional, 1 point, 2 spot, 3 ambient
  float colour[3] = {1, 1, 1};
  float intensity = 1, decayRate = 0, coneAngle = 0, penumbraAngle = 0, radius = 1, threshold = 0;
  std::uint32_t attribute = 0;
};
void WriteLightRecord(LayoutImageBytes& image, std::uint32_t at, const LightDescription& light);

struct SoundEmitterDescription {
  std::string bank;
  std::uint8_t soundType = 1;
  bool startWhenBuilt = true;
  std::vector<std::uint8_t> parameters;
};
void WriteSoundEmitterRecord(LayoutImageBytes& image, std::uint32_t at,
                             const SoundEmitterDescription& emitter);

// Collision box: byte 14 the group, byte 15 the mask; trigger box: byte 14 the mask and bit 3 (crossings).
void WriteBoxRecord(LayoutImageBytes& image, std::uint32_t at, std::uint8_t shapeType, std::uint8_t byte14,
                    std::uint8_t byte15);

void WriteTimeLineRecord(LayoutImageBytes& image, std::uint32_t at, const std::vector<std::uint8_t>& cutData);

// A time line's schedule entry: the weather code and six flag bytes of
// half-hours (byte k the hours 4k to 4k+3, bit 2 (hour mod 4) the first half of
// the hour, the next bit the second).
struct ScheduleEntryDescription {
  std::uint16_t weatherCode = 0;
  std::array<std::uint8_t, 6> flags{};
  // Sets the half-hours [first, last] (numbered 0 to 47 from midnight).
  ScheduleEntryDescription& Run(unsigned firstHalfHour, unsigned lastHalfHour);
};
// Appends the schedule block (0x18 bytes: entries pointer at 0x10, count at
// 0x14) and its 8-byte entries, and points the time-line record at 0x1C to it.
void WriteTimeLineSchedule(LayoutImageBytes& image, std::uint32_t at,
                           const std::vector<ScheduleEntryDescription>& entries);

// The light instance record: its selection flags (the byte at 0 of the
// instance's type data) and fade distances (fade-in start and end, fade-out
// start and end at 4 to 16).
struct LightFadeDescription {
  float fadeInStart = 0, fadeInEnd = 0, fadeOutStart = 0, fadeOutEnd = 0;
  std::uint8_t selectionFlags = 0;
};
// Selection flag of a point light that map models of its own layout take as
// one of their nearest local lights.
inline constexpr std::uint8_t kLightSelectedByOwnLayout = 1u << 2;
void WriteLightInstanceFade(LayoutImageBytes& image, std::uint32_t instanceTypeData,
                            const LightFadeDescription& fade);

// The id of an effect instance that follows the weather manager's interior
// fade: the name with "cbind_" in front.
std::string InteriorBoundEffectId(const std::string& name);

struct SubResourceDescription {
  std::string id;
  std::uint8_t kind = 0;   // 0 motion, 1 motion curve, 2 action curve
  std::uint8_t flags = 0;  // bit 0 global time, bit 1 randomise the offset
  std::int32_t offset = 0;
};
struct ModelDescription {
  std::string model;
  std::string physics;    // BG only
  std::string attribute;  // BG only
  std::vector<SubResourceDescription> subResources;
  std::int32_t defaultMotion = -1;
  float nearDistance = 0, farDistance = 0;  // BG only
  std::uint8_t category = 0, flags = 0;     // BG only
  float boxMinimum[3] = {0, 0, 0}, boxMaximum[3] = {0, 0, 0};
};
void WriteModelRecord(LayoutImageBytes& image, std::uint32_t at, const ModelDescription& model,
                      bool character);

struct EmbeddedEntry {
  std::string name;
  std::string data;  // embedded bytes; empty = none
  std::uint32_t code = 0;
};
void WriteCubeMapRecord(LayoutImageBytes& image, std::uint32_t at,
                        const std::vector<EmbeddedEntry>& textures);
void WriteWindRecord(LayoutImageBytes& image, std::uint32_t at, const std::vector<EmbeddedEntry>& animations,
                     std::uint32_t windValue, const std::string& defaultData);

struct PathPointDescription {
  float position[3] = {0, 0, 0};
  std::int32_t name = -1;
  std::vector<std::uint32_t> links;
  float value1 = 0, value2 = 0;
};
struct PathEdgeDescription {
  std::int32_t name = -1;
  std::uint32_t start = 0, end = 0;
  std::uint8_t flags = 0;
};
struct EnemyPathDescription {
  std::vector<PathPointDescription> points;
  std::vector<PathEdgeDescription> edges;
  std::vector<std::string> names;
};
// Wide layout (data version 0) or compact (version 1): compact values come
// from the palette when they are among its first 255 distinct values, else
// from the sparse tables.
void WriteEnemyPathRecord(LayoutImageBytes& image, std::uint32_t at, const EnemyPathDescription& path,
                          bool compact);

// The blocks a screen environment of a data version holds: latitude, glare,
// depth of field and colour correction, blur and fog from version 1, shadow
// from 4, LUT and plane filter from 5; `blockValues` fills each block's
// parameter floats with base + offset.
struct ScreenEnvDescription {
  std::uint8_t version = 7;
  bool volumetricLight = false;
  float blockValues = 1.0f;
  std::uint32_t glareDirections = 2;
  std::uint32_t fogEntries = 2;
};
// The block sizes, in block order.
inline constexpr std::array<std::uint32_t, 10> kScreenEnvBlockSizes = {0x18, 0x3C, 0x30, 0x64, 0x40,
                                                                       0x30, 0x68, 0x2C, 0x28, 0x1C};
void WriteScreenEnvRecord(LayoutImageBytes& image, std::uint32_t at, const ScreenEnvDescription& env);

void WriteEffectRecord(LayoutImageBytes& image, std::uint32_t at, const std::string& instance,
                       const std::string& leaf);

struct AttributeEntryDescription {
  std::string name;
  std::int32_t valueA = 0;
  std::string text;
  std::uint32_t elements = 0;
  std::uint32_t data = 0;
};
void WriteAttributeRecord(LayoutImageBytes& image, std::uint32_t at,
                          const std::vector<AttributeEntryDescription>& entries,
                          const std::vector<std::pair<std::string, std::uint32_t>>& namedValues,
                          const std::string& physics, std::uint8_t collisionGroup);

void WriteOcclusionRecord(LayoutImageBytes& image, std::uint32_t at, bool secondMode);

}  // namespace Tools::LayoutData
