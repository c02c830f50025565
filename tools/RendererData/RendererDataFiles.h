#pragma once

// Writers of the renderer's resource files from simple descriptions: model
// files ("wrb": meshes given as arrays), material files ("shd": states,
// parameters, samplers and an archive of assembled programs), texture files
// ("txb" around a DDS image) and PRT files ("prt" with optional Huffman and
// word coding, "pbs"). Built on the renderer's record builders.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/RecordBuilder.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace RendererData {

using Bytes = std::vector<std::uint8_t>;
using Declaration = YORB::Ulka::Engine::Dw::Renderer::resource::Declaration;
using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

// The 48-byte container header: "KVDB", the type, the version, the byte
// order (big-endian fields when set) and the root folder's offset.
Bytes ContainerHeader(const char* type, std::uint32_t version, bool bigEndian = false,
                      std::uint16_t rootOffset = 48);

// ---- Models ----

// Host-order vertex data with its element declarations.
struct Stream {
  std::vector<Declaration> declarations;
  std::uint32_t stride = 0;
  std::uint32_t vertexCount = 0;
  Bytes data;
};

struct PolygonGroup {
  std::string name;
  std::vector<std::uint16_t> triangles;
};

struct Mesh {
  std::string name;
  std::uint8_t flags = 0;  // bit 0 strips, bits 1 and 2 mesh flags
  std::vector<std::uint16_t> indices;
  bool wideIndices = false;  // 32-bit indices (from `indices32`)
  std::vector<std::uint32_t> indices32;
  std::vector<Stream> vertexStreams;
  std::vector<Stream> mimeKeys;
  ResourceUid materialId;
  std::uint32_t materialType = 0;
  ResourceUid prtId;
  std::uint32_t prtType = 0;
  bool withBox = true;
  float minimum[4] = {0, 0, 0, 1};
  float maximum[4] = {0, 0, 0, 1};
  std::uint16_t vertexCount = 0;
  std::uint16_t secondValue = 0;
  std::uint8_t headValue = 0;
  std::vector<Bytes> envelopes;
  std::vector<PolygonGroup> groups;
  std::vector<Bytes> shapes;
};

struct Model {
  std::string name;
  std::vector<Mesh> meshes;
  bool withBox = true;
  float minimum[4] = {0, 0, 0, 1};
  float maximum[4] = {0, 0, 0, 1};
  bool withCompressionBox = false;
  float compressionMinimum[4] = {0, 0, 0, 1};
  float compressionMaximum[4] = {0, 0, 0, 1};
};

struct Light {
  std::string name;
  std::uint32_t type = 1;
  float color[4] = {1, 1, 1, 1};
  float intensity = 1, decayRate = 0, coneAngle = 0, penumbraAngle = 0, radius = 0;
  std::int32_t priority = 0;
  float minimumDistance = 0.001f;
};

struct LightSet {
  std::uint32_t value = 0;
  std::string name;
  std::vector<std::uint32_t> lights;
};

// One "MINS" record of the instance list: "HEAD" (joint, model index, value,
// draw mask, group bit, light count, four light indices, scalar) and "NAME".
struct ModelInstance {
  std::int32_t joint = -1;
  std::uint32_t model = 0;
  std::uint8_t value = 0;
  std::uint8_t drawMask = 15;
  std::uint8_t groupBit = 0;
  std::uint8_t lightCount = 0;
  std::uint8_t lights[4] = {0, 0, 0, 0};
  float scalar = -1.0f;
  std::string name;
};

struct ModelFile {
  std::uint32_t version = 16;
  std::uint8_t modelFlags = 0;
  std::vector<Model> models;
  Bytes instanceTable;  // the "MICT" folder's "HEAD" payload; no folder when empty and no instances
  std::vector<ModelInstance> instances;  // "MINS" folders of "MICT" (its "HEAD" then holds the count)
  std::vector<Light> lights;
  std::vector<LightSet> lightSets;
};

Bytes WriteModel(const ModelFile& file);
// One "MESH" folder (for patching tests).
Bytes WriteMesh(const Mesh& mesh, std::uint32_t version = 16);

// Positions quantised to signed 16-bit values over a box (type 0, three
// components, 6 bytes a vertex).
Stream QuantisedPositions(const std::vector<float>& xyz, const float (&minimum)[4],
                          const float (&maximum)[4]);
// Float positions (type 1, three components) followed by a usage-3 normal of
// three floats: stride 24.
Stream FloatPositionsAndNormals(const std::vector<float>& xyz, const std::vector<float>& normals);

// ---- Skinning ----

