#include "src/Dw/Renderer/Resources/ModelResourceNode.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/ModelMeshFactory.h"
#include "src/Dw/Renderer/Resources/ResourceNodeDetail.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using SceneGraph::ResourceAsyncManager;
using SceneGraph::Resource::ResourceUid;

const SceneGraph::NodeType ModelResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};

namespace {

constexpr std::size_t kDone = std::numeric_limits<std::size_t>::max();
constexpr std::uint32_t kMdlcCountOffset = 20;
constexpr std::uint32_t kMdlcFlagsOffset = 24;
constexpr std::uint8_t kModelFlagBit = 1;
constexpr std::uint32_t kVersionFlat = 9;
constexpr std::uint32_t kVersionTen = 10;
constexpr std::uint32_t kVersionBigEndianHeads = 16;
constexpr std::uint8_t kHeaderBigEndian = 1;
constexpr std::uint32_t kLightDataSize = 48;
constexpr std::uint32_t kLightSetHeadSize = 20;

// A timed slice of the binding manager (nothing without one).
class Slice {
 public:
  explicit Slice(ResourceAsyncManager* manager) : manager_(manager) {
    if (manager_ != nullptr) manager_->PushTimer();
  }
  ~Slice() {
    if (manager_ != nullptr) manager_->PopTimer();
  }
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;

 private:
  ResourceAsyncManager* manager_;
};

bool OutOfTime(const ResourceAsyncManager* manager) {
  return manager != nullptr && !manager->HasTimeLeft();
}

void Merge(Box& into, const Box& box) {
  for (int i = 0; i < 3; ++i) {
    into.minimum[i] = std::min(into.minimum[i], box.minimum[i]);
    into.maximum[i] = std::max(into.maximum[i], box.maximum[i]);
  }
}

}  // namespace

ModelResourceNode::ModelResourceNode(const char* name, std::uint32_t type, const void* data,
                                     std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  Memory::Alternative::IHandle* copy = CopyData(data, size, kDataCategory);
  if (copy == nullptr) {
    Fail("no memory for the model's bytes");
    return;
  }
  Start(copy, true);
}

