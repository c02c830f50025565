#pragma once

// Recording doubles of what the map model drawables reach: a renderer model
// that keeps every slot it is given, the scene host with its actors and
// layers, layout instances over a written image, and the map actor's culling
// values.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Model/BgModelActor.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/Model/MapModelShareGroups.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "tools/LayoutData/BgInstanceRecordWriter.h"

namespace Application::Scene::Actor::Map::Model::TestDoubles {

// A model node the doubles pass along and never read.
inline ResourceNode* const kModelNode = reinterpret_cast<ResourceNode*>(alignof(std::max_align_t));

inline Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

struct Motions : IMapMotionController {
  std::int32_t FindMotion(std::uint32_t, const char*) const override { return -1; }
  std::int32_t AddMotion(ResourceNode*) override { return next++; }
  void SetLoop(std::int32_t, std::uint32_t) override {}
  void SetSecondSetting(std::int32_t, std::uint8_t) override {}
  void SetPosition(std::int32_t index, float frames) override { positions[index] = frames; }
  void SetSpeed(std::int32_t, float) override {}
  bool IsPlaying(std::int32_t) const override { return false; }
  void Stop(std::int32_t) override {}
  void RemoveMotion(std::int32_t index) override { removed.push_back(index); }
  void Play(std::int32_t, std::uint32_t) override {}
  void StopAll() override {}
  void SetSpeedAll(float) override {}
  float GetFrame(std::int32_t index) const override {
    auto found = positions.find(index);
    return found != positions.end() ? found->second : 0.0f;
  }
  float GetEndFrame(std::int32_t) const override { return 90.0f; }
  std::int32_t GetValue(std::int32_t) const override { return 0; }
  void SetValue(std::int32_t, std::int32_t) override {}
  void SetEnabled(bool on) override { enabled = on; }
  std::int32_t next = 0;
  std::map<std::int32_t, float> positions;
  std::vector<std::int32_t> removed;
  bool enabled = true;
};

struct Materials : Model::IMaterialDrawable {
  // Per material, the parameter names its shader has.
  std::vector<std::vector<std::string>> parameters;
  std::vector<std::tuple<std::uint32_t, std::string, float>> writes;
  std::uint32_t GetMaterialCount() const override { return static_cast<std::uint32_t>(parameters.size()); }
  std::int32_t FindMaterialParameter(std::uint32_t material, const char* name) const override {
    const auto& list = parameters[material];
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  void SetMaterialParameter(std::uint32_t material, const char* name, float value) override {
    writes.emplace_back(material, name, value);
  }
};

struct RecordingModel : IMapModel {
  explicit RecordingModel(std::int32_t layer) : layer(layer) {}
  void SetWorldMatrix(const Matrix& m) override { world = m; }
  // Like a renderer model, the single-transform box is kept until the next update.
  void UpdateModel() override {
    ++updates;
    worldBox = AABB::Transform(resource, world);
  }
  void RefreshBounds() override {
    ++boundRefreshes;
    worldBox = AABB::Transform(resource, world);
  }
  bool GetWorldBoundingBox(AABB& box) const override {
    if (slots.empty()) {
      box = worldBox;
      return true;
    }
    box = AABB::Empty();
    for (const Matrix& slot : slots) {
      const AABB part = AABB::Transform(resource, slot);
      box.Merge(part.minimum);
      box.Merge(part.maximum);
    }
    return true;
  }
  bool GetResourceBoundingBox(AABB& box) const override {
    box = resource;
    return true;
  }
  bool CreateInstanceArray(std::uint32_t count) override {
    slots.assign(count, Identity());
    return true;
  }
  std::uint32_t GetInstanceCount() const override { return static_cast<std::uint32_t>(slots.size()); }
  void SetInstanceMatrix(std::uint32_t slot, const Matrix& m) override { slots.at(slot) = m; }
  void SetSubPriority(std::int32_t p) override { subPriority = p; }
  void SetDrawEnvironment(DrawEnv* e) override { environment = e; }
  DrawEnv* GetDrawEnvironment() const override { return environment; }
  void SetLightSet(LightSet* s) override { lightSet = s; }
  std::uint32_t GetDrawFlags() const override { return drawFlags; }
  void SetDrawFlags(std::uint32_t f) override { drawFlags = f; }
  std::uint8_t GetDrawGroup() const override { return drawGroup; }
  void SetDrawGroup(std::uint8_t g) override { drawGroup = g; }
  void SetDrawMode(std::uint8_t m) override { drawMode = m; }
  void SetModelFlag(bool on) override { modelFlag = on; }
  void SetModelFlagBit2() override { flagBit2 = true; }
  void SetStateBit3(bool on) override { stateBit3 = on; }
  void SetUpdateEnabled(bool on) override { updateEnabled = on; }
  bool GetDrawSwitch() const override { return drawSwitch; }
  void SetDrawSwitch(bool on) override {
    drawSwitch = on;
    ++switchWrites;
  }
  void SetFarFadeDistance(float d) override { farFade = d; }
  void SetNearFadeDistance(float d) override { nearFade = d; }
  bool SetModelInstanceFlag(const char*, bool) override { return true; }
  bool SetDrawItemFlag(bool) override { return true; }
  IMapMotionController* GetMotionController() override { return &motions; }
  Model::IMaterialDrawable* GetMaterials() override { return &materials; }

