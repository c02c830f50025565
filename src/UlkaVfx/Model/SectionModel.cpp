#include "src/UlkaVfx/Model/SectionModel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "src/UlkaVfx/Model/VertexStream.h"
#include "src/Vfx/ResourceLoader/ModelLoader.h"
#include "src/Vfx/ResourceLoader/ModelRecords.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

namespace R = Vfx::ResourceLoader::Model::Records;
using Vfx::ResourceLoader::Model::ModelBlock;

constexpr std::size_t kMaxVertices = std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1;
// The largest vertex stride a Direct3D 9 device takes.
constexpr std::uint32_t kMaxStride = 255;

template <class T>
T LoadRecord(const std::uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Where a float element of `components` values lies in an expanded vertex;
// -1 when the stream has none usable.
int FindElement(const std::uint8_t* stream, std::uint8_t usage, std::uint32_t components,
                std::uint32_t* arrayBytes = nullptr) {
  const std::uint32_t m = stream[R::Stream::kElementCountAt];
  const std::uint32_t stride = LoadRecord<std::uint16_t>(stream + R::Stream::kStrideAt);
  const std::uint8_t* offsets = stream + R::Stream::kDescriptorsAt + R::Stream::kDescriptorSize * m;
  for (std::uint32_t j = 0; j < m; ++j) {
    const std::uint8_t* d = stream + R::Stream::kDescriptorsAt + R::Stream::kDescriptorSize * j;
    if (d[2] != usage || d[1] != R::Stream::kTypeFloat || d[0] < components) continue;
    const std::int32_t offset = LoadRecord<std::int16_t>(offsets + 2 * j);
    if (offset < 0 || static_cast<std::uint32_t>(offset) + 4 * components > stride) continue;
    if (arrayBytes != nullptr) *arrayBytes = LoadRecord<std::uint32_t>(d + 3);
    return offset;
  }
  return -1;
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

bool DescribeModelSection(const ModelBlock& block, std::uint32_t textureReferences, ModelDescription& out,
                          std::string* error) {
  out = ModelDescription{};
  out.textureCount = textureReferences;
  const std::uint8_t* image = block.image;

  // Vertices: every stream expanded in its stored layout, then its position,
  // normal and texture coordinates taken by usage.
  const auto& streamRecords = block.Records(11);
  std::vector<const std::uint8_t*> streams;
  for (std::uint32_t at : streamRecords) streams.push_back(image + at);
  VertexStreamOwner owner;
  owner.streams = streams.data();
  owner.streamCount = static_cast<std::uint32_t>(streams.size());
  owner.storageMode = block.Interleaved() ? 1 : VertexStreamOwner::kPlanarMode;
  std::vector<std::uint32_t> firstVertex;
  std::vector<std::uint32_t> streamVertices;
  std::vector<std::uint8_t> expanded;
  for (std::uint32_t s = 0; s < owner.streamCount; ++s) {
    const std::uint8_t* stream = streams[s];
    const std::uint32_t n = StreamVertexCount(stream);
    const std::uint32_t stride = StreamStride(stream);
    if (out.vertices.size() + n > kMaxVertices) return Fail(error, "more than 65536 vertices");
    std::uint32_t positionBytes = 0;
    const int position = FindElement(stream, R::Stream::kUsagePosition, 3, &positionBytes);
    if (position < 0) return Fail(error, "vertex stream without float positions");
    // The expansion buffer is sized by rows and stride: both must be backed
    // by the file (an interleaved stream's data is; a planar stream's
    // positions must hold every row).
    if (stride > kMaxStride) return Fail(error, "vertex stride beyond the device's");
    if (owner.IsPlanar() && positionBytes < std::uint64_t{n} * 12)
      return Fail(error, "vertex stream has more rows than its positions");
    const int normal = FindElement(stream, R::Stream::kUsageNormal, 3);
    const int uv = FindElement(stream, R::Stream::kUsageTexCoord, 2);
    expanded.assign(std::size_t{n} * stride, 0);
    if (!WriteVertices(owner, s, expanded.data(), expanded.size()))
      return Fail(error, "vertex stream refused");
    firstVertex.push_back(static_cast<std::uint32_t>(out.vertices.size()));
    streamVertices.push_back(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* v = expanded.data() + std::size_t{i} * stride;
      ModelVertex vertex{};
      std::memcpy(&vertex.x, v + position, 12);
      if (normal >= 0) std::memcpy(&vertex.nx, v + normal, 12);
      if (uv >= 0) std::memcpy(&vertex.u, v + uv, 8);
      out.vertices.push_back(vertex);
    }
  }

  // Materials and their first texture slot.
  for (std::uint32_t at : block.Records(15)) {
    const std::uint8_t* r = image + at;
    ModelMaterialDescription material;
    material.drawState.blendMode = r[R::Material::kBlendModeAt];
    material.drawState.cullMode = r[R::Material::kCullModeAt];
    material.drawState.flags = r[R::Material::kDrawFlagsAt];
    out.materials.push_back(material);
  }
  for (std::uint32_t at : block.Records(13)) {
    const std::uint8_t* r = image + at;
    const auto m = LoadRecord<std::uint32_t>(r + R::MaterialTextures::kMaterialAt);
    const auto n = LoadRecord<std::uint32_t>(r + R::MaterialTextures::kCountAt);
    if (m >= out.materials.size()) return Fail(error, "texture slots of a material that does not exist");
    if (n == 0) continue;
    const auto slot = LoadRecord<std::uint16_t>(r + R::MaterialTextures::kSlotsAt);
    if (slot == R::MaterialTextures::kNone) continue;
    if (slot >= textureReferences) return Fail(error, "texture slot past the model's references");
    out.materials[m].textureIndex = slot;
  }

  // Primitives, gathered by material in record order.
  const auto& primitives = block.Records(12);
  std::vector<std::vector<std::uint16_t>> byMaterial(out.materials.size());
  for (std::size_t p = 0; p < primitives.size(); ++p) {
    const std::uint8_t* r = image + primitives[p];
    const auto n = LoadRecord<std::uint32_t>(r + R::Primitive::kCountAt);
    const auto s = LoadRecord<std::uint32_t>(r + R::Primitive::kStreamAt);
    const auto m = LoadRecord<std::uint16_t>(r + R::Primitive::kMaterialAt);
    if (r[R::Primitive::kTypeAt] != R::Primitive::kTriangleList || n % 3 != 0)
      return Fail(error, "primitive is not a triangle list");
    if (s >= streams.size() || m >= out.materials.size())
      return Fail(error, "primitive names a stream or material that does not exist");
    const std::uint8_t* indices = image + block.dataOffsets12[p];
    for (std::uint32_t i = 0; i < n; ++i) {
      const auto index = LoadRecord<std::uint16_t>(indices + 2 * i);
      if (index >= streamVertices[s]) return Fail(error, "index past its stream");
      byMaterial[m].push_back(static_cast<std::uint16_t>(firstVertex[s] + index));
    }
  }
  for (std::size_t m = 0; m < byMaterial.size(); ++m) {
    out.materials[m].firstIndex = static_cast<std::uint32_t>(out.indices.size());
    out.materials[m].indexCount = static_cast<std::uint32_t>(byMaterial[m].size());
    out.indices.insert(out.indices.end(), byMaterial[m].begin(), byMaterial[m].end());
  }

  // Nodes name existing primitives and parents.
  const auto& nodes = block.Records(9);
  for (std::uint32_t at : nodes) {
    const std::uint8_t* r = image + at;
    const auto n = LoadRecord<std::uint32_t>(r + R::Node::kCountAt);
    const auto parent = LoadRecord<std::uint16_t>(r + R::Node::kParentAt);
    if (parent != R::Node::kNoParent && parent >= nodes.size())
      return Fail(error, "node parent does not exist");
    for (std::uint32_t i = 0; i < n; ++i)
      if (LoadRecord<std::uint16_t>(r + R::Node::kPrimitivesAt + 2 * i) >= primitives.size())
        return Fail(error, "node names a primitive that does not exist");
  }

  // Bounds: the first bounds record, else the vertices' box.
  if (!block.Records(14).empty()) {
    const std::uint8_t* r = image + block.Records(14).front();
    std::memcpy(out.boundsMinimum, r + R::Bounds::kMinimumAt, 12);
    std::memcpy(out.boundsMaximum, r + R::Bounds::kMaximumAt, 12);
  } else if (!out.vertices.empty()) {
    for (int c = 0; c < 3; ++c) {
      out.boundsMinimum[c] = std::numeric_limits<float>::max();
      out.boundsMaximum[c] = std::numeric_limits<float>::lowest();
    }
    for (const ModelVertex& v : out.vertices) {
      const float p[3] = {v.x, v.y, v.z};
      for (int c = 0; c < 3; ++c) {
        out.boundsMinimum[c] = std::min(out.boundsMinimum[c], p[c]);
        out.boundsMaximum[c] = std::max(out.boundsMaximum[c], p[c]);
      }
    }
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