ModelResourceNode::ModelResourceNode(const char* name, std::uint32_t type,
                                     Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceDataNode(name) {
  SetType(type);
  Start(handle, false);
}

void ModelResourceNode::Start(Memory::Alternative::IHandle* handle, bool owns) {
  SetData(handle, owns);
  Parse();
  if (error_ != nullptr) return;
  JoinBinding();
  Listen(kListenerName);
}

ModelResourceNode::~ModelResourceNode() {
  for (MeshContainer* c : containers_) delete c;
  ReleaseData();
}

void ModelResourceNode::Fail(const char* why) {
  if (error_ == nullptr) error_ = why;
}

std::uint8_t* ModelResourceNode::Image(std::size_t* size) const {
  const Memory::Alternative::IHandle* handle = GetDataHandle();
  if (handle == nullptr || handle->Address() == nullptr) {
    *size = 0;
    return nullptr;
  }
  *size = handle->Size();
  return static_cast<std::uint8_t*>(handle->Address());
}

void ModelResourceNode::Parse() {
  std::size_t size = 0;
  std::uint8_t* image = Image(&size);
  ContainerHeader header;
  if (!ContainerHeader::Read(image, size, &header))
    return Fail("model file shorter than its container header");
  const std::uint8_t* v = image + ContainerHeader::kVersionOffset;
  version_ = header.byteOrder == kHeaderBigEndian ? LoadBigEndian32(v) : LoadLittleEndian32(v);
  version2_ = version_;
  const bool isModel = header.magicMatches && header.TypeIs("wrb");
  version9OrLater_ = isModel && version_ >= kVersionFlat;
  version10_ = version_ == kVersionTen;
  littleEndianHeads_ = version_ < kVersionBigEndianHeads;
  const Chunk root = RootFolder(image, size);
  if (!root) return Fail("model root folder lies outside the file");

  if (const Chunk mdlc = root.Find("MDLC")) {
    const Chunk head = mdlc.Find("HEAD");
    std::uint32_t count = 0;
    std::uint8_t flags = 0;
    if (!head.ReadU32(kMdlcCountOffset, &count) || !head.ReadU8(kMdlcFlagsOffset, &flags))
      return Fail("model folder without a readable head");
    modelFlag_ = (flags & kModelFlagBit) != 0;
    if (count != 0) {
      const Chunk first = mdlc.FindNth("MDL", 0);
      if (!first) return Fail("model head counts models the folder does not hold");
      for (Chunk mdl = first; mdl; mdl = mdl.NextSibling()) {
        if (!mdl.TagEquals("MDL")) continue;
        pending_.push_back(static_cast<std::size_t>(mdl.Data() - image));
        containers_.push_back(nullptr);
        std::uint32_t meshes = 0;
        if (!ReadModelMeshCount(mdl, &meshes)) return Fail("model without a readable head");
        for (std::uint32_t j = 0; j < meshes; ++j) {
          const Chunk mesh = mdl.FindNth("MESH", j);
          if (!mesh) return Fail("model head counts meshes the model does not hold");
          const ResourceUid id = mesh.ReadId("RSID");
          if (id.IsNull()) continue;
          if (std::find(references_.materialIds.begin(), references_.materialIds.end(), id) !=
              references_.materialIds.end())
            continue;
          const ResourceUid prt = mesh.ReadId("PRID");
          references_.materialIds.push_back(id);
          references_.materialTypes.push_back(mesh.ReadValue("RSTP"));
          references_.prtIds.push_back(prt);
          references_.prtTypes.push_back(prt.IsNull() ? 0 : mesh.ReadValue("PRTP"));
        }
      }
    }
  }
  if (const Chunk mict = root.Find("MICT")) instanceTable_.assign(mict.Data(), mict.Data() + mict.Size());
  if (const Chunk ltcd = root.Find("LTCD")) ReadLights(ltcd);
}

void ModelResourceNode::ReadLights(const Chunk& ltcd) {
  const Chunk head = ltcd.Find("HEAD");
  std::uint32_t lightCount = 0;
  std::uint32_t setCount = 0;
  if (!head.ReadU32(0, &lightCount) || !head.ReadU32(4, &setCount))
    return Fail("light folder without a readable head");
  // Every light needs a chunk of its own, so a count above the folder's bytes is false.
  if (lightCount > ltcd.Size() / Chunk::kHeaderSize || setCount > ltcd.Size() / Chunk::kHeaderSize)
    return Fail("light head counts more lights than the folder holds");
  lights_.reserve(lightCount);
  for (std::uint32_t i = 0; i < lightCount; ++i) {
    const Chunk ligt = ltcd.FindNth("LIGT", i);
    const Chunk data = ligt.Find("DATA");
    if (!data.PayloadHas(0, kLightDataSize)) return Fail("light without its data record");
    ModelLight light;
    if (const char* name = ligt.ReadText("NAME")) light.name = name;
    std::uint32_t type = 0;
    data.ReadU32(0, &type);
    if (type >= 1 && type <= 4) light.type = type;
    for (int c = 0; c < 4; ++c) data.ReadFloat(4 + 4 * c, &light.color[c]);
    data.ReadFloat(20, &light.intensity);
    data.ReadFloat(24, &light.decayRate);
    data.ReadFloat(28, &light.coneAngle);
    data.ReadFloat(32, &light.penumbraAngle);
    data.ReadFloat(36, &light.radius);
    std::uint32_t priority = 0;
    data.ReadU32(40, &priority);
    light.priority = static_cast<std::int32_t>(priority);
    data.ReadFloat(44, &light.minimumDistance);
    if (!(light.minimumDistance >= ModelLight::kMinimumDistanceFloor))
      light.minimumDistance = ModelLight::kMinimumDistanceFloor;
    lights_.push_back(light);
  }
  lightSets_.reserve(setCount);
  for (std::uint32_t i = 0; i < setCount; ++i) {
    const Chunk set = ltcd.FindNth("LSET", i);
    if (!set.PayloadHas(0, kLightSetHeadSize)) return Fail("light set missing or short");
    std::uint32_t count = 0, nameAt = 0, arrayAt = 0;
    LightSetRecord record;
    set.ReadU32(0, &count);
    set.ReadU32(4, &record.value);
    set.ReadU32(8, &nameAt);
    set.ReadU32(16, &arrayAt);
    const char* name = set.TextAt(nameAt);
    if (name == nullptr) return Fail("light set name outside its record");
    record.name = name;
    if (arrayAt > set.PayloadSize() || count > (set.PayloadSize() - arrayAt) / 4)
      return Fail("light set indices outside their record");
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t index = 0;
      set.ReadU32(arrayAt + 4 * k, &index);
      if (index >= lights_.size()) return Fail("light set names a light the file does not hold");
      record.lightIndices.push_back(index);
    }
    lightSets_.push_back(std::move(record));
  }
}

