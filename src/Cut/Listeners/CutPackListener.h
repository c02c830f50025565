#pragma once

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Plugins/Listeners/ICutPackListener.h"
#include "src/Cut/Plugins/Listeners/ICutResourceListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

// Packs through the world's pack handler (the scheduler parameter's), with
// the cut's node: load for the two loads, the loaded query for the two
// queries, unload for the two unloads.
class CutPackListener : public Plugins::ICutPackListener, public Common::CutSceneMemoryObject {
 public:
  bool LoadPackEx(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                  Scheduler::ResourceReference* reference, const std::uint8_t*, const char* pack,
                  std::uintptr_t value) override {
    return LoadPack(clip, actor, reference, pack, value);
  }
  bool LoadPack(Scheduler::IClip*, Scheduler::IScheduleActor*, Scheduler::ResourceReference* reference,
                const char* pack, std::uintptr_t) override;
  bool IsPackLoadedEx(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                      Scheduler::ResourceReference* reference, const std::uint8_t*, const char* pack,
                      std::uintptr_t value) override {
    return IsPackLoaded(clip, actor, reference, pack, value);
  }
  bool IsPackLoaded(Scheduler::IClip*, Scheduler::IScheduleActor*, Scheduler::ResourceReference* reference,
                    const char* pack, std::uintptr_t) override;
  bool UnloadPackEx(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                    Scheduler::ResourceReference* reference, const std::uint8_t*, const char* pack,
                    std::uintptr_t value) override {
    return UnloadPack(clip, actor, reference, pack, value);
  }
  bool UnloadPack(Scheduler::IClip*, Scheduler::IScheduleActor*, Scheduler::ResourceReference* reference,
                  const char* pack, std::uintptr_t) override;
};

// Resources: the actor's scene object first, then the cut's reference
// resource (whose answer is final), else the world's resource tree.
class CutResourceListener : public Plugins::ICutResourceListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr std::int32_t kMessageFlag = 1;

  // The world's resource creator is not reached by the cut yet: a request does nothing.
  void RequestResource(Scheduler::IClip*, Scheduler::IScheduleActor*, Scheduler::ResourceReference*,
                       std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) override {}
  std::intptr_t ReleaseResource(Scheduler::IClip*, Scheduler::IScheduleActor*, Scheduler::ResourceReference*,
                                std::intptr_t) override {
    return 0;
  }
  Scheduler::ResourceNode* FindResource(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                                        Scheduler::ResourceReference* reference, const std::uint8_t* name,
                                        const std::uint32_t* type) override;
  Scheduler::ResourceNode* FindResourceForClip(Scheduler::IClip* clip, Scheduler::IScheduleActor* actor,
                                               Scheduler::ResourceReference* reference,
                                               const std::uint8_t* name, const std::uint32_t* type) override {
    return FindResource(clip, actor, reference, name, type);
  }
  bool CheckMessage(Scheduler::IClip*, Scheduler::IScheduleActor*, const char*, std::int32_t,
                    std::int32_t message) override {
    return (message & kMessageFlag) != 0;
  }
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
