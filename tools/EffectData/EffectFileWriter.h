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

struct LeafControl {
  std::string classPath;
  std::int16_t id = 0;
  std::int32_t value = 0;
};

struct EffectFile {
  std::string id;
  std::vector<std::uint8_t> record;  // the instance record (WriteInstanceRecord)
  std::vector<FileReference> references;
  std::uint32_t dataWord = 0;
  // Version 20 and later: the root carries the effect's own leaf, one item
  // with these controls (none: the item has no control list).
  std::uint16_t version = 19;
  std::vector<LeafControl> leafControls = {};
};

// The ids of the actors an item's effect binds its actor slots to (and of
// its targets): up to 16 bytes each, as the resolver that places the effect
// reads them (the cut's effect leaf: a 32-bit actor reference, least
// significant byte first); an empty id is a slot without actor.
using ObjectIds = std::vector<std::string>;

struct LeafFileItem {
  std::uint32_t id = 0;  // kind bits 16-19: 0
  std::string effectId;
  std::vector<LeafControl> controls;
  std::vector<LeafFileItem> children = {};  // child items (their own array)
  ObjectIds actorIds = {};
  ObjectIds targetIds = {};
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
  ObjectIds actorIds = {};
  ObjectIds targetIds = {};
};

// A 32-bit actor reference as an id (least significant byte first).
std::string ActorReferenceId(std::uint32_t reference);

// A group of leaf instances (version 8): its members by instance item id.
struct LeafinsFileGroup {
  std::uint32_t id = 0;  // kind bits 16-19: 6
  std::vector<std::uint32_t> members;
};

struct LeafinsFile {
  std::string id;
  std::uint16_t version = 7;
  std::vector<LeafinsFileItem> items;
  std::vector<LeafinsFileGroup> groups = {};  // written whatever the version
};

// Model sections (format version 2): names by kind, records of kinds 9 and
// 11 to 15, in either byte order. Record meanings:
// src/Vfx/ResourceLoader/ModelRecords.h.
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
// A vertex stream of float elements: planar arrays (sub-version 0) or one
// interleaved array (sub-version 1 on), chosen by the section.
struct ModelStreamElement {
  std::uint8_t components = 0;
  std::uint8_t type = 0;  // 0: float (the only type written)
  std::uint8_t usage = 0;
  std::int16_t offset = 0;  // bytes inside a vertex
  std::vector<float> planar;
};
struct ModelRecord11 {
  std::uint16_t id = 0;
  std::uint16_t rows = 0;
  std::uint16_t stride = 0;
  std::vector<ModelStreamElement> elements;
  std::uint8_t fill = 0;           // interleaved: fill bytes before the data
  std::vector<float> interleaved;  // rows * stride / 4 values
};
struct ModelRecord12 {
  std::uint8_t type = 4;  // triangle list
  std::uint32_t stream = 0;
  std::uint16_t material = 0;
  std::uint8_t fill = 0;  // interleaved layout only
  std::vector<std::uint16_t> indices;
};
struct ModelRecord13 {
  std::uint32_t material = 0;
  std::vector<std::uint16_t> slots;
};
struct ModelRecord14 {
  float minimum[3] = {};
  float maximum[3] = {};
  std::uint16_t rootNode = 0;
};
struct ModelSection {
  std::uint32_t subVersion = 0;
  std::vector<std::pair<std::uint8_t, std::vector<std::string>>> names;  // kind, texts
  std::vector<ModelRecord9> records9;
  std::vector<ModelRecord11> records11;
  std::vector<ModelRecord12> records12;
  std::vector<ModelRecord13> records13;
  std::vector<ModelRecord14> records14;
  std::vector<ModelRecord15> records15;
  std::int32_t extraCountSlack = 0;  // added to the root block's counts
};

struct ModelFile {
  std::string id;
  std::vector<std::uint8_t> section;
  std::int32_t format = 1;
  std::int32_t modelKind = 0;
};

// A mesh of float vertices drawn as triangle lists, one material per index
// range, each material sampling at most one texture reference.
struct ModelMeshVertex {
  float position[3] = {};
  float normal[3] = {};
  float uv[2] = {};
};
struct ModelMeshMaterial {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::int32_t texture = -1;  // reference index, -1: none
  std::uint8_t blendMode = 0;
  std::uint8_t cullMode = 0;
  std::uint8_t drawFlags = 0;
};
struct ModelMesh {
  std::string name;
  std::vector<ModelMeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<ModelMeshMaterial> materials;
};
// The section of a mesh: one node, one stream (planar, or interleaved with a
// 32-byte stride), one primitive, texture-slot list and material per
// material, the bounds of its vertices.
ModelSection MeshSection(const ModelMesh& mesh, bool interleaved);
// A mesh's model data in the in-place form of format version 3
// (src/Vfx/ResourceLoader/ModelImageLayout.h): the file header, then the
// model attribute with the vertices, indices and materials behind its
// header; the texture reference count is one past the highest texture a
// material names, the bounds those of the vertices. It can stand where a
// model file holds its section.
std::vector<std::uint8_t> WriteModelImage(const ModelMesh& mesh);

