#pragma once

// The receiver of an actor's file request. The resource module calls it back
// on the scene thread once the file has been read; it turns the bytes into
// nodes of the world's resource scene graph and hands them to the actor. Its
// file-event side lets the file thread read the file into memory of the
// scene's spaces; this class keeps none of it (subclasses that keep the
// buffers build from them).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Resource/TalmereFileEvent.h"
#include "Component/source/Resource/ResourceEvent.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}
namespace YORB::Ulka::Engine::Memory::Alternative {
class IHandle;
class ISpace;
}  // namespace YORB::Ulka::Engine::Memory::Alternative

namespace Application::Scene {
class ActorResourceOwner;
class TalmereResourceSceneGraph;
}  // namespace Application::Scene

namespace Application::Scene::Actor {

class UlkaActorResourceEvent : public Component::Resource::ResourceEvent, public Misc::TalmereFileEvent {
 public:
  using Resource = Component::Resource::Resource;
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
  using IHandle = YORB::Ulka::Engine::Memory::Alternative::IHandle;
  using ISpace = YORB::Ulka::Engine::Memory::Alternative::ISpace;

  static constexpr std::uint32_t kBufferAlignment = 16;
  static constexpr const char* kMainBufferCategory = "Tal.ResourceMain";
  static constexpr const char* kVideoBufferCategory = "Tal.ResourceVideo";

  explicit UlkaActorResourceEvent(ActorResourceOwner* owner);
  // Buffers the file thread left behind are freed.
  ~UlkaActorResourceEvent() override;
  UlkaActorResourceEvent(const UlkaActorResourceEvent&) = delete;
  UlkaActorResourceEvent& operator=(const UlkaActorResourceEvent&) = delete;

  ActorResourceOwner* GetOwner() const { return owner_; }

  // A request made with this event as its listener that the event's owner
  // may outlive: until the module answers it, the event gives its
  // registration back when it goes, so the module never calls a destroyed
  // listener. Null does nothing.
  void TrackRequest(Resource* resource, std::int32_t user);
  std::size_t GetTrackedRequestCount() const { return tracked_.size(); }

  // The load completion, on the scene thread: the request is done; on
  // success the file becomes a node below GetParentNode (from the kept
  // buffers when the event keeps them, else from the request's data) and the
  // node goes to OnNodeCreated; a failed read, a file whose nodes cannot be
  // built and a path longer than the name buffers go to OnLoadFailed; the
  // event's registration is given back in every case. Answers false.
  bool OnRead(bool success, Resource* resource, std::int32_t user) override;

  virtual void OnRequestDone(ActorResourceOwner* actor, Resource* resource, std::int32_t user);
  // The request made no node although it was still wanted.
  virtual void OnLoadFailed(ActorResourceOwner* actor, Resource* resource, std::int32_t user);
  // The graph's root by default.
  virtual ResourceNode* GetParentNode(ActorResourceOwner* actor, Resource* resource,
                                      ResourceNode* defaultParent, std::int32_t user);
  // Whether the loaded resource is still wanted (the actor's answer by default).
  virtual bool AcceptResource(ActorResourceOwner* actor, Resource* resource, ResourceNode* parent,
                              std::int32_t user);
  // The node keeps the caller's reference only for the call: whoever keeps
  // it takes a reference of its own.
  virtual void OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user);
  // On the file thread, under the request's lock: the file's buffers. True
  // when the event keeps them (they are its own from then on); otherwise
  // they are freed at once.
  virtual bool SetFileBuffers(IHandle* mainBuffer, IHandle* videoBuffer, std::int32_t user);
  virtual IHandle* GetMainBuffer(std::int32_t user);
  virtual IHandle* GetVideoBuffer(std::int32_t user);
  // The buffers kept for a request, given back once its nodes are built (the
  // nodes copy what they keep).
  virtual void DropVideoBuffer(std::int32_t user);
  virtual void DropMainBuffer(std::int32_t user);

  // See ResourceKey.h.
  static std::size_t MakeResourceKey(const char* path, char* buffer, std::size_t size);
  // The name a loaded file's node is registered under, written into the
  // buffer (NUL-terminated, cut to its size); false keeps the default: the
  // file id as eight hexadecimal digits, else the path.
  virtual bool MakeNodeName(const char* path, char* buffer, std::size_t size);

  // IFileBufferAllocator, on the file thread.
  std::uint8_t* AllocateMainBuffer(Yorb::File::LocalFile& file, std::uint32_t size) override;
  std::uint8_t* AllocateVideoBuffer(Yorb::File::LocalFile& file, std::uint32_t size) override;
  void FreeBuffers(Yorb::File::LocalFile& file) override;
  void OnFileRead(Yorb::File::LocalFile& file, std::int32_t user) override;

 protected:
  TalmereResourceSceneGraph* GetGraph() const;
  // Frees the block to its space and clears the pointer.
  static void FreeHandle(IHandle*& handle);

 private:
  static std::uint8_t* Allocate(ISpace* space, std::uint32_t size, const char* category, IHandle*& out);
  ResourceNode* Build(ActorResourceOwner* actor, Resource* resource, std::int32_t user, bool* wanted);

  struct TrackedRequest {
    Resource* resource;
    std::int32_t user;
  };

  ActorResourceOwner* owner_;
  std::vector<TrackedRequest> tracked_;
  IHandle* mainBuffer_ = nullptr;
  IHandle* videoBuffer_ = nullptr;
};

}  // namespace Application::Scene::Actor
