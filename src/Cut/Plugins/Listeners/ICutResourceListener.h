#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ResourceReference;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

// Engine resources: requests, releases and look-ups by name, and message
// checks.
class ICutResourceListener {
 public:
  virtual void RequestResource(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                               Scheduler::ResourceReference* reference, std::intptr_t a, std::intptr_t b,
                               std::intptr_t c, std::intptr_t d) = 0;
  virtual std::intptr_t ReleaseResource(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                                        Scheduler::ResourceReference* reference, std::intptr_t value) = 0;
  virtual Scheduler::ResourceNode* FindResource(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                                                Scheduler::ResourceReference* reference,
                                                const std::uint8_t* name, const std::uint32_t* type) = 0;
  virtual Scheduler::ResourceNode* FindResourceForClip(Scheduler::IClip* clip,
                                                       Scheduler::IScheduleActor* actor,
                                                       Scheduler::ResourceReference* reference,
                                                       const std::uint8_t* name,
                                                       const std::uint32_t* type) = 0;
  virtual bool CheckMessage(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor, const char* text,
                            std::int32_t value, std::int32_t message) = 0;
  virtual ~ICutResourceListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