// Skinned meshes name their bones in `Mesh::envelopes` (the matrix palette's
// order) and carry per-vertex blend weights in their vertex stream. A bone
// record is a big-endian 16-bit offset to the joint's zero-terminated name
// (2: the name follows the offset), as the renderer's matrix collector looks
// bones up in the skeleton.
Bytes BoneEnvelope(const std::string& jointName);
std::vector<Bytes> BoneEnvelopes(const std::vector<std::string>& jointNames);
// Blend weight usages (the render interface's semantic codes): four float
// weights as BLENDWEIGHT; a second set of four as TEXCOORD1.
inline constexpr std::uint16_t kUsageBlendWeight = 1;
inline constexpr std::uint16_t kUsageSecondBlendWeights = 9;
// Four float weights at `offset` of the vertex.
Declaration BlendWeightDeclaration(std::uint32_t offset, std::uint16_t usage = kUsageBlendWeight);

// ---- Materials ----

struct Parameter {
  std::string name;
  std::uint8_t kind = 1;  // 0 vertex constant, 1 pixel constant, 2 not a constant
  float value[4] = {0, 0, 0, 0};
};

struct Sampler {
  std::string name;         // the sampler constant's name (table-1 name)
  std::string textureName;  // the record's texture name
  std::string alias;
  std::uint8_t flags = 0;
  std::uint8_t kind = 2;
  std::int8_t cubeSlot = 0;       // with flag bit 7: the draw environment's cube map
  std::int8_t depthChannel = -1;  // with flag bit 6: the depth-alpha channel
  std::uint8_t depthValue = 0;
  std::uint8_t settings[5] = {};  // with flag bit 5: filter, mip filter, LOD bias, anisotropy, address
  bool withReferences = true;
  ResourceUid idA;
  std::uint32_t wordA = 0;
  ResourceUid idB;
  std::uint32_t wordB = 0;
};

struct Program {
  std::string name;  // "....vpo" or "....fpo"
  YORB::Ulka::Engine::Dw::Renderer::ShaderIdentity identity;
  std::vector<std::uint32_t> byteCode;
  YORB::Ulka::Engine::Dw::Renderer::ShaderCaps caps;
};

struct MaterialFile {
  std::uint32_t version = 26;
  bool bigEndianHeader = false;
  std::uint16_t rootOffset = 48;  // 56 puts the parameter block off its 16-byte boundary
  std::uint16_t renderState = 0;
  std::uint8_t headerA = 0;
  std::uint8_t headerB = 0;
  float alphaTestThreshold = 0.5f;
  std::vector<Parameter> parameters;
  std::vector<Sampler> samplers;
  std::vector<Program> programs;  // in file order; caps go to VCAP/PCAP by kind
  bool withCapabilityRecords = true;
};

Bytes BuildParameterBlock(const MaterialFile& file);
Bytes WriteMaterial(const MaterialFile& file);
// A program assembled with the project's shader writer: vs_3_0 or ps_3_0
// with the named float4 constants at registers 0, 1, ...
std::vector<std::uint32_t> AssembleProgram(bool vertex, const std::vector<std::string>& constants);
// A program with the given constant-table entries (any register set, arrays).
std::vector<std::uint32_t> AssembleProgramWith(bool vertex,
                                               const std::vector<Platform::ShaderCode::Constant>& constants);
// A sampler constant at a sampler register.
Platform::ShaderCode::Constant SamplerConstant(const std::string& name, std::uint16_t samplerRegister);
// A boolean constant at a boolean register.
Platform::ShaderCode::Constant BoolConstant(const std::string& name, std::uint16_t boolRegister);

// ---- Textures ----

// H <= 48: the image at H + 48; H > 48: the image at the offset stored at 48.
Bytes WriteTexture(const Bytes& ddsImage, std::uint16_t headerOffset = 0, std::uint32_t imageOffset = 64);
// A small A8R8G8B8 DDS image (one level) filled with a pattern.
Bytes MakeDds(std::uint32_t width, std::uint32_t height, std::uint8_t seed, std::uint32_t levels = 1);

// ---- PRT ----

struct PrtEntry {
  std::uint32_t value = 0;
  Bytes bytes;
};
struct PrtList {
  std::vector<PrtEntry> entries;
};
struct PrtSet {
  std::string name;
  std::vector<PrtList> lists;
};
struct PrtStreamFile {
  std::uint32_t flags = 0;  // 0x100 Huffman, 0x1 word coding
  std::vector<PrtSet> sets;
};

// False when the word coding cannot carry the data (see PrtWordLzEncode).
bool WritePrtStream(const PrtStreamFile& file, Bytes* out);
Bytes WritePrtBlockSet(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& second);

// The Huffman coding the reader decodes (weights scaled under the sentinel).
Bytes PrtHuffmanEncode(const Bytes& data);
// Word coding: literals carry words whose top byte is 0, whose low byte is a
// multiple of 4 and whose second byte is even; repeats become copies. False
// when a word can be neither.
bool PrtWordLzEncode(const Bytes& data, Bytes* out);

}  // namespace RendererData
