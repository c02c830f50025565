#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Fw/Base/IPhysicsController.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/SceneObject/UlkaJointObjectProxy.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
class ModelObject;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// Binds a model object's skeleton and meshes to the physics library's
// per-skeleton instance: builds the instance's entries from every physics
// resource node under a resource tree, with all setup memory sized in one
// pass and taken as one block, and fades the entries in and out.
class PhysicsController : public Common::ISceneObject::IPhysicsController, public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";
  static constexpr const char* kArenaCategory = "Ulka.Engine.Phy";

  class JointProxy : public UlkaJointObjectProxy<IPhysicsSkeleton>, public Memory::Object {
   public:
    JointProxy(IPhysicsModel* model, ModelObject* object);
    bool IsArenaPlaced() const override { return arenaPlaced_; }
    void MarkArenaPlaced() override { arenaPlaced_ = true; }
    void GetWorldMatrix(Math::Matrix& out, std::int32_t index) override;
    void GetBounds(BoundingBox& out) const override;
    void SetBounds(const BoundingBox& box) override;

   private:
    IPhysicsModel* model_;
    ModelObject* object_;
    bool arenaPlaced_ = false;
  };

  class MeshProxy : public IMeshProxy, public Memory::Object {
   public:
    static constexpr std::int32_t kMaxStreams = 64;
    static constexpr float kNormalScale = 124.0f;
    static constexpr float kNormalBias = 128.0f;

    explicit MeshProxy(IPhysicsModel* model) : model_(model) {}
    bool IsArenaPlaced() const override { return arenaPlaced_; }
    void MarkArenaPlaced() override { arenaPlaced_ = true; }
    std::int32_t FindMesh(const char* name) const override;
    void SetMeshDeformable(bool enable, std::int32_t mesh) override;
    bool ReadVertices(Math::Vector* positions, Math::Vector* normals, Math::Vector* tangents,
                      std::int32_t mesh, const std::int32_t* streamIndices, const std::int32_t* vertexIndices,
                      std::int32_t count) override;
    bool WriteVertices(const Math::Vector* positions, const Math::Vector* normals,
                       const Math::Vector* tangents, std::int32_t mesh, const std::int32_t* streamIndices,
                       const std::int32_t* vertexIndices, std::int32_t count, std::int32_t passes) override;

   private:
    bool arenaPlaced_ = false;
    IPhysicsModel* model_;
  };

  PhysicsController(ModelObject* model, IPhysicsModel* physicsModel,
                    std::unique_ptr<IPhysicsInstance> instance);
  ~PhysicsController() override;
  PhysicsController(const PhysicsController&) = delete;
  PhysicsController& operator=(const PhysicsController&) = delete;

  // True when a node below `node` (not the node itself) is physics data.
  static bool HasPhysicsData(ResourceNode* node);

  // Without an arena, one is sized over the tree and allocated first.
  bool Setup(ResourceNode* node, SetupArena* arena) override;
  void Release() override;
  std::int32_t FindEntry(const char* name) const override;
  std::int32_t GetEntryCount() const override;
  const char* GetEntryName(std::int32_t index) const override;
  void FadeInEntry(std::int32_t index, std::int64_t ticks) override;
  void EnableEntry(std::int32_t index) override { FadeInEntry(index, 0); }
  void FadeOutEntry(std::int32_t index, std::int64_t ticks) override;
  void DisableEntry(std::int32_t index) override { FadeOutEntry(index, 0); }
  void SetChainParameter(float value) override;
  Actor* GetModelActor() const override;
  void SetControllerScale(float s) override { controllerScale_ = s; }
  float GetControllerScale() const override { return controllerScale_; }
  void SetInstanceScale(float s) override;
  float GetInstanceScale() const override;
  IPhysicsInstance* GetPhysicsInstance() const override { return instance_.get(); }
  void SetInstanceUserWords(std::uint32_t a, std::uint32_t b) override;
  // The owner world's list that kind-5 entries leave on release (not owned).
  void SetWorldEntryList(IPhysicsWorldEntryList* list) { worldEntries_ = list; }

  // The size a setup of `node` asks for when it has to make its own arena.
  std::size_t MeasureArena(ResourceNode* node) const;
  JointProxy* GetJointProxy() const { return joints_; }
  MeshProxy* GetMeshProxy() const { return meshes_; }
  std::size_t GetArenaSize() const { return arenaSize_; }

 private:
  std::size_t MeasureTree(ResourceNode* node) const;
  void SetupTree(ResourceNode* node, SetupArena& arena);
  void MakeProxies(SetupArena& arena);
  void FreeArena();

  ModelObject* model_;
  IPhysicsModel* physicsModel_;
  float controllerScale_ = 1.0f;
  std::unique_ptr<IPhysicsInstance> instance_;
  JointProxy* joints_ = nullptr;
  MeshProxy* meshes_ = nullptr;
  void* arenaBlock_ = nullptr;
  std::vector<void*> extraBlocks_;
  std::size_t arenaSize_ = 0;
  IPhysicsWorldEntryList* worldEntries_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
