#pragma once

// The application's control over one playing cut: set it up from cut data,
// play, stop, pause, its registers and its state. The cut manager actor
// plays its cuts through one; a tool link may bring another.

#include <cstdint>

namespace YORB::Ulka::Engine::Cut::Scheduler {
class CutDataResourceNode;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class IReferenceResource;
}

namespace Application::Scene::Cut::CutScenePlayer {

class ICutScenePlayerControl {
 public:
  // States answered by GetState.
  static constexpr std::int32_t kStateNone = 0;
  static constexpr std::int32_t kStateReady = 1;
  static constexpr std::int32_t kStatePlaying = 2;
  static constexpr std::int32_t kStatePaused = 3;
  static constexpr std::int32_t kStateStopped = 4;

  virtual ~ICutScenePlayerControl() = default;
  // Builds the cut from `data`; the caller keeps `reference`. False when the
  // cut cannot be built.
  virtual bool SetScheduleData(YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data,
                               YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource* reference) = 0;
  virtual bool Play() = 0;
  // Two-phase: while the cut plays (or is paused) the stop is requested and
  // the answer is false; a later call, once it has stopped, releases the cut
  // and answers true. True at once without a cut.
  virtual bool Stop() = 0;
  virtual bool Pause() = 0;
  virtual std::int32_t GetNumberRegister(std::int32_t index) const = 0;
  virtual void SetNumberRegister(std::int32_t index, std::int32_t value) = 0;
  virtual const char* GetStringRegister(std::int32_t index) const = 0;
  virtual void SetStringRegister(std::int32_t index, const char* text) = 0;
  // Non-zero for a control other than the cut manager actor's own.
  virtual std::int32_t IsForeign() const { return 0; }
  virtual std::int32_t GetState() const = 0;
  virtual void Idle() {}
};

}  // namespace Application::Scene::Cut::CutScenePlayer
