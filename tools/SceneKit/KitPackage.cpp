#include "tools/SceneKit/KitPackage.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"
#include "tools/SceneKit/KitPrograms.h"

namespace SceneKit {

namespace {

using RendererData::ResourceUid;

constexpr std::uint32_t kVertexStride = kKitVertexStride;
// Program identities: materials of one identity share the program.
constexpr std::uint8_t kVertexIdentity = 1;
constexpr std::uint8_t kLitIdentity = 2;
constexpr std::uint8_t kNormalMappedIdentity = 3;
constexpr std::uint8_t kSkyIdentity = 4;
constexpr std::uint8_t kSkinnedIdentity = 5;
using Material = YORB::Ulka::Engine::Dw::Renderer::Material;
// Solid surfaces: depth test and write, back faces culled.
constexpr std::uint16_t kOpaqueState =
    Material::kDepthMask | Material::kDepthTest | Material::kBackFaceCulling;
// Leaves: cut out by their alpha, seen from both sides.
constexpr std::uint16_t kCutOutState = Material::kDepthMask | Material::kDepthTest | Material::kAlphaTest;
// The instance draw-mask bit the shadow maps' depth pass asks for.
constexpr std::uint8_t kCastsShadowBit =
    static_cast<std::uint8_t>(YORB::Ulka::Engine::Dw::Renderer::ModelInstanceNode::kDrawInBiasPass);
// The sky: behind everything, never fogged, writes no depth.
constexpr std::uint16_t kSkyState = Material::kDepthTest | Material::kFogOff | Material::kBackFaceCulling;

std::uint16_t RenderStateOf(TextureStyle style) {
  if (HasAlpha(style)) return kCutOutState;
  if (IsSky(style)) return kSkyState;
  return kOpaqueState;
}

const char* StyleName(TextureStyle style) {
  switch (style) {
    case TextureStyle::kGrass:
      return "grass";
    case TextureStyle::kDirt:
      return "dirt";
    case TextureStyle::kBark:
      return "bark";
    case TextureStyle::kLeaves:
      return "leaves";
    case TextureStyle::kRock:
      return "rock";
    case TextureStyle::kPlaster:
      return "plaster";
    case TextureStyle::kRoofTiles:
      return "roof";
    case TextureStyle::kWood:
      return "wood";
    case TextureStyle::kCobbles:
      return "cobbles";
    case TextureStyle::kFloorTiles:
      return "floor";
    case TextureStyle::kFloorNormal:
      return "floor_n";
    case TextureStyle::kMarble:
      return "marble";
    case TextureStyle::kCloth:
      return "cloth";
    case TextureStyle::kSky:
      return "sky";
    case TextureStyle::kDyedCloth:
      return "dyed_cloth";
    case TextureStyle::kNightSky:
      return "night_sky";
  }
  return "texture";
}

bool IsSkinned(const KitPart& part) {
  return !part.bones.empty() && part.weights.size() == std::size_t{part.mesh.VertexCount()} * kKitSkinBones;
}

RendererData::Stream VertexStream(const KitPart& part) {
  const KitMesh& mesh = part.mesh;
  const bool skinned = IsSkinned(part);
  RendererData::Stream s;
  if (skinned) {
    for (const KitVertexElement& e : kKitSkinnedVertexElements)
      s.declarations.push_back({e.offset, e.type, e.count, e.usage, 0});
  } else {
    for (const KitVertexElement& e : kKitVertexElements)
      s.declarations.push_back({e.offset, e.type, e.count, e.usage, 0});
  }
  s.stride = skinned ? kKitSkinnedVertexStride : kVertexStride;
  s.vertexCount = mesh.VertexCount();
  s.data.resize(std::size_t{s.vertexCount} * s.stride);
  for (std::uint32_t v = 0; v < s.vertexCount; ++v) {
    std::uint8_t* out = s.data.data() + std::size_t{v} * s.stride;
    std::memcpy(out + kKitVertexElements[0].offset, &mesh.positions[3u * v], 12);
    std::memcpy(out + kKitVertexElements[1].offset, &mesh.normals[3u * v], 12);
    std::memcpy(out + kKitVertexElements[2].offset, &mesh.uvs[2u * v], 8);
    if (skinned)
      std::memcpy(out + kKitSkinnedVertexElements[3].offset, &part.weights[std::size_t{v} * kKitSkinBones],
                  kKitSkinBones * sizeof(float));
  }
  return s;
}

RendererData::Sampler SamplerOf(const char* constant, const std::string& texture) {
  RendererData::Sampler s;
  s.name = constant;
  s.textureName = texture;
  s.idA = ResourceUid::FromText(texture.c_str());
  s.wordA = SceneGraphFiles::TypeCode("txb");
  return s;
}

RendererData::MaterialFile MaterialOf(const KitPart& part) {
  RendererData::MaterialFile file;
  file.renderState = RenderStateOf(part.colour);
  file.alphaTestThreshold = 0.5f;
  RendererData::Program vertex;
  if (IsSkinned(part)) {
    vertex.name = "kit_skin.vpo";
    vertex.identity.bytes[0] = kSkinnedIdentity;
    vertex.byteCode = KitSkinnedVertexProgram();
  } else {
    vertex.name = "kit.vpo";
    vertex.identity.bytes[0] = kVertexIdentity;
    vertex.byteCode = KitVertexProgram();
  }
  vertex.caps = {0, 0, 0, 1};
  RendererData::Program pixel;
  if (IsSky(part.colour)) {
    pixel.name = "kit_sky.fpo";
    pixel.identity.bytes[0] = kSkyIdentity;
    pixel.byteCode = KitPixelProgram(KitPixelKind::kUnlit);
  } else if (part.normalMapped) {
    pixel.name = "kit_bump.fpo";
    pixel.identity.bytes[0] = kNormalMappedIdentity;
    pixel.byteCode =
        KitPixelProgram(KitPixelKind::kLitWithNormalMap, KitLighting::kDrawLights, KitShadow::kSunShadow);
  } else {
    pixel.name = "kit.fpo";
    pixel.identity.bytes[0] = kLitIdentity;
    pixel.byteCode = KitPixelProgram(KitPixelKind::kLit, KitLighting::kDrawLights, KitShadow::kSunShadow);
  }
  pixel.caps = {0, 0, 0, 1};
  file.programs = {vertex, pixel};
  file.samplers.push_back(SamplerOf("colourMap", TextureName(part.colour)));
  if (part.normalMapped)
    file.samplers.push_back(SamplerOf("normalMap", TextureName(TextureStyle::kFloorNormal)));
  return file;
}

}  // namespace

std::string MaterialName(const std::string& model, const KitPart& part) {
  return model + "_" + part.name;
}

std::string TextureName(TextureStyle style) {
  return std::string("tex_") + StyleName(style);
}

Bytes WritePackage(const KitModel& model, const PackageOptions& options) {
  RendererData::Model out;
  out.name = model.name;
  bool first = true;
  for (const KitPart& part : model.parts) {
    RendererData::Mesh mesh;
    mesh.name = part.name;
    mesh.indices = part.mesh.indices;
    mesh.vertexCount = static_cast<std::uint16_t>(part.mesh.VertexCount());
    mesh.vertexStreams.push_back(VertexStream(part));
    if (IsSkinned(part)) mesh.envelopes = RendererData::BoneEnvelopes(part.bones);
    mesh.materialId = ResourceUid::FromText(MaterialName(model.name, part).c_str());
    mesh.materialType = SceneGraphFiles::TypeCode("sdrb");
    float lo[3], hi[3];
    part.mesh.Bounds(lo, hi);
    for (int c = 0; c < 3; ++c) {
      mesh.minimum[c] = lo[c];
      mesh.maximum[c] = hi[c];
      out.minimum[c] = first ? lo[c] : std::min(out.minimum[c], lo[c]);
      out.maximum[c] = first ? hi[c] : std::max(out.maximum[c], hi[c]);
    }
    first = false;
    out.meshes.push_back(std::move(mesh));
  }
  RendererData::ModelFile file;
  file.models = {out};
  // The model placed once, on the skeleton's root joint.
  RendererData::ModelInstance placed;
  placed.name = model.name;
  placed.joint = 0;
  if (!model.castsShadows) placed.drawMask = static_cast<std::uint8_t>(placed.drawMask & ~kCastsShadowBit);
  file.instances = {placed};

  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add(model.name, SceneGraphFiles::TypeCode("wrb"), SceneGraphFiles::IdFromText(model.name),
             RendererData::WriteModel(file));
  // One root joint: the renderer places a model's instances on the joints of
  // its skeleton and makes none for a model without one.
  if (options.skeleton != nullptr) {
    writer.Add(model.name, SceneGraphFiles::TypeCode("skl"), SceneGraphFiles::IdFromText(model.name + ".skl"),
               *options.skeleton);
  } else if (options.withSkeleton) {
    SceneGraphFiles::SkeletonFileWriter skeleton;
    SceneGraphFiles::SkeletonRecord root;
    root.name = "Root";
    root.parent = -1;
    skeleton.Add(root);
    writer.Add(model.name, SceneGraphFiles::TypeCode("skl"), SceneGraphFiles::IdFromText(model.name + ".skl"),
               skeleton.Build());
  }
  for (const PhysicsEntry& physics : options.physics)
    writer.Add(physics.name, SceneGraphFiles::TypeCode("phb"),
               SceneGraphFiles::IdFromText(physics.name + ".phb"), physics.bytes);
  std::set<TextureStyle> textures;
  for (const KitPart& part : model.parts) {
    const std::string name = MaterialName(model.name, part);
    writer.Add(name, SceneGraphFiles::TypeCode("sdrb"), SceneGraphFiles::IdFromText(name),
               RendererData::WriteMaterial(MaterialOf(part)));
    textures.insert(part.colour);
    if (part.normalMapped) textures.insert(TextureStyle::kFloorNormal);
  }
  for (const TextureStyle style : textures) {
    const std::string name = TextureName(style);
    Bytes file;
    if (options.cache != nullptr) {
      const auto found = options.cache->find(style);
      if (found != options.cache->end()) file = found->second;
    }
    if (file.empty()) {
      const Bytes texels =
          MakeTexels(style, options.textureSize, static_cast<std::uint32_t>(style) * 977u + 13u);
      file = RendererData::WriteTexture(MakeDxtDds(texels, options.textureSize, HasAlpha(style)));
      if (options.cache != nullptr) (*options.cache)[style] = file;
    }
    writer.Add(name, SceneGraphFiles::TypeCode("txb"), SceneGraphFiles::IdFromText(name), std::move(file));
  }
  for (const auto& [name, motion] : options.motions)
    writer.Add(name, SceneGraphFiles::TypeCode("mtb"), SceneGraphFiles::IdFromText(name + ".mtb"), motion);
  return writer.Build();
}

Bytes WriteTexturePackage(const std::vector<KitTexture>& textures) {
  SceneGraphFiles::ResourceFileWriter writer;
  for (const KitTexture& texture : textures)
    writer.Add(texture.name, SceneGraphFiles::TypeCode("txb"), SceneGraphFiles::IdFromText(texture.name),
               RendererData::WriteTexture(texture.dds));
  return writer.Build();
}

}  // namespace SceneKit
