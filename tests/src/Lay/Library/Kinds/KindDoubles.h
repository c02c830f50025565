#pragma once

// Recording doubles of the managers the base-object kinds reach through the
// external object manager: rigid bodies, sound pages, cut resources and
// scheduler manipulators, occluders. Published for a scope.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace KindDoubles {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

class RecordingBody : public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindRigidBody {
 public:
  explicit RecordingBody(std::uint64_t id) : id(id) { rotation.SetIdentity(); }
  void SetPosition(const YORB::Ulka::Engine::Math::Vector& p) override { position = p; }
  void SetRotation(const YORB::Ulka::Engine::Math::Matrix& r) override { rotation = r; }
  void GetWorldMatrix(YORB::Ulka::Engine::Math::Matrix& out) const override {
    out = rotation;
    out.m[3][0] = position.x;
    out.m[3][1] = position.y;
    out.m[3][2] = position.z;
    out.m[3][3] = 1.0f;
  }
  bool AddShape(const YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::RigidBodyShape& s) override {
    shapes.push_back(s);
    return true;
  }
  void SetEnabled(bool on) override { enabled = on; }
  bool IsEnabled() const override { return enabled; }
  void SetOptionA(std::uint32_t value) override { optionA = value; }
  void SetCollisionResponse(bool on) override { response = on; }
  void SetCollisionGroup(std::uint32_t g) override { group = g; }
  void AddCollisionListener(
      YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* l) override {
    listeners.push_back(l);
  }
  void RemoveCollisionListener(
      YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* l) override {
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
      if (*it == l) {
        listeners.erase(it);
        return;
      }
  }
  void SetContactReports(bool on) override { contactReports = on; }
  void SetUserData(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* i) override { user = i; }
  std::uint64_t GetBodyId() const override { return id; }
  bool HasShapeData() const override { return false; }
  const void* GetShapeData() const override { return nullptr; }
  void AddRef() override { ++refs; }
  void Release() override { --refs; }

  // Moves the body and tells its listeners, as the physics manager does on the scene thread.
  void Touch(std::uint32_t kind, RecordingBody& other) {
    const auto copy = listeners;
    for (auto* l : copy) l->OnCollision({kind, this, &other});
  }

  std::uint64_t id;
  YORB::Ulka::Engine::Math::Vector position{0, 0, 0, 1};
  YORB::Ulka::Engine::Math::Matrix rotation;
  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::RigidBodyShape> shapes;
  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindRigidBodyCollisionListener*> listeners;
  bool enabled = true, response = false, contactReports = false;
  std::uint32_t optionA = 0, group = 0;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* user = nullptr;
  int refs = 1;
};

class RecordingPhysics : public YORB::Ulka::Engine::Lay::Parvel::External::ILayPhysicsManager,
                         public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindPhysicsManager {
 public:
  void Cleanup() override {}
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindRigidBody* CreateRigidBody() override {
    if (refuse) return nullptr;
    bodies.push_back(std::make_unique<RecordingBody>(bodies.size() + 100));
    return bodies.back().get();
  }
  std::uintptr_t GetAttributeTable(const void*) override { return 0; }
  std::uint32_t GetAttributeCount(std::uintptr_t) override { return 0; }
  const char* GetAttributeName(std::uintptr_t, std::uint32_t) override { return nullptr; }
  std::uint32_t GetAttributeDataSize(std::uintptr_t, std::uint32_t) override { return 0; }
  std::uint32_t GetAttributeElementSize(std::uintptr_t, std::uint32_t) override { return 0; }
  const void* GetAttributeData(std::uintptr_t, std::uint32_t) override { return nullptr; }
  bool GetAttributeFlag(std::uintptr_t, std::uint32_t) override { return false; }

  std::vector<std::unique_ptr<RecordingBody>> bodies;
  bool refuse = false;
};