bool ModelResourceNode::Bind() {
  if (bound_ != 0 || error_ != nullptr) return true;
  std::size_t size = 0;
  std::uint8_t* image = Image(&size);
  if (image == nullptr && !pending_.empty()) {
    Fail("model bytes released before the model was built");
    return true;
  }
  ResourceAsyncManager* manager = ResourceAsyncManager::GetInstance();
  MeshFactory factory;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i] != kDone) {
      if (pending_[i] >= size) {
        Fail("model chunk outside the bytes");
        return true;
      }
      const Chunk mdl = Chunk::At(image + pending_[i], size - pending_[i]);
      if (containers_[i] == nullptr) {
        Slice slice(manager);
        containers_[i] = factory.Create(mdl);
        if (containers_[i] == nullptr) {
          Fail("model without a readable head");
          return true;
        }
        containers_[i]->version = version_;
        containers_[i]->version9OrLater = version9OrLater_;
        containers_[i]->version10 = version10_;
        containers_[i]->version2 = version2_;
        containers_[i]->modelFlag = modelFlag_;
      }
      std::uint32_t meshes = 0;
      ReadModelMeshCount(mdl, &meshes);
      for (; resumeIndex_ < meshes; ++resumeIndex_) {
        if (OutOfTime(manager)) break;
        Slice slice(manager);
        if (!factory.BuildMesh(containers_[i], mdl, resumeIndex_, littleEndianHeads_)) {
          Fail("mesh missing or malformed");
          return true;
        }
      }
      if (resumeIndex_ >= meshes) {
        pending_[i] = kDone;
        resumeIndex_ = 0;
      }
    }
    if (OutOfTime(manager)) return false;
  }
  bound_ = 1;
  if (!containers_.empty()) {
    Box bounds = containers_[0]->box;
    for (const MeshContainer* c : containers_) Merge(bounds, c->box);
    for (MeshContainer* c : containers_) c->modelBounds = bounds;
    std::strncpy(modelName_, containers_[0]->name.c_str(), kNameCapacity - 1);
    modelName_[kNameCapacity - 1] = '\0';
  }
  return true;
}

void ModelResourceNode::RequestReferenceResources(SceneGraph::Resource::IReferenceRequestListener* listener) {
  if (listener == nullptr) return;
  for (std::size_t i = 0; i < references_.Size(); ++i) {
    listener->OnRequest(references_.materialIds[i], references_.materialTypes[i], references_.prtIds[i],
                        references_.prtTypes[i]);
  }
}

void ModelResourceNode::OnDataMoved(std::ptrdiff_t distance) {
  // Pending models are kept as offsets and follow the block by themselves.
  for (MeshContainer* c : containers_) {
    if (c != nullptr) c->OnMoved(distance);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