  std::int32_t layer;
  Matrix world = Identity();
  AABB resource{Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1}};
  AABB worldBox = resource;
  std::vector<Matrix> slots;
  int updates = 0, boundRefreshes = 0, switchWrites = 0;
  std::int32_t subPriority = -1;
  DrawEnv* environment = nullptr;
  LightSet* lightSet = nullptr;
  std::uint32_t drawFlags = 0;
  std::uint8_t drawGroup = 0, drawMode = 0;
  bool modelFlag = false, flagBit2 = false, stateBit3 = false, updateEnabled = true, drawSwitch = false;
  float farFade = -1.0f, nearFade = -1.0f;
  Motions motions;
  Materials materials;
};

struct LayoutInfo : IMapLayoutInfo {
  std::int32_t GetKind() const override { return kind; }
  std::int32_t GetLoadState() const override { return loadState; }
  float GetFarDistance() const override { return farDistance; }
  const char* GetName() const override { return name.c_str(); }
  std::int32_t kind = 8192;
  std::int32_t loadState = 8;
  float farDistance = 128.0f;
  std::string name = "layout";
};

struct Instance : IMapModelInstance {
  std::uint32_t GetType() const override { return type; }
  const char* GetId() const override { return id.c_str(); }
  Matrix GetLocalMatrix() const override { return local; }
  bool IsVisible() const override { return visible; }
  bool IsUnitOwnerVisible() const override { return ownerVisible; }
  IMapLayoutInfo* GetLayout() override { return layout; }
  IShareGroupBlock* GetBlock() override { return block; }
  std::uint8_t GetModelCategory() const override { return category; }
  float GetNearDistance() const override { return nearDistance; }
  float GetFarDistance() const override { return farDistance; }
  std::uint32_t GetSubResourceCount() const override { return 0; }
  BgInstanceRecord GetRecord() const override {
    return recordAt != 0 ? BgInstanceRecord(ImageView(image->data(), image->size()), image->data() + recordAt)
                         : BgInstanceRecord();
  }
  bool KeepsWorldBox() const override { return false; }
  void SetWorldBox(const AABB&) override {}
  AABB GetWorldBox() const override { return AABB{}; }
  Layout::TalmereDrawEnvInterface* GetDrawEnvInterface() override { return binding; }
  Model::TalmereMaterialManager* GetMaterialManager() override { return materialManager; }

