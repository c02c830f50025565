#pragma once

// What the effect graph manager asks of the map's world: effect files
// requested by id from the world's file loader, an effect made from a loaded
// effect file through the world's resource scene graph, effects destroyed,
// and the current game time of the map's weather manager.

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace Application::Scene::Vfx {

class IGraphFileRequest {
 public:
  virtual ~IGraphFileRequest() = default;
  // The file has arrived (the loader's state 7).
  virtual bool IsLoaded() const = 0;
  virtual const std::uint8_t* GetData() const = 0;
  virtual std::size_t GetSize() const = 0;
};

class IVfxGraphHost {
 public:
  using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;

  virtual ~IVfxGraphHost() = default;
  // A pending load of file `fileId`; null when it cannot be requested.
  virtual IGraphFileRequest* RequestFile(std::uint32_t fileId) = 0;
  // Finishes and releases a request made by RequestFile.
  virtual void ReleaseFile(IGraphFileRequest* request) = 0;
  // An effect made from a loaded effect file, registered as resource node
  // `name`; null when the node or the effect cannot be made.
  virtual IEffect* CreateEffect(const char* name, const IGraphFileRequest& file) = 0;
  virtual void DestroyEffect(IEffect* effect) = 0;
  // The weather manager's game time in seconds.
  virtual double GetGameSeconds() const = 0;
};

}  // namespace Application::Scene::Vfx
