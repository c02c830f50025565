#pragma once

// The benchmark run's element. BenchmarkElement (kind 20) carries the
// benchmark manager element in the container: it is updated in the
// container's pass and receives its actor's events as main packets. The
// character it asks for is the character element (kind 8, CharaElement).

#include <cstdint>
#include <memory>

#include "Application/Main/BenchmarkElementHost.h"
#include "Application/Main/BenchmarkManagerElement.h"
#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

class BenchmarkElement : public TalmereElement {
 public:
  BenchmarkElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                   ScriptClient* scripts);
  ~BenchmarkElement() override;
  void Update() override;
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;
  BenchmarkManagerElement& GetManager() { return *manager_; }

 private:
  std::unique_ptr<BenchmarkManagerElement> manager_;
};

}  // namespace Application::Main::Element
