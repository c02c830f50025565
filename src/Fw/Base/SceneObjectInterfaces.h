#pragma once

// The contracts of the scene objects: worlds, actor and camera containers,
// cameras, the resource scene graph and reference resources. Application
// classes derive from these; the engine's own classes implement them.

#include <cstdint>

#include "src/Fw/Base/RendererSeam.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
struct ResourceUid;
struct ResourceAllocationContext;
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource

namespace YORB::Ulka::Engine::Fw::SceneObject {
// What a node build is given besides the bytes: the scene graph's allocation
// context, the second section of a wrapper (for the node that reads it), and
// the two build flags.
struct ResourceNodeFactoryArg {
  Dw::SceneGraph::Resource::ResourceAllocationContext* context = nullptr;
  const void* secondary = nullptr;
  std::uint32_t secondarySize = 0;
  std::uint8_t direct = 0;
  std::uint8_t copyLess = 0;
};
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace YORB::Ulka::Engine::Fw::Framework {
class ApplicationConfiguration;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
class ModelObjectContainer;
class IActorContainer;
class ICameraContainer;
class IResourceSceneGraph;
namespace DrawLayer {
class IDrawLayerManager;
}

using ResourceUid = Dw::SceneGraph::Resource::ResourceUid;

// The world's physics system as the scene objects see it.
class IPhysicsScene {
 public:
  static constexpr std::uint32_t kSteppingEnabled = 0x10;
  virtual ~IPhysicsScene() = default;
  virtual std::uint32_t GetFlagWord() const = 0;
};

class IBGLayoutController {
 public:
  virtual ~IBGLayoutController() = default;
  virtual void* GetLayoutSystem() = 0;
};

class IWorld {
 public:
  virtual ~IWorld() = default;
  virtual IActorContainer* GetActorContainer() = 0;
  virtual IResourceSceneGraph* GetResourceSceneGraph() = 0;
  virtual ICameraContainer* GetCameraContainer() = 0;
  virtual Framework::ApplicationConfiguration* GetApplicationConfiguration() = 0;
  virtual IPhysicsScene* GetPhysicsScene() = 0;
  virtual IDrawManager* GetDrawManager() = 0;
  virtual DrawLayer::IDrawLayerManager* GetDrawLayerManager() = 0;
  virtual IBGLayoutController* GetBGLayoutController() = 0;
};

class IActorContainer {
 public:
  virtual ~IActorContainer() = default;
  virtual Actor* CreateActor(const char* name, std::int32_t kind) = 0;
  virtual void DestroyActor(Actor* actor) = 0;
  virtual Actor* GetActor(std::int32_t index) = 0;
  virtual std::int32_t GetActorCount() = 0;
  virtual Actor* FindActor(const char* name) = 0;
  virtual IWorld* GetWorld() = 0;
  virtual ModelObjectContainer* GetModelObjectContainer() = 0;
  // Called by the actor's constructor and destructor.
  virtual void AddActor(Actor* actor) = 0;
  virtual void RemoveActor(Actor* actor) = 0;
};

class ICamera {
 public:
  virtual ~ICamera() = default;
  virtual const char* GetName() const = 0;
  virtual ICameraContainer* GetContainer() const = 0;
  virtual std::uint8_t GetFlag() const = 0;
  virtual void SetFlag(std::uint8_t flag) = 0;
  virtual const Math::Matrix* GetMatrixA() const = 0;
  virtual const Math::Matrix* GetMatrixB() const = 0;
  virtual void SetMatrixA(const Math::Matrix& matrix) = 0;
  virtual void SetMatrixB(const Math::Matrix& matrix) = 0;
  virtual std::int32_t GetUserValue() const = 0;
};

class ICameraContainer {
 public:
  virtual ~ICameraContainer() = default;
  virtual ICamera* CreateCamera(const char* name, std::int32_t value) = 0;
  virtual void DestroyCamera(ICamera* camera) = 0;
  virtual std::int32_t GetCameraCount() const = 0;
  virtual ICamera* GetCamera(std::int32_t index) const = 0;
  virtual ICamera* FindCamera(const char* name) const = 0;
  virtual ICamera* GetCameraById(std::int32_t id) const = 0;
  virtual ICamera* GetCurrentCamera() const = 0;
  virtual void MoveCameraToEnd(const char* name) = 0;
  virtual void GetViewMatrix(Math::Matrix& out) const = 0;
  virtual void GetProjectionMatrix(Math::Matrix& out) const = 0;
  virtual void SetCurrentCameraId(std::int32_t id) = 0;
  virtual std::int32_t GetCurrentCameraId() const = 0;
  virtual std::int32_t UpdateListener() = 0;
  virtual void SetListenerEnabled(bool enabled) = 0;
  // Called by the camera's constructor and destructor.
  virtual void AddCamera(ICamera* camera) = 0;
  virtual void RemoveCamera(ICamera* camera) = 0;
};

// The sound system's listener manager as the camera container uses it.
class IListenerManager {
 public:
  static constexpr std::int32_t kCameraListenerKind = 2;
  virtual ~IListenerManager() = default;
  // Next free id when id is -1; -1 when none could be made.
  virtual std::int32_t CreateListener(std::int32_t kind, std::int32_t id) = 0;
  virtual void ReleaseListener(std::int32_t listener) = 0;
  virtual void Configure(std::int32_t listener, std::int32_t value) = 0;
  virtual void EnableListener(std::int32_t listener, bool enabled) = 0;
  virtual void SetListenerMatrix(std::int32_t listener, const Math::Matrix& matrix) = 0;
  virtual std::int32_t Update() = 0;
};

// Results of node creation.
enum class ResourceAsyncType : std::int32_t {
  kExists = 0,   // the node exists and was written out
  kNotYet = 1,   // not (yet) made
  kFlagged = 2,  // the request carries the asynchronous manager's flag
};

class IResourceSceneGraph {
 public:
  virtual ~IResourceSceneGraph() = default;
  // Questions a reference resource passes on to its graph; the engine's
  // graph knows no answer (0), an application's graph may.
  virtual std::int32_t QueryGraphCount(std::uintptr_t /*argument*/) { return 0; }
  virtual std::int32_t QueryGraph(std::uintptr_t /*a*/, std::uintptr_t /*b*/, std::uintptr_t /*c*/,
                                  std::uintptr_t /*d*/) {
    return 0;
  }
  virtual ResourceAsyncType CreateResourceNode(ResourceNode** out, const ResourceUid& id, const char* name,
                                               const void* data, std::uint32_t size, ResourceNode* parent,
                                               ResourceNodeFactoryArg* arg) = 0;
  virtual ResourceNode* CreateResourceNodeByName(const char* name, const void* data, std::uint32_t size,
                                                 ResourceNode* parent) = 0;
  virtual void DetachResourceNode(ResourceNode* node) = 0;
  virtual ResourceNode* FindChildResource(const ResourceUid& id, std::uint32_t type,
                                          ResourceNode* parent) = 0;
  virtual ResourceNode* FindResource(const ResourceUid& id, std::uint32_t type) = 0;
  virtual ResourceNode* FindChildByName(const char* name, ResourceNode* parent) = 0;
  virtual ResourceNode* GetRoot() = 0;
};

class IReferenceResourceListener {
 public:
  virtual ~IReferenceResourceListener() = default;
  virtual void OnReferenceResourceReleased(class IReferenceResource* resource) = 0;
};

class IReferenceResource {
 public:
  virtual ~IReferenceResource() = default;
  // The graph's answer when positive, else 0 (0 for holders without a graph).
  virtual std::int32_t QueryGraphCount(std::uintptr_t /*argument*/) { return 0; }
  virtual std::int32_t QueryGraph(std::uintptr_t /*a*/, std::uintptr_t /*b*/, std::uintptr_t /*c*/,
                                  std::uintptr_t /*d*/) {
    return 0;
  }
  virtual std::int32_t GetCount() const = 0;
  virtual ResourceNode* GetAt(std::int32_t index) const = 0;
  virtual ResourceNode* Find(std::uint32_t type, const ResourceUid& id) = 0;
  virtual void Insert(ResourceNode* node, std::int32_t position) = 0;
  virtual void Remove(ResourceNode* node) = 0;
  virtual void Clear() = 0;
  virtual bool AddListener(IReferenceResourceListener* listener) = 0;
  virtual bool RemoveListener(IReferenceResourceListener* listener) = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
