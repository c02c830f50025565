#pragma once

// Stand-ins for the renderer's model nodes, instance creator and draw
// manager, for the scene-object tests only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/Fw/Base/RendererSeam.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest {

inline Math::Matrix Identity() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

inline Math::Matrix Translation(float x, float y, float z) {
  Math::Matrix m;
  m.SetIdentity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

class ModelNodeDouble : public YORB::Ulka::Engine::Fw::SceneObject::IModelNode {
 public:
  explicit ModelNodeDouble(int* alive) : alive_(alive) { ++*alive_; }
  ~ModelNodeDouble() override { --*alive_; }
  void AddRef() override { ++references; }
  void Release() override {
    if (--references == 0) delete this;
  }
  void SetWorldMatrix(const Math::Matrix& matrix) override {
    world = matrix;
    ++worldWrites;
  }
  void SetVisible(bool v) override { visible = v; }
  bool IsVisible() const override { return visible; }
  bool IsEmpty() const override { return empty; }
  void SetEmpty() override { empty = true; }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(joints.size()); }
  std::int32_t FindJoint(const char* name, bool) const override {
    for (std::size_t i = 0; i < jointNames.size(); ++i)
      if (jointNames[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  // The joint's matrix is its local matrix times the node's world matrix.
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const override {
    GetJointMatrix(out, joint);
  }
  void GetJointBindMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointMatrix(Math::Matrix& out, std::int32_t joint) const override {
    if (joint < 0 || joint >= GetJointCount()) {
      out = world;
      return;
    }
    world.Multiply(out, joints[static_cast<std::size_t>(joint)]);
  }
  void SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix, bool) override {
    if (joint >= 0 && joint < GetJointCount()) joints[static_cast<std::size_t>(joint)] = matrix;
  }
  void SetDrawEnvWord(std::uintptr_t value) override { drawEnv = value; }
  std::uintptr_t GetDrawEnvWord() const override { return drawEnv; }
  void SetDrawMask(std::uint32_t mask) override { drawMask = mask; }
  void SetOwnerActor(YORB::Ulka::Engine::Fw::SceneObject::Actor* actor) override { owner = actor; }
  void SetParentNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node) override { parent = node; }

  bool GetLocalBounds(Math::Vector& min, Math::Vector& max) const override {
    if (!hasBounds) return false;
    min = boundsMin;
    max = boundsMax;
    return true;
  }
  void RecomputeLocalBounds() override { ++boundsRecomputed; }
  void SetWorldBoundsCentre(const Math::Vector& c) override { centre = c; }
  std::int32_t GetMeshCount() const override { return static_cast<std::int32_t>(parts.size()); }
  std::int32_t GetPartCount(std::int32_t mesh) const override {
    return static_cast<std::int32_t>(parts[static_cast<std::size_t>(mesh)].size());
  }
  bool IsPartShown(std::int32_t mesh, std::int32_t part) const override { return Part(mesh, part).shown; }
  void SetPartShown(std::int32_t mesh, std::int32_t part, bool on) override { Part(mesh, part).shown = on; }
  bool HasPartMeshMaskFlag(std::int32_t mesh, std::int32_t part) const override {
    return Part(mesh, part).meshFlag;
  }
  void SetPartMeshMaskFlag(std::int32_t mesh, std::int32_t part, bool on) override {
    Part(mesh, part).meshFlag = on;
  }
  std::uint32_t GetFlagWord() const override { return flagWord; }
  void SetFlagWord(std::uint32_t f) override { flagWord = f; }
  std::uint32_t GetModeWord() const override { return modeWord; }
  std::uint8_t GetSwitchByte() const override { return switchByte; }
  void SetSwitchByte(std::uint8_t b) override { switchByte = b; }
  float GetFadeElapsed() const override { return fadeElapsed; }
  float GetFadeDuration() const override { return fadeDuration; }
  void StartFade(float duration, std::uint32_t mode) override {
    fadeRestart = fadeElapsed != fadeDuration ? 1u : 0u;
    fadeDuration = duration;
    fadeElapsed = 0.0f;
    modeWord = (modeWord & ~(3u << 18)) | (mode << 18);
  }
  std::uint32_t GetFadeRestart() const override { return fadeRestart; }
  void SetFadeSource(std::uint32_t mode) override { fadeSource = mode; }
  std::int32_t GetInstanceSlotCount() const override { return static_cast<std::int32_t>(slots.size()); }
  bool GetInstanceSlotMatrix(std::int32_t slot, Math::Matrix& out) const override {
    if (slot < 0 || slot >= static_cast<std::int32_t>(slots.size()) || !slotReadable) return false;
    out = slots[static_cast<std::size_t>(slot)];
    return true;
  }
  void SetDrawParameterWord(std::uintptr_t v) override { drawParameter = v; }
  void SetLightSetWord(std::uintptr_t v) override { lightSet = v; }
  void SetLightEnv(void* env) override { lightEnv = env; }
  void SetParameterA(const Math::Vector& v) override { parameters[0] = v; }
  void SetParameterB(const Math::Vector& v) override { parameters[1] = v; }
  void SetParameterC(const Math::Vector& v) override { parameters[2] = v; }
  void SetScalarParameter(float v) override { scalar = v; }
  float GetScalarParameter() const override { return scalar; }
  void SetVectorParameter(const Math::Vector& v) override { vector = v; }
  Math::Vector GetVectorParameter() const override { return vector; }
  void SetPartColor(const Math::Vector& c, std::uint32_t mask) override { colours.push_back({c, mask}); }
  void SetPartScalar(float v, std::uint32_t mask) override { partScalars.push_back({v, mask}); }
  void SetColorFactor(std::int32_t index, std::uint32_t mask, float v) override {
    colorFactors.push_back({index, mask, v});
  }
  void UpdateSkeletonMatrices() override { ++skeletonUpdates; }
  void SetSkinning(bool on) override { skinning = on; }
  YORB::Ulka::Engine::Fw::SceneObject::IMotionSkeleton* GetMotionSkeleton() override {
    return motionSkeleton;
  }

  struct PartState {
    bool shown = true;
    bool meshFlag = false;
  };
  PartState& Part(std::int32_t mesh, std::int32_t part) {
    return parts[static_cast<std::size_t>(mesh)][static_cast<std::size_t>(part)];
  }
  const PartState& Part(std::int32_t mesh, std::int32_t part) const {
    return parts[static_cast<std::size_t>(mesh)][static_cast<std::size_t>(part)];
  }

  std::uint32_t fadeSource = 0;
  std::vector<Math::Matrix> slots;
  bool slotReadable = true;
  bool hasBounds = false;
  Math::Vector boundsMin{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector boundsMax{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector centre{0.0f, 0.0f, 0.0f, 0.0f};
  int boundsRecomputed = 0;
  std::vector<std::vector<PartState>> parts;
  std::uint32_t flagWord = 0;
  std::uint32_t modeWord = 0;
  std::uint8_t switchByte = 0;
  float fadeElapsed = 0.0f;
  float fadeDuration = 0.0f;
  std::uint32_t fadeRestart = 0;
  std::uintptr_t drawParameter = 0;
  std::uintptr_t lightSet = 0;
  void* lightEnv = nullptr;
  Math::Vector parameters[3] = {};
  float scalar = 1.0f;
  Math::Vector vector{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<std::pair<Math::Vector, std::uint32_t>> colours;
  std::vector<std::pair<float, std::uint32_t>> partScalars;
  struct ColorFactor {
    std::int32_t index;
    std::uint32_t mask;
    float value;
  };
  std::vector<ColorFactor> colorFactors;
  int skeletonUpdates = 0;
  bool skinning = false;
  YORB::Ulka::Engine::Fw::SceneObject::IMotionSkeleton* motionSkeleton = nullptr;

  int references = 0;
  Math::Matrix world = Identity();
  int worldWrites = 0;
  bool visible = true;
  bool empty = false;
  std::vector<Math::Matrix> joints;
  std::vector<std::string> jointNames;
  std::uintptr_t drawEnv = 0;
  std::uint32_t drawMask = 0;
  YORB::Ulka::Engine::Fw::SceneObject::Actor* owner = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* parent = nullptr;

 private:
  int* alive_;
};

class CreatorDouble : public YORB::Ulka::Engine::Fw::SceneObject::IModelInstanceCreator {
 public:
  std::size_t GetPartSize(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t) override {
    return partSize;
  }
  std::size_t GetWorkingSize(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*,
                             std::int32_t) override {
    return 256;
  }
  void SetNodeBlock(void* block, std::size_t) override {
    if (block != nullptr) blocks.push_back(block);
    currentBlock = block;
  }
  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* Build(
      YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t count, bool, const char* name,
      YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver*) override {
    builtName = name;
    if (count == 0 || currentBlock == nullptr) return nullptr;
    auto* node = new ModelNodeDouble(&aliveNodes);
    node->joints = jointsToGive;
    node->jointNames = jointNamesToGive;
    if (prepare) prepare(*node);
    last = node;
    return node;
  }
  void Finish(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t,
              YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver*) override {
    ++finishes;
  }

  std::size_t partSize = 512;
  std::vector<void*> blocks;
  void* currentBlock = nullptr;
  std::string builtName;
  int aliveNodes = 0;
  int finishes = 0;
  ModelNodeDouble* last = nullptr;
  std::vector<Math::Matrix> jointsToGive;
  std::vector<std::string> jointNamesToGive;
  // Shapes each node this creator builds (meshes, bounds, skeleton).
  std::function<void(ModelNodeDouble&)> prepare;
};

class DrawManagerDouble : public YORB::Ulka::Engine::Fw::SceneObject::IDrawManager {
 public:
  void RegisterNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node) override {
    node->AddRef();
    nodes.push_back(node);
  }
  void UnregisterNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node) override {
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
      if (*it == node) {
        nodes.erase(it);
        node->Release();
        return;
      }
    }
  }
  std::uintptr_t GetDrawEnvironment() override { return reinterpret_cast<std::uintptr_t>(&environment); }
  void SetView(const Math::Matrix& v) override {
    view = v;
    ++views;
  }
  void ClearLayers() override {
    layers.clear();
    rules.clear();
  }
  void AddRule(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) override {
    rules.push_back({a, b, c, d});
  }
  void AddLayer(const char* name, std::uint8_t id) override { layers.push_back({name, id, {}, true, 0}); }
  std::int32_t GetLayerCount() const override { return static_cast<std::int32_t>(layers.size()); }
  void SetLayerSwitches(std::int32_t index, const LayerSwitches& s) override {
    layers[static_cast<std::size_t>(index)].switches = s;
  }
  void SetLayerActive(std::int32_t index, bool active) override {
    layers[static_cast<std::size_t>(index)].active = active;
  }
  std::int32_t FindLayer(const char* name) const override {
    for (std::size_t i = 0; i < layers.size(); ++i)
      if (layers[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t CountActiveItems() const override {
    std::int32_t n = 0;
    for (const Layer& layer : layers)
      if (layer.active) n += layer.items;
    return n;
  }

  struct Layer {
    std::string name;
    std::uint8_t id;
    LayerSwitches switches;
    bool active;
    std::int32_t items;
  };
  std::vector<YORB::Ulka::Engine::Fw::SceneObject::IModelNode*> nodes;
  std::vector<Layer> layers;
  std::vector<std::vector<std::uint8_t>> rules;
  Math::Matrix view = Identity();
  int views = 0;
  int environment = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest
