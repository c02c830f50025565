#pragma once

// Follows one cut until it goes away and hands a value to the parameter
// record of the cut's registers.

#include <cstdint>

#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"

namespace Application::Scene::Cut::Scheduler {

class CutSceneObjectController {
 public:
  using Handle = YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject;

  // What the parameter record of a cut's registers does with a value; the
  // clip base's parameter records implement it.
  class IParameterValueSink {
   public:
    virtual ~IParameterValueSink() = default;
    virtual void SetParameterValue(std::uint32_t value) = 0;
  };

  // The parameter record of a cut's registers (null when none is set); the
  // clip base owns the slot that holds it.
  using ParameterLookup = IParameterValueSink* (*)(Handle* handle);

  explicit CutSceneObjectController(Handle* handle, ParameterLookup lookup = nullptr);
  virtual ~CutSceneObjectController() { Detach(); }
  CutSceneObjectController(const CutSceneObjectController&) = delete;
  CutSceneObjectController& operator=(const CutSceneObjectController&) = delete;

  bool IsEmpty() const { return handle_ == nullptr; }
  Handle* GetHandle() const { return handle_; }
  // Stops following the cut.
  void Detach();
  // Nothing when empty or when the cut's registers carry no parameter
  // record; otherwise the record gets the value.
  void SetParameterValue(std::uint32_t value);

 private:
  class Listener : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
   public:
    explicit Listener(CutSceneObjectController& controller) : controller_(controller) {}
    using ICutSceneObject = YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject;
    void OnEndSchedule(ICutSceneObject*, std::uint32_t) override { controller_.Detach(); }
    void OnStoppedBeforeEnd(ICutSceneObject*, std::uint32_t) override { controller_.Detach(); }
    void OnSchedulerDestroyed(ICutSceneObject*) override { controller_.Detach(); }
    void OnHandleReleased(ICutSceneObject*) override { controller_.Detach(); }

   private:
    CutSceneObjectController& controller_;
  };

  Handle* handle_ = nullptr;
  ParameterLookup lookup_;
  Listener listener_;
};

}  // namespace Application::Scene::Cut::Scheduler