class RecordingSound : public YORB::Ulka::Engine::Lay::Parvel::External::ILaySoundManager,
                       public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindSoundManager {
 public:
  struct Sound {
    std::int32_t page;
    std::uint32_t type;
    YORB::Ulka::Engine::Math::Vector position;
    bool alive = true;
    float level = -1.0f;
  };
  void Cleanup() override {}
  bool SetSoundLevel(std::int32_t, std::int32_t sound, float value, std::int32_t fade) override {
    if (sound < 0 || static_cast<std::size_t>(sound) >= sounds.size() || !sounds[sound].alive) return false;
    sounds[sound].level = value;
    lastFade = fade;
    return true;
  }
  bool AddPage(std::int32_t page) override {
    pagesAdded.push_back(page);
    return true;
  }
  bool HasPage(std::int32_t page) const override {
    for (std::int32_t p : pagesAdded)
      if (p == page) return true;
    return false;
  }
  std::int32_t CreateSound(std::uint32_t type,
                           const YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::SoundCreateRecord& record,
                           std::uint64_t, const std::uint8_t*) override {
    // Types 1 to 9 and 11 make a sound.
    if (type == 0 || type == 10 || type > 11) return -1;
    sounds.push_back(
        {record.pageId, type, {record.world.m[3][0], record.world.m[3][1], record.world.m[3][2], 1}});
    return static_cast<std::int32_t>(sounds.size() - 1);
  }
  void StopSound(std::int32_t, std::int32_t sound, std::uint32_t fadeMilliseconds) override {
    sounds.at(sound).alive = false;
    lastStopFade = fadeMilliseconds;
  }
  void SetSoundPosition(std::int32_t, std::int32_t sound,
                        const YORB::Ulka::Engine::Math::Vector& p) override {
    sounds.at(sound).position = p;
  }
  bool IsSoundAlive(std::int32_t, std::int32_t sound) const override {
    return sound >= 0 && static_cast<std::size_t>(sound) < sounds.size() && sounds[sound].alive;
  }
  std::uint64_t GetBankHandle(ResourceNode*) override { return 1; }
  std::uint64_t GetDefaultBankHandle() override { return 0; }

  std::vector<std::int32_t> pagesAdded;
  std::vector<Sound> sounds;
  std::int32_t lastFade = -1;
  std::uint32_t lastStopFade = 0;
};

class RecordingManipulator
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindSchedulerManipulator {
 public:
  RecordingManipulator(ResourceNode* node, int* live) : node_(node), live_(live) {
    node_->AddRef();
    ++*live_;
  }
  ~RecordingManipulator() override {
    node_->Release();
    --*live_;
  }
  void Update() override { ++frame; }
  void SetOwner(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* o) override {
    owner = o;
  }
  void OnOwnerChanged(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*,
                      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock*,
                      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*) override {}
  std::int32_t GetCurrentFrame() const override { return frame; }
  float GetPlaySpeed() const override { return 1.0f; }
  ResourceNode* GetResourceNode() const override { return node_; }

  std::int32_t frame = 0;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* owner = nullptr;

 private:
  ResourceNode* node_;
  int* live_;
};

