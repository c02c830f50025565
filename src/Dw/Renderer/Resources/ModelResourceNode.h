#pragma once

// The resource node of a model file ("wrb"): keeps the file image in a
// relocatable block, reads the top of its chunk tree when created and builds
// one mesh container per "MDL" folder when bound, mesh by mesh under the
// binding manager's time budget. It owns the containers, the file's lights
// and light sets and a copy of the material-instance table, and names the
// materials and PRT data its meshes use.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

inline constexpr std::uint32_t kTypeModel = SceneGraph::Resource::MakeTypeCode("wrb");

// The distinct material references of a model's meshes (four parallel arrays).
struct ModelReferenceTable {
  std::vector<SceneGraph::Resource::ResourceUid> materialIds;
  std::vector<std::uint32_t> materialTypes;
  std::vector<SceneGraph::Resource::ResourceUid> prtIds;
  std::vector<std::uint32_t> prtTypes;
  std::size_t Size() const { return materialIds.size(); }
};

// One light of the file, as its "LIGT" "DATA" record gives it.
struct ModelLight {
  static constexpr std::uint32_t kDefaultType = 1;
  static constexpr float kMinimumDistanceFloor = 0.001f;
  std::string name;
  std::uint32_t type = kDefaultType;
  float color[4] = {1, 1, 1, 1};
  float intensity = 1.0f;
  float decayRate = 0;
  float coneAngle = 0;
  float penumbraAngle = 0;
  float radius = 0;
  std::int32_t priority = 0;
  float minimumDistance = kMinimumDistanceFloor;
};

struct LightSetRecord {
  std::uint32_t value = 0;
  std::string name;
  std::vector<std::uint32_t> lightIndices;
};

class ModelResourceNode
    : public SceneGraph::Resource::ResourceDataNode<SceneGraph::Resource::BindResourceNode> {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr const char* kDataCategory = "Dw.ModelResourceNode";
  static constexpr const char* kListenerName = "ModelResourceNode";
  static constexpr std::size_t kNameCapacity = 32;

  // Over a copy of the bytes (the node owns the block).
  ModelResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  // Over the caller's block, used in place.
  ModelResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                    std::uint32_t size);
  ~ModelResourceNode() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool Bind() override;
  std::uint8_t GetBindState() const override { return bound_; }
  bool HasFailed() const override { return error_ != nullptr; }
  // For each table entry in order: (material id, material type, PRT id, PRT type).
  void RequestReferenceResources(SceneGraph::Resource::IReferenceRequestListener* listener) override;

  // ReleaseData gives up the image early.

  // Why the file was refused; null while it is sound.
  const char* GetError() const { return error_; }
  const char* GetModelName() const { return modelName_; }
  const std::vector<MeshContainer*>& GetContainers() const { return containers_; }
  const ModelReferenceTable* GetReferenceTable() const {
    return references_.Size() > 0 ? &references_ : nullptr;
  }
  const std::vector<ModelLight>& GetLights() const { return lights_; }
  const std::vector<LightSetRecord>& GetLightSets() const { return lightSets_; }
  const std::vector<std::uint8_t>& GetInstanceTable() const { return instanceTable_; }
  std::uint32_t GetVersion() const { return version_; }
  bool IsVersion9OrLater() const { return version9OrLater_; }
  bool IsVersion10() const { return version10_; }
  bool GetModelFlag() const { return modelFlag_; }

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override;

 private:
  void Start(Memory::Alternative::IHandle* handle, bool owns);
  void Parse();
  void ReadLights(const class Chunk& ltcd);
  void Fail(const char* why);
  std::uint8_t* Image(std::size_t* size) const;

  ModelReferenceTable references_;
  std::vector<MeshContainer*> containers_;
  // Offsets (from the image start) of the "MDL" chunks still to build; 0 once done.
  std::vector<std::size_t> pending_;
  std::vector<ModelLight> lights_;
  std::vector<LightSetRecord> lightSets_;
  std::vector<std::uint8_t> instanceTable_;
  char modelName_[kNameCapacity] = {};
  std::uint32_t resumeIndex_ = 0;
  std::uint8_t bound_ = 0;
  std::uint32_t version_ = 0;
  std::uint32_t version2_ = 0;
  bool version9OrLater_ = false;
  bool version10_ = false;
  bool modelFlag_ = false;
  bool littleEndianHeads_ = false;
  const char* error_ = nullptr;
};

class ModelResourceNodeFactory
    : public SceneGraph::Resource::ResourceNodeFactory<
          ModelResourceNode, SceneGraph::Resource::ResourceNodeFactoryTraits{.dropFailed = true}> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer.ModelNode";
  static constexpr const char* kHandleCategory = "Ulka.Engine.Dw.Renderer";
  ModelResourceNodeFactory() : ResourceNodeFactory(kCategory, kHandleCategory) {}
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
