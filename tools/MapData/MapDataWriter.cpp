#include "tools/MapData/MapDataWriter.h"

#include <cstring>

namespace Tools::MapData {

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kRecordSize = 48;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kEntryTypeSize = 4;  // the type word: letters, then zero bytes
constexpr std::size_t kFolderRecordSize = 108;

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutF32(std::vector<std::uint8_t>& out, std::size_t at, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  PutU32(out, at, bits);
}

void PutVec(std::vector<std::uint8_t>& out, std::size_t at, const Vec3& v) {
  PutF32(out, at, v.x);
  PutF32(out, at + 4, v.y);
  PutF32(out, at + 8, v.z);
}

void PutText(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text, std::size_t field) {
  const std::size_t n = std::min(text.size(), field - 1);
  std::memcpy(out.data() + at, text.data(), n);
}

std::vector<std::uint8_t> Header(const char* magic, std::uint32_t count) {
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), magic, std::strlen(magic));
  std::memcpy(out.data() + 24, "1.1.0", 5);
  PutU32(out, 36, count);
  return out;
}

// Appends a zero-terminated text; its offset.
std::uint32_t AppendText(std::vector<std::uint8_t>& out, const std::string& text, std::uint32_t base) {
  const auto at = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  return base + at;
}

}  // namespace

std::vector<std::uint8_t> WriteRegionTable(const std::vector<RegionRecord>& regions) {
  std::vector<std::uint8_t> out = Header("RegionResourceData", static_cast<std::uint32_t>(regions.size()));
  for (const RegionRecord& region : regions) {
    std::size_t at = out.size();
    out.resize(at + kRecordSize, 0);
    PutU32(out, at, region.regionId);
    PutU32(out, at + 4, region.regionClass);
    PutU32(out, at + 8, region.second);
    PutU32(out, at + 12, static_cast<std::uint32_t>(region.layouts.size()));
    PutText(out, at + 16, region.name, 32);
    for (const LayoutRecord& layout : region.layouts) {
      at = out.size();
      out.resize(at + kRecordSize, 0);
      PutU32(out, at, layout.layoutId);
      PutU32(out, at + 4, layout.kind);
      PutU32(out, at + 8, layout.fileKey);
      PutU32(out, at + 12, layout.fourth);
      PutText(out, at + 16, layout.name, 32);
    }
  }
  PutU32(out, 32, static_cast<std::uint32_t>(out.size()));
  return out;
}

std::vector<std::uint8_t> WriteLayoutFile(const std::vector<ResourceEntry>& entries,
                                          const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> out = Header("MapLayoutResourceData", static_cast<std::uint32_t>(entries.size()));
  for (const ResourceEntry& entry : entries) {
    const std::size_t at = out.size();
    out.resize(at + kEntrySize, 0);
    PutText(out, at, entry.name, 16);
    for (std::size_t i = 0; i < kEntryTypeSize && i < entry.type.size(); ++i)
      out[at + 16 + i] = static_cast<std::uint8_t>(entry.type[i]);
    PutU32(out, at + 20, entry.fileKey);
  }
  PutU32(out, 32, static_cast<std::uint32_t>(out.size()));
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::vector<std::uint8_t> WriteDivideFolders(const std::vector<DivideFolderRecord>& folders,
                                             std::vector<std::uint32_t>& recordOffsets, std::uint32_t base) {
  std::vector<std::uint8_t> out(folders.size() * kFolderRecordSize, 0);
  recordOffsets.clear();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const DivideFolderRecord& f = folders[i];
    const std::size_t at = i * kFolderRecordSize;
    recordOffsets.push_back(base + static_cast<std::uint32_t>(at));
    PutU32(out, at + 8, AppendText(out, f.name, base));
    PutU32(out, at + 32, static_cast<std::uint16_t>(f.x));
    PutU32(out, at + 36, static_cast<std::uint16_t>(f.y));
    PutU32(out, at + 40, static_cast<std::uint16_t>(f.z));
    PutVec(out, at + 48, f.boxMin);
    PutVec(out, at + 64, f.boxMax);
    if (!f.words.empty()) {
      const auto wordsAt = static_cast<std::uint32_t>(out.size());
      out.resize(out.size() + f.words.size() * 4, 0);
      for (std::size_t w = 0; w < f.words.size(); ++w) PutU32(out, wordsAt + w * 4, f.words[w]);
      PutU32(out, at + 80, base + wordsAt);
      PutU32(out, at + 84, static_cast<std::uint32_t>(f.words.size()));
    }
    if (!f.areas.empty()) {
      std::vector<std::uint32_t> texts;
      for (const auto& [layout, link] : f.areas) {
        texts.push_back(AppendText(out, layout, base));
        texts.push_back(AppendText(out, link, base));
      }
      const auto areasAt = static_cast<std::uint32_t>(out.size());
      out.resize(out.size() + texts.size() * 4, 0);
      for (std::size_t t = 0; t < texts.size(); ++t) PutU32(out, areasAt + t * 4, texts[t]);
      PutU32(out, at + 88, base + areasAt);
      PutU32(out, at + 92, static_cast<std::uint32_t>(f.areas.size()));
    }
    out[at + 96] = f.attribute;
    out[at + 97] = f.priority;
    out[at + 98] = f.flags;
    out[at + 99] = f.secondAttribute;
    if (f.hasOrientedBox) {
      const auto boxAt = static_cast<std::uint32_t>(out.size());
      out.resize(out.size() + 80, 0);
      PutVec(out, boxAt, f.orientedBox.translation);
      PutVec(out, boxAt + 16, f.orientedBox.rotation);
      PutVec(out, boxAt + 32, f.orientedBox.scale);
      PutVec(out, boxAt + 48, f.orientedBox.localMin);
      PutVec(out, boxAt + 64, f.orientedBox.localMax);
      PutU32(out, at + 100, base + boxAt);
      PutU32(out, at + 104, 1);
    }
  }
  return out;
}

}  // namespace Tools::MapData
