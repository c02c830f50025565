#include "src/UlkaVfx/Model/ImageModel.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/Vfx/ResourceLoader/ModelImageLayout.h"
#include "src/Vfx/ResourceLoader/ModelLoader.h"
#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

namespace Loader = Vfx::ResourceLoader;
namespace I = Loader::ModelImage;

constexpr std::uint8_t kMaxCullMode = 2;

bool Refuse(std::string* error, const char* reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Reads one value at a checked place of the attribute.
template <typename T>
T ReadAt(const std::uint8_t* attribute, std::uint64_t at) {
  T value;
  std::memcpy(&value, attribute + at, sizeof value);
  return value;
}

// An array of `count` elements of `size` bytes at `offset` lies inside the
// attribute behind its header.
bool ArrayInside(std::uint32_t offset, std::uint32_t count, std::uint32_t size, std::uint32_t byteSize) {
  if (offset < I::kHeaderSize) return false;
  return std::uint64_t{offset} + std::uint64_t{count} * size <= byteSize;
}

bool AllFinite(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

}  // namespace

bool DescribeModelImage(const std::uint8_t* data, std::size_t size, std::uint32_t textureReferences,
                        ModelDescription& out, std::string* error) {
  Loader::FileInfo header;
  bool native = true;
  if (data == nullptr || size < std::size_t{I::kAttributeAt} + I::kHeaderSize ||
      !header.Load(data, size, native))
    return Refuse(error, "shorter than the file and attribute headers");
  if (!native) return Refuse(error, "byte-reversed in-place image (read in this machine's order only)");
  if (header.marker != 1) return Refuse(error, "file header marker is not 1");
  if (header.section != static_cast<std::uint32_t>(Loader::SectionKind::Model))
    return Refuse(error, "not a model section");
  if (header.version != I::kFormatVersion) return Refuse(error, "not format version 3");
  const std::uint8_t* a = data + I::kAttributeAt;
  const auto byteSize = ReadAt<std::uint32_t>(a, I::kByteSizeAt);
  if (byteSize < I::kHeaderSize || byteSize > size - I::kAttributeAt)
    return Refuse(error, "attribute byte size outside the data");

  const auto vertexCount = ReadAt<std::uint32_t>(a, I::kVertexCountAt);
  const auto verticesAt = ReadAt<std::uint32_t>(a, I::kVerticesAt);
  const auto indexCount = ReadAt<std::uint32_t>(a, I::kIndexCountAt);
  const auto indicesAt = ReadAt<std::uint32_t>(a, I::kIndicesAt);
  const auto materialCount = ReadAt<std::uint32_t>(a, I::kMaterialCountAt);
  const auto materialsAt = ReadAt<std::uint32_t>(a, I::kMaterialsAt);
  const auto textureCount = ReadAt<std::uint32_t>(a, I::kTextureCountAt);
  if (vertexCount == 0 || vertexCount > I::kMaxVertices)
    return Refuse(error, "vertex count 0 or above 65536");
  if (!ArrayInside(verticesAt, vertexCount, I::kVertexSize, byteSize))
    return Refuse(error, "vertices outside the attribute");
  if (indexCount == 0 || indexCount % 3 != 0) return Refuse(error, "index count not whole triangles");
  if (!ArrayInside(indicesAt, indexCount, I::kIndexSize, byteSize))
    return Refuse(error, "indices outside the attribute");
  if (!ArrayInside(materialsAt, materialCount, I::Material::kSize, byteSize))
    return Refuse(error, "materials outside the attribute");
  if (textureCount > textureReferences) return Refuse(error, "more textures than the file's references");

  ModelDescription model;
  float bounds[6];
  std::memcpy(bounds, a + I::kBoundsMinimumAt, sizeof bounds);
  if (!AllFinite(bounds, 6)) return Refuse(error, "bounds not finite");
  for (int k = 0; k < 3; ++k) {
    if (bounds[k] > bounds[3 + k]) return Refuse(error, "bounds minimum above maximum");
    model.boundsMinimum[k] = bounds[k];
    model.boundsMaximum[k] = bounds[3 + k];
  }
  model.vertices.resize(vertexCount);
  static_assert(sizeof(ModelVertex) == I::kVertexSize);
  std::memcpy(model.vertices.data(), a + verticesAt, std::size_t{vertexCount} * I::kVertexSize);
  for (const ModelVertex& v : model.vertices) {
    const float values[] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v};
    if (!AllFinite(values, 8)) return Refuse(error, "vertex value not finite");
  }
  model.indices.resize(indexCount);
  std::memcpy(model.indices.data(), a + indicesAt, std::size_t{indexCount} * I::kIndexSize);
  for (std::uint16_t index : model.indices)
    if (index >= vertexCount) return Refuse(error, "index past the vertices");
  model.materials.reserve(materialCount);
  for (std::uint32_t i = 0; i < materialCount; ++i) {
    const std::uint64_t at = std::uint64_t{materialsAt} + std::uint64_t{i} * I::Material::kSize;
    ModelMaterialDescription material;
    material.firstIndex = ReadAt<std::uint32_t>(a, at + I::Material::kFirstIndexAt);
    material.indexCount = ReadAt<std::uint32_t>(a, at + I::Material::kIndexCountAt);
    material.textureIndex = ReadAt<std::int32_t>(a, at + I::Material::kTextureAt);
    material.drawState.blendMode = a[at + I::Material::kBlendModeAt];
    material.drawState.cullMode = a[at + I::Material::kCullModeAt];
    material.drawState.flags = a[at + I::Material::kFlagsAt];
    if (material.firstIndex > indexCount || material.indexCount > indexCount - material.firstIndex ||
        material.indexCount % 3 != 0)
      return Refuse(error, "material index range outside the indices or not whole triangles");
    if (material.textureIndex < -1 || material.textureIndex >= static_cast<std::int64_t>(textureCount))
      return Refuse(error, "material texture past the texture count");
    if (material.drawState.cullMode > kMaxCullMode) return Refuse(error, "material cull mode above 2");
    if (a[at + I::Material::kSpareAt] != 0) return Refuse(error, "material spare byte not 0");
    model.materials.push_back(material);
  }
  model.textureCount = textureCount;
  out = std::move(model);
  return true;
}

bool DescribeModelData(const std::uint8_t* data, std::size_t size, std::uint32_t textureReferences,
                       ModelDescription& out, std::string* error) {
  Loader::FileInfo header;
  bool native = true;
  if (data == nullptr || !header.Load(data, size, native))
    return Refuse(error, "shorter than its file header");
  if (header.version >= I::kFormatVersion)
    return DescribeModelImage(data, size, textureReferences, out, error);
  // The section loader indexes (and may byte-reverse) its own copy.
  std::vector<std::uint8_t> copy(data, data + size);
  std::string reason;
  const std::unique_ptr<Loader::Model::ModelBlock> block =
      Loader::Model::LoadFromMemory(copy.data(), copy.size(), 0, &reason);
  if (block == nullptr) {
    if (error != nullptr) *error = "model section refused: " + reason;
    return false;
  }
  return DescribeModelSection(*block, textureReferences, out, error);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
