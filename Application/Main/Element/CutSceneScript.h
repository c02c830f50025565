#pragma once

#include <cstddef>
#include <cstdint>

namespace Application::Main::Element {

// What the cut manager element hands its script actor: cut-scene events and
// reports, and cut-scene starts by name. None exists until the script
// client does; without one the element plays and reports nothing to it.
class CutSceneScript {
 public:
  static constexpr std::size_t kEventValueCount = 6;
  static constexpr std::size_t kValueCount = 5;

  virtual ~CutSceneScript() = default;
  virtual void OnCutText(const char* text) = 0;
  // Sorted ascending, without duplicates.
  virtual void OnCutActorIds(const std::uint32_t* ids, std::size_t count) = 0;
  virtual void OnCutValues(const std::uint32_t (&values)[kValueCount]) = 0;
  virtual void OnCutValuePair(std::uint32_t first, std::uint32_t second) = 0;
  // Values 1 to 6 of a cut event.
  virtual void OnCutEvent(const std::uint32_t (&values)[kEventValueCount]) = 0;
  // finished 1: the cut ended; 0: it paused and waits for a replay.
  virtual void OnCutFinished(std::uint32_t finished, std::uint32_t value) = 0;
  virtual void PlayNamedCut(const char* name, std::int32_t number) = 0;
  virtual void StartDebugCut() = 0;
};

}  // namespace Application::Main::Element
