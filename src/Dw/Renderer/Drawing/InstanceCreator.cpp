#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/InstanceCreatorRecords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Core/FixedPool.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/DependentResourceNode.h"
#include "src/Dw/SceneGraph/ElementIdCompositor.h"
#include "src/Dw/SceneGraph/ElementIdResourceNode.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer::InstanceCreator {

namespace {

using SceneGraph::IsExactly;
using SceneGraph::IsKindOf;
using SceneGraph::Resource::DependentResourceNode;
using SceneGraph::Resource::ElementIdResourceNode;
using SceneGraph::Resource::SkeletonResourceNode;

constexpr std::size_t kTraverserCapacity = 64;
constexpr std::uint32_t kDrawableNodeFlag = 0x400;
constexpr std::uint32_t kDrawWordClear = (1u << 16) | (1u << 17);
constexpr std::uint32_t kDrawWordSet = 1u << 15;
constexpr std::uint32_t kJointKindLight = SceneGraph::Detail::Joint::kLight;

std::size_t Align16(std::size_t x) {
  return (x + FixedPool::kStep - 1) & ~(FixedPool::kStep - 1);
}

bool IsResource(SceneGraph::DagNode* node) {
  return node != nullptr && IsKindOf(node, SceneGraph::Resource::ResourceNode::kType);
}

enum class Kind { kOther, kMaterial, kTexture, kModel, kSkeleton, kElementIds, kRemapper };

Kind KindOf(const SceneGraph::Node* node) {
  if (IsExactly(node, MaterialResourceNode::kType)) return Kind::kMaterial;
  if (IsKindOf(node, TextureResourceNode::kType)) return Kind::kTexture;
  if (IsExactly(node, ModelResourceNode::kType)) return Kind::kModel;
  if (IsExactly(node, SkeletonResourceNode::kType)) return Kind::kSkeleton;
  if (IsExactly(node, ElementIdResourceNode::kType)) return Kind::kElementIds;
  if (IsExactly(node, DependentResourceNode::kType)) return Kind::kRemapper;
  return Kind::kOther;
}

}  // namespace

using Detail::InstanceRecord;
using Detail::kInstanceLights;
using Detail::kInstanceRecordSize;
using Detail::kScalarVersion;
using Detail::ReadInstances;

std::vector<InstanceRecord> Detail::ReadInstances(const ModelResourceNode& model) {
  std::vector<InstanceRecord> out;
  const std::vector<std::uint8_t>& table = model.GetInstanceTable();
  if (table.empty()) return out;
  std::vector<std::uint8_t> copy = table;
  const Chunk root = Chunk::At(copy.data(), copy.size());
  if (!root) return out;
  for (std::uint32_t n = 0;; ++n) {
    const Chunk mins = root.FindNth("MINS", n);
    if (!mins) break;
    const Chunk head = mins.Find("HEAD");
    if (!head || head.PayloadSize() < kInstanceRecordSize) continue;
    const std::uint8_t* p = head.Payload();
    InstanceRecord r;
    r.joint = static_cast<std::int32_t>(LoadBigEndian32(p));
    r.model = LoadBigEndian32(p + 4);
    r.value = p[8];
    r.drawMask = p[9];
    r.groupBit = p[10];
    // The record has room for four light indices: a larger count reads no further.
    r.lightCount = std::min<std::uint8_t>(p[11], kInstanceLights);
    std::copy(p + 12, p + 12 + kInstanceLights, r.lights);
    std::memcpy(&r.scalar, p + 16, sizeof(float));
    if (const char* text = mins.ReadText("NAME")) r.name = text;
    out.push_back(r);
  }
  return out;
}

// ---- Counting and finding ----

int TraverserCounter::Visit(SceneGraph::DagNode* node) {
  if (!IsResource(node)) return SceneGraph::ITraverseFilter::kVisit;
  switch (KindOf(node)) {
    case Kind::kMaterial:
      ++materials;
      break;
    case Kind::kTexture:
      ++textures;
      break;
    case Kind::kModel:
      ++models;
      break;
    case Kind::kSkeleton:
      ++skeletons;
      break;
    case Kind::kElementIds:
      ++elementIds;
      break;
    default:
      break;
  }
  return SceneGraph::ITraverseFilter::kVisit;
}

void TraverserCounter::Count(ResourceNode* root) {
  SceneGraph::Traverser traverser(kTraverserCapacity);
  traverser.Traverse(root, this);
}

