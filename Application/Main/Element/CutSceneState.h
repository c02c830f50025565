#pragma once

#include <cstdint>

namespace Application::Main::Element {

// What main-thread code asks of the cut manager element: whether a cut
// scene plays (0: none). The cut manager element answers it; code that
// steers the player (the camera's commands) stands still while it is not 0.
class CutSceneState {
 public:
  virtual ~CutSceneState() = default;
  virtual std::int32_t GetPlayingState() const = 0;
};

}  // namespace Application::Main::Element
