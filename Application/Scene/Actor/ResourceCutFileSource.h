#pragma once

// The cut manager actor's file reads through the world's resource context:
// each read is a whole-file request on the scene thread's resource module,
// whose answer (on the scene thread, from the module's update) hands the
// bytes to the receiver. A path the context refuses (too long for its
// buffers) or a world without a resource module reads nothing.

#include <memory>

#include "Application/Scene/Actor/CutManagerServices.h"

namespace Application::Scene {
class TalmereResourceContext;
}

namespace Application::Scene::Actor {

class ResourceCutFileSource : public CutFileSource {
 public:
  explicit ResourceCutFileSource(TalmereResourceContext& context) : context_(context) {}

  std::unique_ptr<CutFileRead> Read(const char* path, CutFileReceiver& receiver) override;

 private:
  TalmereResourceContext& context_;
};

}  // namespace Application::Scene::Actor