ResourceFinder::ResourceFinder(ResourceNode* const* roots, std::int32_t count, IReferenceSolver* solver)
    : solver_(solver) {
  for (std::int32_t i = 0; i < count; ++i) Collect(roots[i]);
}

void ResourceFinder::Collect(ResourceNode* root) {
  if (root == nullptr) return;
  TraverserCounter counter;
  counter.Count(root);
  materials_.reserve(materials_.size() + counter.materials + 10);
  textures_.reserve(textures_.size() + counter.textures + 10);
  models_.reserve(models_.size() + counter.models + 5);
  root_ = root;
  SceneGraph::Traverser traverser(kTraverserCapacity);
  traverser.Traverse(root, this);
}

int ResourceFinder::Visit(SceneGraph::DagNode* dag) {
  if (!IsResource(dag)) return SceneGraph::ITraverseFilter::kVisit;
  auto* node = static_cast<ResourceNode*>(dag);
  ReferenceRecord r;
  if (root_ != nullptr) {
    r.contextId = root_->GetResourceId();
    r.contextKey = root_->GetType();
  }
  r.resourceId = node->GetResourceId();
  r.type = node->GetType();
  r.contextNode = root_;
  r.node = node;
  Classify(r);
  return SceneGraph::ITraverseFilter::kVisit;
}

void ResourceFinder::Classify(const ReferenceRecord& record) {
  ResourceNode* node = record.node;
  if (node == nullptr) return;
  switch (KindOf(node)) {
    case Kind::kMaterial:
      materials_.push_back(static_cast<MaterialResourceNode*>(node));
      break;
    case Kind::kTexture:
      textures_.push_back(record);
      break;
    case Kind::kModel:
      models_.push_back(static_cast<ModelResourceNode*>(node));
      break;
    case Kind::kSkeleton:
      skeletons_.push_back(static_cast<SkeletonResourceNode*>(node));
      break;
    case Kind::kElementIds:
      elementIds_.push_back(static_cast<ElementIdResourceNode*>(node));
      break;
    case Kind::kRemapper:
      remapper_ = static_cast<const DependentResourceNode*>(node);
      break;
    default:
      return;
  }
  if (solver_ != nullptr) node->RequestReferenceResources(this);
}

bool ResourceFinder::OnRequest(const ResourceUid& id, std::uint32_t type, const ResourceUid& contextId,
                               std::uint32_t contextKey) {
  if (id.IsNull()) return false;
  if (type == kTypeCodeDds || type == kTypeCodeTxb) {
    for (const ReferenceRecord& t : textures_) {
      if (!(t.resourceId == id) || t.type != type) continue;
      if (t.contextId.IsNull() || contextId.IsNull() ||
          (t.contextId == contextId && t.contextKey == contextKey))
        return true;
    }
  }
  if (type == kTypeCodeMaterial) {
    for (const MaterialResourceNode* m : materials_) {
      if (m->GetResourceId() == id && m->GetType() == type) return true;
    }
  }
  if (solver_ == nullptr) return false;
  ResourceUid resourceId = id, context = contextId;
  ResourceNode* node = solver_->Solve(id, type, contextId, contextKey);
  if (node == nullptr) {
    if (remapper_ == nullptr) return false;
    const bool a = remapper_->Remap(&resourceId, id);
    const bool b = remapper_->Remap(&context, contextId);
    if (!a && !b) return false;
    node = solver_->Solve(resourceId, type, context, contextKey);
    if (node == nullptr) return false;
  }
  ReferenceRecord r;
  r.contextId = context;
  r.resourceId = resourceId;
  r.contextKey = contextKey;
  r.type = type;
  r.node = node;
  Classify(r);
  return true;
}

// ---- Building ----

void BindMaterialInstances(DrawableObject& drawable, const ResourceFinder& finder) {
  const std::int32_t n = static_cast<std::int32_t>(finder.GetMaterials().size());
  drawable.ReleaseMaterialInstances();
  if (n == 0) return;
  drawable.CreateMaterialInstances(n);
  TextureList textures;
  for (const ReferenceRecord& r : finder.GetTextures()) {
    // The entry keeps the record's order: its context (the root, or the
    // material's id B) first, the texture's own id and type second, which is
    // what a sampler's id A and word A are compared with.
    TextureListEntry e;
    e.firstId = r.contextId;
    e.firstWord = r.contextKey;
    e.secondId = r.resourceId;
    e.secondWord = r.type;
    e.node = static_cast<TextureResourceNode*>(r.node);
    textures.push_back(e);
  }
  for (std::int32_t i = 0; i < drawable.GetMaterialInstanceCount(); ++i) {
    MaterialResourceNode* node = finder.GetMaterials()[static_cast<std::size_t>(i)];
    MaterialInstanceNode* instance = drawable.GetMaterialInstance(i);
    instance->Init(node, textures);
    if (const Material* material = node->GetMaterial()) instance->SetName(material->GetName().c_str());
  }
}

