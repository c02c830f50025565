#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Tools::EffectData {

// Whole effect resource files (docs/interfaces.md, "Effect resource files"):
// the frame, the root block, the kind's root record and its items, with the
// relocation table behind the image. References between files are by
// 16-byte id and type tag. Nothing is checked, so tests can write damaged
// files.

struct FileReference {
  std::string id;
  std::string tag;  // "vmdl", "vtex", ...
};

struct EffectFile {
  std::string id;
  std::vector<std::uint8_t> record;  // the instance record (WriteInstanceRecord)
  std::vector<FileReference> references;
  std::uint32_t dataWord = 0;
};

struct LeafControl {
  std::string classPath;
  std::int16_t id = 0;
  std::int32_t value = 0;
};

struct LeafFileItem {
  std::uint32_t id = 0;  // kind bits 16-19: 0
  std::string effectId;
  std::vector<LeafControl> controls;
};

struct LeafFile {
  std::string id;
  std::uint16_t version = 8;
  std::vector<LeafFileItem> items;
};

struct LeafinsFileItem {
  std::uint32_t id = 0;  // kind bits 16-19: 4
  std::string leafTableId;
  std::uint32_t leafItemId = 0;
  std::vector<LeafControl> controls;
};

struct LeafinsFile {
  std::string id;
  std::uint16_t version = 7;
  std::vector<LeafinsFileItem> items;
};

// Model sections (format version 2): names by kind, records of kinds 9, 13,
// 15 and 16, in either byte order.
struct ModelRecord9 {
  std::uint32_t word = 0;
  std::uint8_t byte = 0;
  std::uint16_t half = 0;
  std::vector<std::uint16_t> indices;
};
struct ModelRecord15 {
  std::uint8_t head[3] = {};
  std::uint32_t word = 0;
  float values[18] = {};
  std::uint16_t halves[3] = {};  // 85 bytes in all
};
struct ModelSection {
  std::uint32_t subVersion = 0;
  std::vector<std::pair<std::uint8_t, std::vector<std::string>>> names;  // kind, texts
  std::vector<ModelRecord9> records9;
  std::vector<ModelRecord15> records15;
  std::int32_t extraCountSlack = 0;  // added to the root block's counts
};

struct ModelFile {
  std::string id;
  std::vector<std::uint8_t> section;
  std::int32_t format = 1;
  std::int32_t modelKind = 0;
};

struct TextureFile {
  std::string id;
  std::vector<std::uint8_t> texture;  // the engine texture image
  std::int32_t format = 1;
};

std::vector<std::uint8_t> WriteEffectFile(const EffectFile& file);
std::vector<std::uint8_t> WriteLeafFile(const LeafFile& file);
std::vector<std::uint8_t> WriteLeafinsFile(const LeafinsFile& file);
std::vector<std::uint8_t> WriteModelFile(const ModelFile& file);
std::vector<std::uint8_t> WriteTextureFile(const TextureFile& file);
std::vector<std::uint8_t> WriteModelSection(const ModelSection& section, bool bigEndian);

// The file in big-endian order (leaf, leaf-instance, model and texture
// files; effect files are written in this machine's order only and come
// back empty, as does a damaged file).
std::vector<std::uint8_t> ToBigEndian(std::vector<std::uint8_t> file);

// A leaf item id, a leaf-instance item id.
constexpr std::uint32_t LeafItemId(std::uint32_t n) {
  return n & 0xFFFF;
}
constexpr std::uint32_t LeafinsItemId(std::uint32_t n) {
  return (4u << 16) | (n & 0xFFFF);
}

}  // namespace Corvane::Tools::EffectData
