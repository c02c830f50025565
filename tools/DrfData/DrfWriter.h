#pragma once

// Writer of physics data images (DRF). Every reference is written as a signed
// 32-bit offset from the field that holds it; every multi-byte field is typed
// when written, so a foreign-order image reverses exactly those fields and
// leaves opaque bytes as they are. Descriptions below follow the records of
// the format; values a description leaves out are written as zero.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DrfFiles {

using Bytes = std::vector<std::uint8_t>;
using Vec3 = std::array<float, 3>;

// Embedded triangle-mesh collision data (grid, one item, one tree of leaves).
struct MeshDesc {
  std::uint16_t version = 530;
  std::vector<Vec3> vertices;
  // Three vertex indices and the attribute.
  std::vector<std::array<std::uint16_t, 4>> triangles;
  // Entries of the later-version arrays (written when version >= 529).
  std::vector<std::uint16_t> extraWords;
};

struct ShapeDesc {
  std::uint32_t type = 1;  // 1 sphere ... 12 three-point plane
  std::string bone;
  Vec3 position{};
  Vec3 rotation{};
  // Radius / box size / radius and length / cylinder parameters / radii.
  Vec3 size{};
  float paramA = 0, paramB = 0;
  std::uint32_t word = 0;
  std::uint8_t flags = 0;  // inside flag, plane flags or capsule / plane flags
  float extra = 0;         // plane value, written when flags bit 1 is set
  std::string bone2, bone3;
  Vec3 point2{}, point3{};
  std::shared_ptr<MeshDesc> mesh;
  // Type 10: a collision mesh block as the layout's mesh reader takes it
  // ("VUZ.GBD", little-endian), written as it is in place of `mesh`; its
  // bytes are no typed fields, so a foreign-order image leaves them alone.
  Bytes meshBlock;
};

struct ForceDesc {
  std::uint8_t kind = 1;  // 1 gravity, 2 wind, 3 external
  std::string bone;
  std::vector<float> params;  // 4 (kinds 1, 3) or 14 (kind 2)
};

struct ConstraintDesc {
  std::uint16_t kind = 1;  // 1 pin, 2 spring, 3 nail
  std::array<std::uint16_t, 4> indices{};
  std::string bone;
  std::array<float, 5> values{};
};

struct FrameDesc {
  std::array<float, 4> rotation{0, 0, 0, 1};
  Vec3 position{};
};

struct LimitDesc {
  std::uint16_t joint = 0;
  std::array<float, 12> values{};
};

struct ChainJointDesc {
  std::string bone;
  std::vector<ShapeDesc> shapes;
  std::vector<ForceDesc> forces;
  std::array<float, 3> values{};
  std::uint32_t word = 0;
};

struct JointSettingsDesc {
  Vec3 position{};
  std::uint32_t flags = 0;
  std::uint16_t link = 0;
  float value = 0;
  std::optional<FrameDesc> frame;
};

struct ChainDesc {
  std::vector<ChainJointDesc> joints;
  std::vector<ShapeDesc> shapes;
  std::array<float, 6> params{};  // at 24, 28, 32, 36, 44, 52
  std::array<std::uint8_t, 4> switches{};
  std::vector<JointSettingsDesc> settings;
  std::vector<LimitDesc> limits;  // written behind the optional offset when not empty
};

struct CapsuleJointDesc {
  std::string bone;
  std::vector<ShapeDesc> shapes;
  std::vector<ForceDesc> forces;
  std::array<float, 3> values{};
  std::uint32_t word = 0;
  std::optional<Vec3> position;
  std::optional<FrameDesc> frame;
};

struct SegmentDesc {
  std::int32_t joint = 0;
  std::uint32_t word4 = 0, word12 = 0;
  float value8 = 0, value16 = 0, value24 = 0;
  std::uint8_t flags = 0;
};

struct CapsuleChainDesc {
  std::vector<CapsuleJointDesc> joints;
  std::vector<SegmentDesc> segments;
  std::uint32_t count = 0;
  std::vector<ShapeDesc> shapes;
  std::array<float, 7> params{};  // at 36-52, 60, 64
  std::array<std::uint8_t, 4> switches{};
  std::vector<std::uint16_t> pairs;
  std::vector<LimitDesc> limits;
};

// An entry of a look-at's chain-joint table or a constraint direction's pose
// table (116 bytes): a joint name, eight Euler vectors in record order and a
// last word (the look-at's delay in frames, the direction's mode).
struct IKChainJointDesc {
  std::string joint;
  std::array<Vec3, 8> vectors{};
  std::int32_t last = 0;
};

struct IKElementDesc {
  std::uint8_t kind = 1;
  std::string name;
  std::uint8_t byte9 = 0, flags = 0, byte11 = 0;
  std::map<std::uint32_t, std::uint32_t> words;  // offset -> 32-bit value
  std::map<std::uint32_t, std::string> strings;  // offset -> bone name
  std::vector<IKElementDesc> nested;             // the nested table of kinds 10 and 11
  std::vector<IKChainJointDesc> chainJoints;     // the table at 12 of kinds 2 and 4
  std::uint8_t select = 0;                       // kind 2: the byte at 136
};

// Records of the entry types no reader of this system interprets; each is
// written with every converted field numbered, so that both byte orders can
// be compared.
struct Type3Desc {
  std::uint32_t elements = 1;  // 92-byte elements, each with one shape
  std::uint32_t records = 1;   // 72-byte records whose word at 8 is 1
};
struct Type5Desc {
  std::uint32_t elements = 1;  // 124-byte elements with a kind 1 and a kind 2 sub-record
};
struct Type9Desc {
  std::uint32_t records = 1;  // 44-byte records with sub-records A (kind 1) and B (kind 2, flags 0x0C)
};

struct EntryDesc {
  std::uint32_t type = 1;
  std::string name;
  std::uint8_t activeAtStart = 0;
  std::uint8_t optionalArrays = 0;
  std::vector<ShapeDesc> shapes;          // rigid body, type 2 and 6 shape lists, clipping
  std::vector<std::uint32_t> words;       // the u32 array of types 1, 2, 6
  std::vector<std::uint32_t> extraWords;  // type 1: first words of its 32-byte elements
  std::vector<ChainDesc> chains;
  std::vector<ForceDesc> forces;
  std::vector<ConstraintDesc> constraints;
  std::uint8_t chainByte = 0;
  std::vector<CapsuleChainDesc> capsuleChains;
  std::vector<IKElementDesc> ikElements;
  std::uint32_t word = 0;  // IK and type 6 word at 32
  Type3Desc type3;
  Type5Desc type5;
  Type9Desc type9;
};

struct DrfDesc {
  std::uint32_t version = 288;
  std::vector<EntryDesc> entries;
};

// The image in native (little-endian) order or in the opposite order.
Bytes WriteDrf(const DrfDesc& desc, bool foreign = false);

// Extent of the IK element kinds (bytes), 0 for kinds outside 1-11.
std::uint32_t IKElementExtent(std::uint8_t kind);

// A small image with every entry type, every shape type, chains, capsule
// chains, forces, constraints, IK elements, clipping shapes and mesh data.
DrfDesc SampleDrf(std::uint32_t version = 288);

}  // namespace DrfFiles