void SortDrawTags(DrawableObject& drawable) {
  std::multimap<std::int32_t, MeshDrawTag*> ordered;
  for (std::int32_t i = 0; i < drawable.GetModelInstanceCount(); ++i) {
    ModelInstanceNode* m = drawable.GetModelInstance(i);
    for (std::int32_t t = 0; t < m->GetDrawTagCount(); ++t) {
      MeshDrawTag* tag = m->GetDrawTag(t);
      ordered.emplace(tag->mesh != nullptr ? tag->mesh->headValue : 0, tag);
    }
  }
  for (const auto& [key, tag] : ordered) drawable.GetDrawTags().push_back(tag);
}

DrawableObject* CreateSingle(const ResourceFinder& finder, const char* name, DrawableMaker make) {
  DrawableObject* drawable = make != nullptr ? make() : new DrawableObject;
  if (drawable == nullptr) return nullptr;
  drawable->SetHeapOrigin(true);
  drawable->SetCullFlagBits(kDrawableNodeFlag);
  drawable->SetLayerWord((drawable->GetLayerWord() & ~kDrawWordClear) | kDrawWordSet);
  Math::Matrix identity;
  identity.SetIdentity();
  drawable->SetMatrix(identity);
  BindMaterialInstances(*drawable, finder);
  const bool pool = FixedPool::IsActive();
  for (ModelResourceNode* model : finder.GetModels()) {
    char code[4] = {};
    std::memcpy(code, model->GetModelName(), std::min(sizeof(code), std::strlen(model->GetModelName())));
    drawable->SetCode(code);
    SkeletonResourceNode* skeletonResource = nullptr;
    if (finder.GetSkeletons().size() == 1) {
      skeletonResource = finder.GetSkeletons()[0];
    } else {
      for (SkeletonResourceNode* s : finder.GetSkeletons()) {
        const char* n = s->GetName();
        if (n != nullptr && std::strcmp(n, model->GetModelName()) == 0) {
          skeletonResource = s;
          break;
        }
      }
    }
    if (skeletonResource == nullptr) continue;
    SceneGraph::ElementId::ElementIdCompositor compositor;
    const auto& ids = finder.GetElementIds();
    for (std::size_t k = ids.size(); k-- > 0;) {
      if (ids[k]->GetContainer() != nullptr) compositor.Add(ids[k]->GetContainer());
    }
    SceneGraph::CharacterSkeletonNode* skeleton = SceneGraph::SceneGraphManager::CreateCharacterSkeletonNode(
        skeletonResource, compositor.GetUsedCount() > 0 ? &compositor : nullptr, true);
    drawable->SetSkeleton(skeleton, false);
    if (skeleton != nullptr) skeleton->SetElements(nullptr);
    SceneGraph::Skeleton* s = drawable->GetSkeleton();
    const std::vector<ModelLight>& lightRecords = model->GetLights();
    if (s != nullptr) {
      for (int j = 0; j < s->GetJointCount(); ++j) {
        SceneGraph::Detail::Joint* joint = s->GetJoint(j);
        if (joint == nullptr || joint->GetKind() != kJointKindLight) continue;
        auto* light = new LightNode;
        const std::uint32_t index = joint->GetSecondValue();
        if (index < lightRecords.size()) {
          light->SetName(lightRecords[index].name.c_str());
          light->Attach(joint, drawable);
          light->SetFromResource(lightRecords[index]);
        }
        light->AddRef();
        drawable->AddLight(light);
      }
    }
    for (const LightSetRecord& record : model->GetLightSets())
      drawable->AddLightSet(new (kCategoryRenderer) LightSet(record, *drawable));
    const std::vector<InstanceRecord> records = ReadInstances(*model);
    if (records.empty() || !drawable->CreateModelInstances(static_cast<std::int32_t>(records.size())))
      continue;
    (void)pool;
    const auto& containers = model->GetContainers();
    for (std::size_t i = 0; i < records.size(); ++i) {
      const InstanceRecord& r = records[i];
      ModelInstanceNode* instance = drawable->GetModelInstance(static_cast<std::int32_t>(i));
      instance->SetName(r.name.c_str());
      if (r.model >= containers.size()) continue;
      if (r.joint >= 0 && s != nullptr && r.joint < s->GetJointCount())
        instance->SetJoint(s->GetJoint(r.joint));
      instance->Initialize(containers[r.model], drawable);
      if (drawable->GetMaterialInstanceCount() > 0) instance->BindMaterials(*drawable);
      instance->drawMask = r.drawMask;
      if (model->GetVersion() >= kScalarVersion) instance->instanceScalar = r.scalar;
      instance->instanceValue = r.value;
      instance->groupBit = r.groupBit;
      for (std::uint8_t k = 0; k < r.lightCount; ++k) {
        if (r.lights[k] < drawable->GetLightCount()) instance->AddLight(drawable->GetLight(r.lights[k]));
      }
    }
  }
  SortDrawTags(*drawable);
  if (name != nullptr) drawable->SetName(name);
  return drawable;
}

