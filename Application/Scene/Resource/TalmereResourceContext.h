#pragma once

// What the world lends its actors' resource requests: the resource scene
// graph their files are built into, the scene thread's resource module that
// reads them, and the memory spaces the file thread reads them into. The
// world owns one; nothing here owns the graph or the module.

#include <cstddef>
#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class FileEvent;
class Resource;
class ResourceEvent;
class ResourceModule;
}  // namespace Component::Resource

namespace YORB::Ulka::Engine::Memory::Alternative {
class ISpace;
class SystemHeapSpace;
}  // namespace YORB::Ulka::Engine::Memory::Alternative

namespace Application::Scene {

class TalmereResourceSceneGraph;

class TalmereResourceContext {
 public:
  using ISpace = YORB::Ulka::Engine::Memory::Alternative::ISpace;

  // Names and paths of loaded files are built in buffers of this size
  // (terminating NUL included); longer paths are refused.
  static constexpr std::size_t kPathBufferSize = 256;

  TalmereResourceContext();
  TalmereResourceContext(TalmereResourceSceneGraph* graph, Component::Resource::ResourceModule* module);
  ~TalmereResourceContext();
  TalmereResourceContext(const TalmereResourceContext&) = delete;
  TalmereResourceContext& operator=(const TalmereResourceContext&) = delete;

  TalmereResourceSceneGraph* GetGraph() const { return graph_; }
  void SetGraph(TalmereResourceSceneGraph* graph) { graph_ = graph; }
  Component::Resource::ResourceModule* GetResourceModule() const { return module_; }
  void SetResourceModule(Component::Resource::ResourceModule* module) { module_ = module; }

  // Where the file thread reads files for the events that keep them: the
  // given spaces, else "ManagedSpace" for both, else a system-heap space of
  // the context's own, made with it (the memory system is not started). Set
  // before the first request; read on the file thread.
  void SetBufferSpaces(ISpace* main, ISpace* video);
  ISpace* GetMainSpace();
  ISpace* GetVideoSpace();

  // A data path that fits the name and path buffers once the data root is
  // put in front of it.
  static bool FitsPathBuffer(const Yorb::Misc::Utf8String& path);

  // A request by path or file id on the normal queue, always a new one; the
  // file event, when given, reads the file on the file thread. Null without
  // a module, or for a path that does not fit the buffers.
  Component::Resource::Resource* RequestByPath(const Yorb::Misc::Utf8String& path,
                                               Component::Resource::ResourceEvent* event, std::int32_t user,
                                               Component::Resource::FileEvent* fileEvent,
                                               std::int32_t fileUser);
  Component::Resource::Resource* RequestById(std::uint32_t fileId, Component::Resource::ResourceEvent* event,
                                             std::int32_t user, Component::Resource::FileEvent* fileEvent,
                                             std::int32_t fileUser);
  // The whole file of a data file id on the normal queue, without a
  // listener; an earlier request of the same file that is still usable is
  // answered again with one more reference. The caller releases it.
  Component::Resource::Resource* RequestFile(std::uint32_t fileId);

 private:
  TalmereResourceSceneGraph* graph_ = nullptr;
  Component::Resource::ResourceModule* module_ = nullptr;
  ISpace* main_ = nullptr;
  ISpace* video_ = nullptr;
  YORB::Ulka::Engine::Memory::Alternative::SystemHeapSpace* fallback_ = nullptr;
};

// What a world answers so that actors find its resource context (an actor
// asks its world for it by this interface, whatever else the world is).
class IResourceContextProvider {
 public:
  virtual ~IResourceContextProvider() = default;
  virtual TalmereResourceContext* GetResourceContext() = 0;
};

}  // namespace Application::Scene
