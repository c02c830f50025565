#include "tools/LayoutData/KindRecordWriter.h"

#include <algorithm>
#include <map>

namespace Tools::LayoutData {

namespace {

void PutVector(LayoutImageBytes& image, std::uint32_t at, const float (&v)[3]) {
  for (int i = 0; i < 3; ++i) image.PutF32(at + 4 * static_cast<std::uint32_t>(i), v[i]);
}

std::uint32_t AppendBytes(LayoutImageBytes& image, const std::string& bytes) {
  if (bytes.empty()) return 0;
  const std::uint32_t at = image.Append(bytes.size());
  std::copy(bytes.begin(), bytes.end(), image.Bytes().begin() + at);
  return at;
}

}  // namespace

std::uint32_t KindRecordSize(std::int32_t kind) {
  switch (kind) {
    case 1:
    case 2:
      return 84;  // BG models
    case 3:
      return 84;  // enemy path
    case 4:
      return 76;  // light
    case 6:
      return 36;  // sound emitter
    case 7:
      return 32;  // time line
    case 10:
      return 20;  // occlusion
    case 11:
      return 44;  // attribute
    case 13:
      return 60;  // screen environment
    case 14:
      return 36;  // character
    case 15:
      return 40;  // effect
    case 17:
      return 60;  // camera
    case 19:
      return 40;  // wind
    case 20:
      return 28;  // cube map
    default:
      return 20;  // the header only
  }
}

void WriteCameraRecord(LayoutImageBytes& image, std::uint32_t at, const float (&first)[3],
                       const float (&second)[3]) {
  PutVector(image, at + 32, first);
  PutVector(image, at + 48, second);
}

void WriteLightRecord(LayoutImageBytes& image, std::uint32_t at, const LightDescription& light) {
  image.PutByte(at + 16, 1);  // data version 1: the threshold is read
  PutVector(image, at + 32, light.colour);
  image.PutF32(at + 44, light.intensity);
  image.PutF32(at + 48, light.decayRate);
  image.PutF32(at + 52, light.coneAngle);
  image.PutF32(at + 56, light.penumbraAngle);
  image.PutF32(at + 60, light.radius);
  image.PutU32(at + 64, light.attribute);
  image.PutByte(at + 68, light.type);
  image.PutF32(at + 72, light.threshold);
}

void WriteSoundEmitterRecord(LayoutImageBytes& image, std::uint32_t at,
                             const SoundEmitterDescription& emitter) {
  if (!emitter.bank.empty()) image.PutPointer(at + 20, image.SharedText(emitter.bank));
  if (!emitter.parameters.empty())
    image.PutPointer(at + 28,
                     AppendBytes(image, std::string(emitter.parameters.begin(), emitter.parameters.end())));
  image.PutByte(at + 32, emitter.soundType);
  image.PutByte(at + 33, emitter.startWhenBuilt ? 1 : 0);
}

void WriteBoxRecord(LayoutImageBytes& image, std::uint32_t at, std::uint8_t shapeType, std::uint8_t byte14,
                    std::uint8_t byte15) {
  image.PutByte(at + 13, shapeType);
  image.PutByte(at + 14, byte14);
  image.PutByte(at + 15, byte15);
}

void WriteTimeLineRecord(LayoutImageBytes& image, std::uint32_t at,
                         const std::vector<std::uint8_t>& cutData) {
  if (cutData.empty()) return;
  image.PutPointer(at + 0x14, AppendBytes(image, std::string(cutData.begin(), cutData.end())));
  image.PutU32(at + 0x18, static_cast<std::uint32_t>(cutData.size()));
}

ScheduleEntryDescription& ScheduleEntryDescription::Run(unsigned firstHalfHour, unsigned lastHalfHour) {
  constexpr unsigned kHalfHours = 48;
  for (unsigned h = firstHalfHour; h <= lastHalfHour && h < kHalfHours; ++h) {
    const unsigned hour = h / 2;
    flags.at(hour / 4) = static_cast<std::uint8_t>(flags.at(hour / 4) | (1U << (2 * (hour % 4) + h % 2)));
  }
  return *this;
}

void WriteTimeLineSchedule(LayoutImageBytes& image, std::uint32_t at,
                           const std::vector<ScheduleEntryDescription>& entries) {
  constexpr std::uint32_t kScheduleSlot = 0x1C;
  constexpr std::size_t kBlockSize = 0x18;
  constexpr std::size_t kEntrySize = 8;
  const std::uint32_t block = image.Append(kBlockSize);
  image.PutPointer(at + kScheduleSlot, block);
  if (entries.empty()) return;
  const std::uint32_t table = image.Append(kEntrySize * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto e = static_cast<std::uint32_t>(table + kEntrySize * i);
    image.PutByte(e, static_cast<std::uint8_t>(entries[i].weatherCode & 0xFFU));
    image.PutByte(e + 1, static_cast<std::uint8_t>(entries[i].weatherCode >> 8));
    for (std::size_t k = 0; k < entries[i].flags.size(); ++k)
      image.PutByte(static_cast<std::uint32_t>(e + 2 + k), entries[i].flags[k]);
  }
  image.PutPointer(block + 0x10, table);
  image.PutU32(block + 0x14, static_cast<std::uint32_t>(entries.size()));
}

void WriteLightInstanceFade(LayoutImageBytes& image, std::uint32_t instanceTypeData,
                            const LightFadeDescription& fade) {
  image.PutByte(instanceTypeData, fade.selectionFlags);
  image.PutF32(instanceTypeData + 4, fade.fadeInStart);
  image.PutF32(instanceTypeData + 8, fade.fadeInEnd);
  image.PutF32(instanceTypeData + 12, fade.fadeOutStart);
  image.PutF32(instanceTypeData + 16, fade.fadeOutEnd);
}

std::string InteriorBoundEffectId(const std::string& name) {
  return "cbind_" + name;
}

void WriteModelRecord(LayoutImageBytes& image, std::uint32_t at, const ModelDescription& model,
                      bool character) {
  if (!model.subResources.empty()) {
    const std::uint32_t table = image.Append(12 * model.subResources.size());
    for (std::size_t i = 0; i < model.subResources.size(); ++i) {
      const SubResourceDescription& sub = model.subResources[i];
      const auto e = static_cast<std::uint32_t>(table + 12 * i);
      image.PutPointer(e, image.SharedText(sub.id));
      image.PutI32(e + 4, sub.offset);
      image.PutByte(e + 8, sub.kind);
      image.PutByte(e + 9, sub.flags);
    }
    image.PutPointer(at + 20, table);
    image.PutU32(at + 24, static_cast<std::uint32_t>(model.subResources.size()));
  }
  image.PutI32(at + 28, model.defaultMotion);
  image.PutPointer(at + 32, image.SharedText(model.model));
  if (character) return;
  if (!model.physics.empty()) image.PutPointer(at + 36, image.SharedText(model.physics));
  if (!model.attribute.empty()) image.PutPointer(at + 44, image.SharedText(model.attribute));
  image.PutF32(at + 48, model.nearDistance);
  image.PutF32(at + 52, model.farDistance);
  image.PutByte(at + 56, model.category);
  image.PutByte(at + 57, model.flags);
  PutVector(image, at + 60, model.boxMinimum);
  PutVector(image, at + 72, model.boxMaximum);
}

void WriteCubeMapRecord(LayoutImageBytes& image, std::uint32_t at,
                        const std::vector<EmbeddedEntry>& textures) {
  if (textures.empty()) return;
  const std::uint32_t table = image.Append(8 * textures.size());
  for (std::size_t i = 0; i < textures.size(); ++i) {
    image.PutU32(static_cast<std::uint32_t>(table + 8 * i), textures[i].code);
    image.PutPointer(static_cast<std::uint32_t>(table + 8 * i + 4), image.SharedText(textures[i].name));
  }
  image.PutPointer(at + 20, table);
  image.PutU32(at + 24, static_cast<std::uint32_t>(textures.size()));
}

void WriteWindRecord(LayoutImageBytes& image, std::uint32_t at, const std::vector<EmbeddedEntry>& animations,
                     std::uint32_t windValue, const std::string& defaultData) {
  if (!animations.empty()) {
    const std::uint32_t table = image.Append(12 * animations.size());
    for (std::size_t i = 0; i < animations.size(); ++i) {
      const auto e = static_cast<std::uint32_t>(table + 12 * i);
      image.PutPointer(e, image.SharedText(animations[i].name));
      if (const std::uint32_t data = AppendBytes(image, animations[i].data)) {
        image.PutPointer(e + 4, data);
        image.PutU32(e + 8, static_cast<std::uint32_t>(animations[i].data.size()));
      }
    }
    image.PutPointer(at + 20, table);
    image.PutI32(at + 24, static_cast<std::int32_t>(animations.size()));
  }
  image.PutU32(at + 28, windValue);
  if (const std::uint32_t data = AppendBytes(image, defaultData)) {
    image.PutPointer(at + 32, data);
    image.PutU32(at + 36, static_cast<std::uint32_t>(defaultData.size()));
  }
}

void WriteEnemyPathRecord(LayoutImageBytes& image, std::uint32_t at, const EnemyPathDescription& path,
                          bool compact) {
  image.PutByte(at + 16, compact ? 1 : 0);
  if (!path.names.empty()) {
    const std::uint32_t names = image.Append(4 * path.names.size());
    for (std::size_t i = 0; i < path.names.size(); ++i)
      image.PutPointer(static_cast<std::uint32_t>(names + 4 * i), image.SharedText(path.names[i]));
    image.PutPointer(at + 36, names);
  }
  const std::uint32_t pointSize = compact ? 24 : 48, edgeSize = compact ? 12 : 16;
  const std::uint32_t points = path.points.empty() ? 0 : image.Append(pointSize * path.points.size());
  const std::uint32_t edges = path.edges.empty() ? 0 : image.Append(edgeSize * path.edges.size());
  // Compact values: a palette of up to 255 distinct values; the rest in sparse tables.
  std::vector<float> palette;
  std::vector<std::pair<std::uint32_t, float>> sparse1, sparse2;
  const auto paletteByte = [&palette](float value) -> std::uint8_t {
    const auto found = std::find(palette.begin(), palette.end(), value);
    if (found != palette.end()) return static_cast<std::uint8_t>(found - palette.begin());
    if (palette.size() >= 255) return 255;
    palette.push_back(value);
    return static_cast<std::uint8_t>(palette.size() - 1);
  };
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    const PathPointDescription& p = path.points[i];
    const auto e = static_cast<std::uint32_t>(points + pointSize * i);
    const std::uint32_t width = compact ? 2 : 4;
    if (!p.links.empty()) {
      const std::uint32_t links = image.Append(width * p.links.size());
      for (std::size_t j = 0; j < p.links.size(); ++j) {
        const auto slot = static_cast<std::uint32_t>(links + width * j);
        if (compact) {
          image.PutByte(slot, static_cast<std::uint8_t>(p.links[j]));
          image.PutByte(slot + 1, static_cast<std::uint8_t>(p.links[j] >> 8));
        } else {
          image.PutU32(slot, p.links[j]);
        }
      }
      image.PutPointer(e + 16, links);
    }
    PutVector(image, e + (compact ? 4 : 0), p.position);
    image.PutI32(e + (compact ? 0 : 12), p.name);
    if (compact) {
      image.PutByte(e + 20, static_cast<std::uint8_t>(p.links.size()));
      image.PutByte(e + 21, static_cast<std::uint8_t>(p.links.size() >> 8));
      const std::uint8_t b2 = paletteByte(p.value2), b1 = paletteByte(p.value1);
      image.PutByte(e + 22, b2);
      image.PutByte(e + 23, b1);
      if (b2 == 255) sparse2.push_back({static_cast<std::uint32_t>(i), p.value2});
      if (b1 == 255) sparse1.push_back({static_cast<std::uint32_t>(i), p.value1});
    } else {
      image.PutU32(e + 20, static_cast<std::uint32_t>(p.links.size()));
      image.PutF32(e + 24, p.value2);
      image.PutF32(e + 28, p.value1);
    }
  }
  for (std::size_t i = 0; i < path.edges.size(); ++i) {
    const PathEdgeDescription& d = path.edges[i];
    const auto e = static_cast<std::uint32_t>(edges + edgeSize * i);
    image.PutI32(e, d.name);
    if (compact) {
      image.PutByte(e + 4, static_cast<std::uint8_t>(d.start));
      image.PutByte(e + 5, static_cast<std::uint8_t>(d.start >> 8));
      image.PutByte(e + 6, static_cast<std::uint8_t>(d.end));
      image.PutByte(e + 7, static_cast<std::uint8_t>(d.end >> 8));
      image.PutByte(e + 8, d.flags);
    } else {
      image.PutU32(e + 4, d.start);
      image.PutU32(e + 8, d.end);
      image.PutByte(e + 12, d.flags);
    }
  }
  if (!compact) {
    if (points != 0) image.PutPointer(at + 20, points);
    image.PutU32(at + 24, static_cast<std::uint32_t>(path.points.size()));
    if (edges != 0) image.PutPointer(at + 28, edges);
    image.PutU32(at + 32, static_cast<std::uint32_t>(path.edges.size()));
    return;
  }
  const auto sparseTable =
      [&image](const std::vector<std::pair<std::uint32_t, float>>& entries) -> std::uint32_t {
    if (entries.empty()) return 0;
    const std::uint32_t table = image.Append(8 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      image.PutU32(static_cast<std::uint32_t>(table + 8 * i), entries[i].first);
      image.PutF32(static_cast<std::uint32_t>(table + 8 * i + 4), entries[i].second);
    }
    return table;
  };
  if (const std::uint32_t t = sparseTable(sparse2)) image.PutPointer(at + 52, t);
  image.PutU32(at + 56, static_cast<std::uint32_t>(sparse2.size()));
  if (const std::uint32_t t = sparseTable(sparse1)) image.PutPointer(at + 60, t);
  image.PutU32(at + 64, static_cast<std::uint32_t>(sparse1.size()));
  if (points != 0) image.PutPointer(at + 68, points);
  if (edges != 0) image.PutPointer(at + 72, edges);
  if (!palette.empty()) {
    const std::uint32_t values = image.Append(4 * palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
      image.PutF32(static_cast<std::uint32_t>(values + 4 * i), palette[i]);
    image.PutPointer(at + 76, values);
  }
  const auto points16 = static_cast<std::uint16_t>(path.points.size());
  const auto edges16 = static_cast<std::uint16_t>(path.edges.size());
  image.PutByte(at + 80, static_cast<std::uint8_t>(points16));
  image.PutByte(at + 81, static_cast<std::uint8_t>(points16 >> 8));
  image.PutByte(at + 82, static_cast<std::uint8_t>(edges16));
  image.PutByte(at + 83, static_cast<std::uint8_t>(edges16 >> 8));
}

void WriteScreenEnvRecord(LayoutImageBytes& image, std::uint32_t at, const ScreenEnvDescription& env) {
  image.PutByte(at + 16, env.version);
  if (env.volumetricLight) image.PutByte(at + 12, 0x02);
  // Block i exists from this data version on (block 6, volumetric light, by the record flag).
  static constexpr std::uint8_t kSince[10] = {0, 0, 0, 4, 0, 0, 0, 1, 5, 5};
  for (std::uint32_t i = 0; i < kScreenEnvBlockSizes.size(); ++i) {
    if (env.version < kSince[i] || (i == 6 && !env.volumetricLight)) continue;
    const std::uint32_t size = kScreenEnvBlockSizes[i];
    const std::uint32_t block = image.Append(size);
    image.PutU32(block + 8, 0x100 + i);
    for (std::uint32_t offset = 0x10; offset + 4 <= size; offset += 4)
      image.PutF32(block + offset, env.blockValues + static_cast<float>(offset));
    image.PutPointer(at + 0x14 + 4 * i, block);
    if (i == 1) {  // glare: flags, direction table
      image.PutU32(block + 0x24, 0x0301);
      const std::uint32_t table = env.glareDirections != 0 ? image.Append(32 * env.glareDirections) : 0;
      for (std::uint32_t d = 0; d < env.glareDirections; ++d)
        for (std::uint32_t f = 0; f < 6; ++f)
          image.PutF32(table + 32 * d + 4 * f, static_cast<float>(d * 10 + f));
      if (table != 0) image.PutPointer(block + 0x28, table);
      image.PutI32(block + 0x2C, static_cast<std::int32_t>(env.glareDirections));
    } else if (i == 7) {  // fog: entry table, flags
      const std::uint32_t table = env.fogEntries != 0 ? image.Append(48 * env.fogEntries) : 0;
      for (std::uint32_t d = 0; d < env.fogEntries; ++d)
        for (std::uint32_t f = 0; f < 11; ++f)
          image.PutF32(table + 48 * d + 4 * f, static_cast<float>(d * 100 + f));
      if (table != 0) image.PutPointer(block + 0x10, table);
      image.PutI32(block + 0x14, static_cast<std::int32_t>(env.fogEntries));
      image.PutU32(block + 0x18, 1);
    } else if (i == 8) {  // LUT: the 768-byte table, flags
      const std::uint32_t table = image.Append(768);
      for (std::uint32_t b = 0; b < 768; ++b) image.PutByte(table + b, static_cast<std::uint8_t>(b / 3));
      image.PutPointer(block + 0x10, table);
      image.PutU32(block + 0x14, 1);
    } else if (i == 9) {  // plane filter: variant byte and flags
      image.PutByte(block + 0x18, 2);
      image.PutByte(block + 0x19, 1);
    }
  }
}

void WriteEffectRecord(LayoutImageBytes& image, std::uint32_t at, const std::string& instance,
                       const std::string& leaf) {
  image.PutPointer(at + 0x18, image.SharedText(instance));
  image.PutPointer(at + 0x1C, image.SharedText(leaf));
}

void WriteAttributeRecord(LayoutImageBytes& image, std::uint32_t at,
                          const std::vector<AttributeEntryDescription>& entries,
                          const std::vector<std::pair<std::string, std::uint32_t>>& namedValues,
                          const std::string& physics, std::uint8_t collisionGroup) {
  if (!entries.empty()) {
    const std::uint32_t table = image.Append(24 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto e = static_cast<std::uint32_t>(table + 24 * i);
      image.PutPointer(e, image.SharedText(entries[i].name));
      image.PutI32(e + 4, entries[i].valueA);
      if (!entries[i].text.empty()) image.PutPointer(e + 8, image.SharedText(entries[i].text));
      image.PutU32(e + 12, entries[i].elements);
      image.PutU32(e + 16, entries[i].data);
    }
    image.PutPointer(at + 0x14, table);
    image.PutI32(at + 0x18, static_cast<std::int32_t>(entries.size()));
  }
  if (!namedValues.empty()) {
    const std::uint32_t table = image.Append(16 * namedValues.size());
    for (std::size_t i = 0; i < namedValues.size(); ++i) {
      image.PutPointer(static_cast<std::uint32_t>(table + 16 * i), image.SharedText(namedValues[i].first));
      image.PutU32(static_cast<std::uint32_t>(table + 16 * i + 12), namedValues[i].second);
    }
    image.PutPointer(at + 0x1C, table);
    image.PutI32(at + 0x20, static_cast<std::int32_t>(namedValues.size()));
  }
  if (!physics.empty()) image.PutPointer(at + 0x24, image.SharedText(physics));
  image.PutByte(at + 0x28, collisionGroup);
}

void WriteOcclusionRecord(LayoutImageBytes& image, std::uint32_t at, bool secondMode) {
  image.PutByte(at + 13, secondMode ? 1 : 0);
}

}  // namespace Tools::LayoutData