DrawableObject* Create(ResourceNode* const* roots, std::int32_t count, const char* name,
                       IReferenceSolver* solver, DrawableMaker make) {
  ResourceFinder finder(roots, count, solver);
  if (finder.GetModels().empty()) return nullptr;
  if (finder.GetModels().size() == 1) return CreateSingle(finder, name, make);
  return CreateMergedDrawable(finder, name, make);
}

DrawableObject* CreateFromRoot(ResourceNode* root, const char* name, IReferenceSolver* solver,
                               DrawableMaker make) {
  return Create(&root, 1, name, solver, make);
}

bool RebindMaterials(DrawableObject* drawable, ResourceNode* const* roots, std::int32_t count,
                     IReferenceSolver* solver) {
  if (drawable == nullptr) return false;
  for (MeshDrawTag* tag : drawable->GetDrawTags()) tag->SetMaterialInstance(nullptr);
  ResourceFinder finder(roots, count, solver);
  BindMaterialInstances(*drawable, finder);
  if (drawable->GetMaterialInstanceCount() > 0) {
    for (std::int32_t i = 0; i < drawable->GetModelInstanceCount(); ++i)
      drawable->GetModelInstance(i)->BindMaterials(*drawable);
  }
  return true;
}

bool SortMaterialSamplers(DrawableObject* drawable) {
  if (drawable == nullptr) return false;
  for (std::int32_t i = 0; i < drawable->GetMaterialInstanceCount(); ++i) {
    MaterialInstanceNode* instance = drawable->GetMaterialInstance(i);
    if (const Material* material = instance->GetMaterial()) material->SortSamplers(instance->GetTextures());
  }
  return true;
}

// ---- Sizes ----

std::size_t EstimateInstanceBytes(ResourceNode* const* roots, std::int32_t count, IReferenceSolver* solver) {
  ResourceFinder finder(roots, count, solver);
  std::size_t total = Align16(sizeof(DrawableObject));
  for (ModelResourceNode* model : finder.GetModels()) {
    const std::vector<InstanceRecord> records = ReadInstances(*model);
    total += Align16(records.size() * sizeof(ModelInstanceNode));
    const auto& containers = model->GetContainers();
    for (const InstanceRecord& r : records) {
      if (r.model >= containers.size()) continue;
      const MeshContainer* c = containers[r.model];
      const std::size_t m = c->meshes.size();
      total += Align16(m * sizeof(MeshDrawTag)) + Align16(m * sizeof(MeshInfo)) +
               Align16(m * sizeof(MeshDrawTag*));
      for (const Mesh* mesh : c->meshes) {
        const std::size_t b = mesh->envelopes.size();
        if (b == 0) continue;
        total += Align16(b * sizeof(std::int16_t)) + Align16(b * sizeof(void*));
      }
    }
  }
  total += Align16(finder.GetMaterials().size() * sizeof(MaterialInstanceNode));
  return total + 2048;
}

std::size_t EstimateFinderBytes(ResourceNode* const* roots, std::int32_t count) {
  TraverserCounter counter;
  for (std::int32_t i = 0; i < count; ++i) counter.Count(roots[i]);
  const std::size_t items =
      counter.materials + 33u * counter.textures + counter.elementIds + counter.skeletons + counter.models;
  return items * sizeof(void*) + 1084;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::InstanceCreator