class RecordingScheduler : public YORB::Ulka::Engine::Lay::Parvel::External::ILaySchedulerManager,
                           public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindSchedulerManager {
 public:
  ~RecordingScheduler() override {
    for (auto& [name, node] : resources) node->Release();
  }
  void Cleanup() override {}
  ResourceNode* FindCutResource(const char* name) override {
    auto it = resources.find(name);
    return it != resources.end() ? it->second : nullptr;
  }
  ResourceNode* CreateCutResource(const char* name, const std::uint8_t* data, std::uint32_t size) override {
    auto* node = new ResourceNode();
    node->AddRef();
    resources[name] = node;
    created.push_back({name, std::string(reinterpret_cast<const char*>(data), size)});
    return node;
  }
  void UnloadCutResource(ResourceNode* node) override {
    for (auto it = resources.begin(); it != resources.end(); ++it)
      if (it->second == node) {
        ++unloads;
        resources.erase(it);
        node->Release();
        return;
      }
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindSchedulerManipulator* CreateManipulator(
      ResourceNode* node) override {
    return node != nullptr ? new RecordingManipulator(node, &liveManipulators) : nullptr;
  }

  std::map<std::string, ResourceNode*> resources;
  std::vector<std::pair<std::string, std::string>> created;  // name, embedded data
  int unloads = 0;
  int liveManipulators = 0;
};

class RecordingWindManipulator : public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindWindManipulator {
 public:
  explicit RecordingWindManipulator(std::vector<std::string>* log) : log_(log) {}
  ~RecordingWindManipulator() override { log_->push_back("deleted"); }
  bool CreateAnimation(std::uint32_t index, const std::uint8_t* data, std::uint32_t size) override {
    if (index > 3) return false;
    log_->push_back("data " + std::to_string(index) + " " +
                    std::string(reinterpret_cast<const char*>(data), size));
    return true;
  }
  bool CreateDefaultAnimation(const std::uint8_t* data, std::uint32_t size) override {
    log_->push_back("default " + std::string(reinterpret_cast<const char*>(data), size));
    return true;
  }
  bool SetAnimation(std::uint32_t index, ResourceNode* node) override {
    if (index > 3 || node == nullptr) return false;
    log_->push_back("node " + std::to_string(index) + " " + node->GetName());
    return true;
  }
  void Apply(YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindDrawEnvObject*,
             const YORB::Ulka::Engine::Math::Vector&) override {
    log_->push_back("apply");
  }

 private:
  std::vector<std::string>* log_;
};

class RecordingDrawEnv : public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindDrawEnvObject {
 public:
  const std::uint8_t* GetCubeMapRecord() const override { return cubeMap; }
  void UpdateCubeMaps(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject&) override {
    ++cubeMapUpdates;
  }
  std::uint32_t GetWindCount() const override { return static_cast<std::uint32_t>(winds.size()); }
  const std::uint8_t* GetWindRecord(std::uint32_t i) const override { return winds.at(i); }
  void UpdateWinds() override { ++windUpdates; }
  const std::uint8_t* cubeMap = nullptr;
  std::vector<const std::uint8_t*> winds;
  int cubeMapUpdates = 0, windUpdates = 0;
};

class RecordingDraw : public YORB::Ulka::Engine::Lay::Parvel::External::ILayDrawManager,
                      public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindDrawManager {
 public:
  void Cleanup() override {}
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindWindManipulator* CreateWindManipulator() override {
    return new RecordingWindManipulator(&windLog);
  }
  void CollectDrawEnvObjects(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*,
      std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindDrawEnvObject*>& out) override {
    for (auto& e : environments) out.push_back(&e);
  }
  std::vector<std::string> windLog;
  std::vector<RecordingDrawEnv> environments;
  std::int32_t CreateOccluder(bool firstMode) override {
    modes.push_back(firstMode);
    return next++;
  }
  void ReleaseOccluder(std::int32_t id) override { released.push_back(id); }
  void SetOccluderMatrix(std::int32_t id, const YORB::Ulka::Engine::Math::Matrix& m) override {
    if (id < 0) return;
    if (static_cast<std::size_t>(id) >= matrices.size()) matrices.resize(static_cast<std::size_t>(id) + 1);
    matrices[static_cast<std::size_t>(id)] = m;
  }
  std::vector<bool> modes;
  std::vector<std::int32_t> released;
  // The last matrix of each occluder, by id (the ids handed out are small
  // and in order, so a flat record; an id never set holds a default matrix).
  std::vector<YORB::Ulka::Engine::Math::Matrix> matrices;
  std::int32_t next = 7;
};

class RecordingEffect : public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator {
 public:
  explicit RecordingEffect(int* live) : live_(live) { ++*live_; }
  ~RecordingEffect() override { --*live_; }
  bool Initialize(ResourceNode* node, YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*) override {
    return node != nullptr;
  }
  bool Start(bool v, std::uint32_t w, const YORB::Ulka::Engine::Math::Matrix&, std::int32_t b) override {
    visible = v;
    word = w;
    valueB = b;
    return !failStart;
  }
  void SetTransform(const YORB::Ulka::Engine::Math::Matrix& m) override { transform = m; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  void SetOwner(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* o) override {
    owner = o;
  }
  void SetColor(const YORB::Ulka::Engine::Math::Vector& rgba) override { colours.push_back(rgba); }
  bool visible = false, failStart = false;
  std::vector<YORB::Ulka::Engine::Math::Vector> colours;
  std::uint32_t word = 0;
  std::int32_t valueB = 0;
  YORB::Ulka::Engine::Math::Matrix transform;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* owner = nullptr;

 private:
  int* live_;
};

class NoEffects : public YORB::Ulka::Engine::Lay::Parvel::External::ILayEffectManager,
                  public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManager {
 public:
  void Cleanup() override {}
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator* CreateManipulator() override {
    made.push_back(maker != nullptr ? maker(&live) : new RecordingEffect(&live));
    return made.back();
  }
  // Makes the effects instead of the plain recording ones when set.
  RecordingEffect* (*maker)(int* live) = nullptr;
  std::vector<RecordingEffect*> made;
  int live = 0;
};

class Services : public YORB::Ulka::Engine::Lay::Parvel::External::ILayExternalManagerConnector {
 public:
  YORB::Ulka::Engine::Lay::Parvel::External::ILaySchedulerManager* GetSchedulerManager() override {
    return &scheduler;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILayEffectManager* GetEffectManager() override {
    return &effect;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILaySoundManager* GetSoundManager() override { return &sound; }
  YORB::Ulka::Engine::Lay::Parvel::External::ILayPhysicsManager* GetPhysicsManager() override {
    return &physics;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILayDrawManager* GetDrawManager() override { return &draw; }

  RecordingScheduler scheduler;
  NoEffects effect;
  RecordingSound sound;
  RecordingPhysics physics;
  RecordingDraw draw;
};

// A motion container that records what is played on it.
class RecordingMotions : public YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils::IMotionContainer {
 public:
  std::int32_t FindMotion(std::uint32_t, const char* name16) const override {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == std::string(name16).substr(0, 16) && !removed[i]) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t AddMotion(ResourceNode* resource) override {
    names.push_back(resource->GetName());
    loops.push_back(0);
    positions.push_back(0.0f);
    removed.push_back(false);
    return static_cast<std::int32_t>(names.size() - 1);
  }
  void SetLoop(std::int32_t index, std::uint32_t value) override { loops.at(index) = value; }
  void SetSecondSetting(std::int32_t, std::uint8_t) override {}
  void SetPosition(std::int32_t index, float frames) override { positions.at(index) = frames; }
  void SetSpeed(std::int32_t, float) override {}
  bool IsPlaying(std::int32_t index) const override { return loops.at(index) != 0; }
  void Stop(std::int32_t index) override { loops.at(index) = 0; }
  void RemoveMotion(std::int32_t index) override { removed.at(index) = true; }

  std::vector<std::string> names;
  std::vector<std::uint32_t> loops;
  std::vector<float> positions;
  std::vector<bool> removed;
};

class RecordingDrawable : public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindModelDrawable {
 public:
  explicit RecordingDrawable(int* live) : live_(live) { ++*live_; }
  ~RecordingDrawable() override { --*live_; }
  bool GetBoundingBox(YORB::Ulka::Engine::Math::Vector&, YORB::Ulka::Engine::Math::Vector&) const override {
    return false;
  }
  void SetWorldMatrix(const YORB::Ulka::Engine::Math::Matrix& m) override { world = m; }
  bool Request(std::uint32_t) override { return false; }
  void Setup(ResourceNode* m, YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*,
             const YORB::Ulka::Engine::Math::Matrix&) override {
    model = m;
  }
  void SetDrawEnvironment(const std::uint8_t* e) override { environment = e; }
  void SetDrawFlag(std::uint32_t index, bool on) override { flags[index] = on; }
  void SetDrawGroup(std::uint8_t g) override { group = g; }
  void SetOptionalMode(std::uint8_t m) override { mode = m; }
  YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils::IMotionContainer* GetMotionContainer() override {
    return &motions;
  }
  void Activate() override { active = true; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  void HideCounted() override { ++hideCounted; }
  void StartMotion(std::int32_t index, std::uint32_t blend) override { started.push_back({index, blend}); }
  void StopAllMotions() override { ++allStopped; }

  ResourceNode* model = nullptr;
  std::vector<std::pair<std::int32_t, std::uint32_t>> started;
  int allStopped = 0;
  int hideCounted = 0;
  const std::uint8_t* environment = nullptr;
  bool flags[6] = {};
  std::uint8_t group = 0, mode = 0;
  bool active = false, visible = true;
  YORB::Ulka::Engine::Math::Matrix world;
  RecordingMotions motions;

 private:
  int* live_;
};

class RecordingDisplay : public YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDisplayManager {
 public:
  explicit RecordingDisplay(std::vector<RecordingDrawable*>* made, int* live) : made_(made), live_(live) {}
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutDrawable* CreateDrawable(std::uint32_t kind) override {
    if (kind != 0) return nullptr;
    made_->push_back(new RecordingDrawable(live_));
    return made_->back();
  }
  bool RegisterDrawableFactory(YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDrawableFactory*) override {
    return false;
  }
  void ClearDrawableFactories() override {}
  YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDisplayUtils* GetDisplayUtils() override {
    return nullptr;
  }
  YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutInstanceObjectRenderer* GetInstanceObjectRenderer()
      override {
    return nullptr;
  }
  bool AddRenderFrame(YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutRenderFrame*) override {
    return false;
  }
  bool RemoveRenderFrame(YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutRenderFrame*) override {
    return false;
  }
  void ClearRenderFrames() override {}
  std::uint32_t GetRenderFrameCount() const override { return 0; }
  YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutRenderFrame* GetRenderFrame(std::uint32_t) override {
    return nullptr;
  }
  void Draw(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld*) override {}
  void PostDraw(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld*) override {}

 private:
  std::vector<RecordingDrawable*>* made_;
  int* live_;
};

// Publishes a hub over the services for a scope.
class ServicesScope {
 public:
  ServicesScope() {
    auto* hub = new (YORB::Ulka::Engine::Lay::Parvel::External::LayExternalObjectManager::kCategory)
        YORB::Ulka::Engine::Lay::Parvel::External::LayExternalObjectManager();
    hub->SetConnector(&services, false);
    YORB::Ulka::Engine::Lay::Parvel::API::SetLayExternalObjectManager(hub);
    YORB::Ulka::Engine::Lay::Parvel::API::SetLayoutDisplayManager(
        new RecordingDisplay(&drawables, &liveDrawables));
  }
  ~ServicesScope() {
    YORB::Ulka::Engine::Lay::Parvel::API::SetLayExternalObjectManager(nullptr);
    YORB::Ulka::Engine::Lay::Parvel::API::SetLayoutDisplayManager(nullptr);
  }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

  Services services;
  std::vector<RecordingDrawable*> drawables;  // every drawable made, alive or not
  int liveDrawables = 0;
};

}  // namespace KindDoubles
