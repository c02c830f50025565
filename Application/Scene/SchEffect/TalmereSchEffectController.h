#pragma once

// The per-actor owner of effect schedules: starts a schedule for a cut
// resource with a parameter record naming caster and targets, plays it,
// keeps an entry while it runs, removes it at the first update after it
// stopped, and can hold the number of running schedules to a limit by
// stopping the oldest ones.

#include <cstdint>
#include <vector>

#include "Application/Scene/SchEffect/ISchEffectHost.h"
#include "Application/Scene/SchEffect/TalmereSchEffectContainer.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"

namespace Application::Scene::SchEffect {

class ITalmereSchEffectController {
 public:
  virtual ~ITalmereSchEffectController() = default;
  virtual void Update() = 0;
  virtual ISchEffectSchedule* Start(std::intptr_t ownerValue, ResourceNode* held, ResourceNode* cutResource,
                                    const Vfx::VfxTalmereParameter& parameter) = 0;
  virtual ISchEffectSchedule* StartWithTargets(std::intptr_t ownerValue, ResourceNode* held,
                                               ResourceNode* cutResource, std::uint32_t casterId,
                                               const std::vector<std::uint32_t>& targets) = 0;
  virtual void Remove(ISchEffectSchedule* schedule) = 0;
  virtual void RemoveAll() = 0;
  virtual bool Contains(const ISchEffectSchedule* schedule) const = 0;
};

struct SchEffectEntry {
  std::intptr_t ownerValue = 0;
  ResourceNode* held = nullptr;
  ResourceNode* cutResource = nullptr;
  ISchEffectSchedule* schedule = nullptr;
  // A non-zero byte that names the entry to the character's action code.
  std::uint8_t handle = 0;
};

class TalmereSchEffectController : public ITalmereSchEffectController {
 public:
  // Characters and weapons keep no references (0) and set no limit (-1).
  // A negative limit: any number; 0: Start refuses everything.
  TalmereSchEffectController(ISchEffectHost& host, void* ownerData, std::int32_t keepReferences,
                             std::int32_t limit);
  // Neither releases schedules nor references: the owner calls RemoveAll first.
  ~TalmereSchEffectController() override = default;
  TalmereSchEffectController(const TalmereSchEffectController&) = delete;
  TalmereSchEffectController& operator=(const TalmereSchEffectController&) = delete;

  void Update() override;
  ISchEffectSchedule* Start(std::intptr_t ownerValue, ResourceNode* held, ResourceNode* cutResource,
                            const Vfx::VfxTalmereParameter& parameter) override;
  ISchEffectSchedule* StartWithTargets(std::intptr_t ownerValue, ResourceNode* held,
                                       ResourceNode* cutResource, std::uint32_t casterId,
                                       const std::vector<std::uint32_t>& targets) override;
  // The caster and targets of the action block, and the block itself.
  ISchEffectSchedule* StartWithActionRecord(std::intptr_t ownerValue, ResourceNode* held,
                                            ResourceNode* cutResource, const Vfx::VfxActionBlock& action);
  void Remove(ISchEffectSchedule* schedule) override;
  void RemoveAll() override;
  bool Contains(const ISchEffectSchedule* schedule) const override;

  // The handle of a schedule's entry (0: none) and the schedule of a handle.
  std::uint8_t GetHandle(const ISchEffectSchedule* schedule) const;
  ISchEffectSchedule* FindByHandle(std::uint8_t handle) const;
  // A schedule is still running (any entry not stopped).
  bool IsBusy() const;

  std::size_t GetEntryCount() const { return entries_.size(); }
  const SchEffectEntry& GetEntry(std::size_t index) const { return entries_[index]; }
  TalmereSchEffectContainer& GetContainer() { return container_; }
  void* GetOwnerData() const { return ownerData_; }

 private:
  void Release(const SchEffectEntry& entry);

  ISchEffectHost& host_;
  std::vector<SchEffectEntry> entries_;
  std::vector<ISchEffectSchedule*> stopped_;
  void* ownerData_;
  std::int32_t keepReferences_;
  std::int32_t limit_;
  std::uint8_t nextHandle_ = 1;
  TalmereSchEffectContainer container_;
};

}  // namespace Application::Scene::SchEffect
