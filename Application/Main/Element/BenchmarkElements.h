#pragma once

// The benchmark run's elements. BenchmarkElement (kind 20) carries the
// benchmark manager element in the container: it is updated in the
// container's pass and receives its actor's events as main packets. The
// character element it asks for (kind 8) is a stand-in until the character
// element exists: it makes its actor (kind 17, named after the cuts' main
// actor number so that the cuts' character proxy binds to it), sends it the
// appearance words on activation and the state value, and counts it ready
// when the actor reports its stance change (event 61).

#include <cstdint>
#include <memory>
#include <string_view>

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

class BenchmarkCharaElement : public TalmereElement, public BenchmarkCharacter {
 public:
  static constexpr int kWordCount = 29;
  static constexpr std::uint32_t kActorKind = 17;
  static constexpr std::uint32_t kAppearanceEvent = 8;
  static constexpr std::uint32_t kStateEvent = 50;
  static constexpr std::uint32_t kReadyEvent = 61;
  // The cuts' main actor number, the name their character proxy binds by.
  static constexpr std::string_view kActorName = "10000";

  BenchmarkCharaElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                        TalmereElementContainer* container, ScriptClient* scripts);
  // Tells the benchmark element, which holds the character, that it goes.
  ~BenchmarkCharaElement() override;

  std::uint32_t GetAppearanceWord(int index) const override;
  void SetAppearanceWord(int index, std::uint32_t value) override;
  void SetStateValue(std::int32_t value) override;
  void SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
  void Activate() override;
  bool IsReady() const override { return ready_; }
  void ClearReady() override { ready_ = !paired_; }
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;

 private:
  std::uint32_t words_[kWordCount] = {};
  // Without a scene there is no actor to wait for.
  bool paired_ = false;
  bool ready_ = true;
};

}  // namespace Application::Main::Element