struct TextureFile {
  std::string id;
  std::vector<std::uint8_t> texture;  // the engine texture image
  std::int32_t format = 1;
};

std::vector<std::uint8_t> WriteEffectFile(const EffectFile& file);
std::vector<std::uint8_t> WriteLeafFile(const LeafFile& file);
std::vector<std::uint8_t> WriteLeafinsFile(const LeafinsFile& file);
// `references`: the textures the model's material slots index, in order.
std::vector<std::uint8_t> WriteModelFile(const ModelFile& file,
                                         const std::vector<FileReference>& references = {});
std::vector<std::uint8_t> WriteTextureFile(const TextureFile& file);
std::vector<std::uint8_t> WriteModelSection(const ModelSection& section, bool bigEndian);

// The effect tool's play settings (root record: start frame, two carried
// words, flags: bit 0 show every received effect, bit 1 call the after-play
// callback) and switch tables (root record: the leaf or leaf-instance id, 8
// carried bytes, the entry array, the entry count; entries of 12 bytes:
// reserved, element id, flags with bit 0 = usable).
struct PlaySettingsFile {
  std::int32_t startFrame = 0;
  std::uint8_t flags = 0;
};
struct SwitchFileEntry {
  std::uint32_t elementId = 0;
  bool usable = false;
};
struct SwitchTableFile {
  std::string tableId;
  std::vector<SwitchFileEntry> entries;
  // Added to the count written (a count past the entries).
  std::int32_t countSlack = 0;
};
std::vector<std::uint8_t> WritePlaySettingsFile(const PlaySettingsFile& file);
std::vector<std::uint8_t> WriteSwitchTableFile(const SwitchTableFile& file);

// Instance sections (format version 2): names of kinds 1 to 7, records of
// kinds 8 to 14 in the section loader's byte layouts.
struct InstanceRecord8 {
  float values[21] = {};
  std::uint16_t half = 0;
  std::uint8_t tail[86] = {};  // as stored
};
struct InstanceRecordArrays {           // kinds 9 to 11
  std::vector<std::uint32_t> words[5];  // each of the same length n
  std::vector<float> values;            // n
  std::uint16_t half = 0;
};
struct InstanceRecordList {  // kinds 12 to 14
  std::vector<std::uint16_t> values;
  std::uint16_t half = 0;
};
struct InstanceSection {
  std::uint32_t subVersion = 0;
  std::vector<std::pair<std::uint8_t, std::vector<std::string>>> names;  // kind 1-7, texts
  std::vector<InstanceRecord8> records8;
  std::vector<InstanceRecordArrays> records9to11[3];
  std::vector<InstanceRecordList> records12to14[3];
};
std::vector<std::uint8_t> WriteInstanceSection(const InstanceSection& section, bool bigEndian);

// Animation sections (format version 2): names of kind 1, key tracks (kind
// 2) and channels (kind 3).
struct AnimationKey {
  float values[4] = {};
  std::uint8_t flag = 0;
};
struct AnimationRecord2 {
  std::uint32_t word = 0;
  std::vector<AnimationKey> keys;
};
struct AnimationRecord3 {
  std::uint32_t word = 0;
  std::uint8_t bytes[5] = {};  // as stored
  float values[3] = {};
  std::uint16_t halves[4] = {};
  std::vector<std::uint16_t> list;
};
struct AnimationSection {
  std::uint32_t subVersion = 0;
  std::vector<std::string> names;
  std::vector<AnimationRecord2> records2;
  std::vector<AnimationRecord3> records3;
};
std::vector<std::uint8_t> WriteAnimationSection(const AnimationSection& section, bool bigEndian);

// The file in big-endian order (any of the five kinds; an effect file's
// instance record keeps its order). Empty for a damaged file.
std::vector<std::uint8_t> ToBigEndian(std::vector<std::uint8_t> file);

// A leaf item id, a leaf-instance item id.
constexpr std::uint32_t LeafItemId(std::uint32_t n) {
  return n & 0xFFFF;
}
constexpr std::uint32_t LeafinsItemId(std::uint32_t n) {
  return (4u << 16) | (n & 0xFFFF);
}
// A leaf-instance group id.
constexpr std::uint32_t LeafinsGroupId(std::uint32_t n) {
  return (6u << 16) | (n & 0xFFFF);
}

}  // namespace Corvane::Tools::EffectData
