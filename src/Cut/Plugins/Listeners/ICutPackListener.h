#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ResourceReference;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

// Resource packs. The Ex forms serve clips that name their pack in the
// record and receive the record's request block first.
class ICutPackListener {
 public:
  // True: the load clip holds until the pack is loaded.
  virtual bool LoadPackEx(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                          Scheduler::ResourceReference* reference, const std::uint8_t* request,
                          const char* pack, std::uintptr_t value) = 0;
  virtual bool LoadPack(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                        Scheduler::ResourceReference* reference, const char* pack, std::uintptr_t value) = 0;
  virtual bool IsPackLoadedEx(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                              Scheduler::ResourceReference* reference, const std::uint8_t* request,
                              const char* pack, std::uintptr_t value) = 0;
  virtual bool IsPackLoaded(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                            Scheduler::ResourceReference* reference, const char* pack,
                            std::uintptr_t value) = 0;
  virtual bool UnloadPackEx(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                            Scheduler::ResourceReference* reference, const std::uint8_t* request,
                            const char* pack, std::uintptr_t value) = 0;
  virtual bool UnloadPack(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                          Scheduler::ResourceReference* reference, const char* pack,
                          std::uintptr_t value) = 0;
  virtual ~ICutPackListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