  std::uint32_t type = 2;
  std::string id = "inst";
  Matrix local = Identity();
  bool visible = true, ownerVisible = true;
  IMapLayoutInfo* layout = nullptr;
  IShareGroupBlock* block = nullptr;
  std::uint8_t category = 10;
  float nearDistance = 0.0f, farDistance = 0.0f;
  const std::vector<std::uint8_t>* image = nullptr;
  std::uint32_t recordAt = 0;
  Layout::TalmereDrawEnvInterface* binding = nullptr;
  Model::TalmereMaterialManager* materialManager = nullptr;
};

struct CullingView : IBgCullingView, BgCullingFrame {
  CullingView() {
    hasCamera = true;
    allowance = 8.0f;
    maxDistance = 1000.0f, minDistance = 20.0f, lowMax = 3000.0f, lowMin = 40.0f;
  }
  const BgCullingFrame& GetCullingFrame() const override { return *this; }
  // Set: the actors made from then on are culled by the table's pass.
  BgCullingTable* GetCullingTable() override { return table; }
  BgCullingTable* table = nullptr;
};

struct Host : IMapModelHost {
  explicit Host(IBgCullingView& view) : view(view) {}
  IMapModelInstance* ViewInstance(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*) override {
    return nullptr;
  }
  DrawEnv* DrawEnvOfEntry(const std::uint8_t*) override { return nullptr; }
  Application::Scene::Interfaces::MapLoadMode GetLoadMode() const override { return loadMode; }
  bool IsModelDisabled(const char* layout, std::uint32_t, const char* id) const override {
    return disabled.count(std::string(layout) + "/" + id) != 0;
  }
  BgModelActor* CreateActor(std::int32_t kind, const char*) override {
    if (!actorsAvailable) return nullptr;
    std::unique_ptr<BgModelActor> actor;
    if (kind == BgPlateActor::kKind)
      actor = std::make_unique<BgPlateActor>(view);
    else if (kind == BgObjActor::kKind)
      actor = std::make_unique<BgObjActor>(view);
    else
      actor = std::make_unique<BgModelActor>(kind, view);
    actors.push_back(std::move(actor));
    return actors.back().get();
  }
  void ReleaseActor(BgModelActor* actor) override {
    for (auto it = actors.begin(); it != actors.end(); ++it)
      if (it->get() == actor) {
        // As the scene's container does, a released actor may be kept to the frame's end.
        if (keepReleased) released.push_back(std::move(*it));
        actors.erase(it);
        return;
      }
  }
  std::int32_t FindLayer(const char* name) const override {
    auto found = layers.find(name);
    return found != layers.end() ? found->second : -1;
  }
  std::unique_ptr<IMapModel> CreateModel(BgModelActor&, ResourceNode*, std::int32_t layer, bool) override {
    if (!modelsAvailable) return nullptr;
    auto model = std::make_unique<RecordingModel>(layer);
    models.push_back(model.get());
    return model;
  }
  bool IsDistanceChanged() const override { return false; }
  void DumpResourceTree(ResourceNode*) override { ++dumps; }
  void AddToStaticTree(IMapModel* m) override { tree.insert(m); }
  void RemoveFromStaticTree(IMapModel* m) override { tree.erase(m); }
  bool HasWeatherManager() const override { return weather; }
  void RegisterLitModel(LayDefaultModelObject* d) override { lit.insert(d); }
  void UnregisterLitModel(LayDefaultModelObject* d) override { lit.erase(d); }
  void AssignLightSet(LayDefaultModelObject*) override {}

  IBgCullingView& view;
  Application::Scene::Interfaces::MapLoadMode loadMode = Application::Scene::Interfaces::MapLoadMode::kRegion;
  std::set<std::string> disabled;
  bool actorsAvailable = true, modelsAvailable = true, weather = true, keepReleased = false;
  std::vector<std::unique_ptr<BgModelActor>> actors;
  std::vector<std::unique_ptr<BgModelActor>> released;
  std::map<std::string, std::int32_t> layers{{"SKY", 1}, {"BGLOW", 2}, {"BG", 3}, {"WATER", 4}};
  std::vector<RecordingModel*> models;
  std::set<IMapModel*> tree;
  std::set<LayDefaultModelObject*> lit;
  int dumps = 0;
};

}  // namespace Application::Scene::Actor::Map::Model::TestDoubles
