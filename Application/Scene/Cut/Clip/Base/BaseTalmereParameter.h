#pragma once

// The parameter records that the code starting a schedule hands to the
// schedule's clips. A record carries the tag of its concrete class; a clip
// uses a record only when the tag is that of the class it expects. The
// schedule keeps the record's address in its register file's parameter slot.

#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::Register {

// One per record class: its address is the class's identity.
struct ParameterTag {
  const char* name;
};

class BaseTalmereParameter : public YORB::Ulka::Engine::Cut::Scheduler::IScheduleParameter {
 public:
  ~BaseTalmereParameter() override = default;
  const ParameterTag* GetTag() const { return tag_; }

 protected:
  explicit BaseTalmereParameter(const ParameterTag* tag) : tag_(tag) {}
  // Copying a record copies its identity.
  BaseTalmereParameter(const BaseTalmereParameter&) = default;
  BaseTalmereParameter& operator=(const BaseTalmereParameter&) = default;

 private:
  const ParameterTag* tag_;
};

// The record as class T (T names its tag `kTag`), or null for null or a
// record of another class.
template <class T>
T* ParameterCast(BaseTalmereParameter* record) {
  return record != nullptr && record->GetTag() == &T::kTag ? static_cast<T*>(record) : nullptr;
}
template <class T>
const T* ParameterCast(const BaseTalmereParameter* record) {
  return record != nullptr && record->GetTag() == &T::kTag ? static_cast<const T*>(record) : nullptr;
}

// The schedule's record (null: none, or a record that is not an application one).
void StoreScheduleParameter(YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister& registers,
                            BaseTalmereParameter* record);
BaseTalmereParameter* LoadScheduleParameter(
    const YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister& registers);

// The record of the clip's schedule as class T; null without a scheduler,
// without a record or for a record of another class.
template <class T>
T* FindScheduleParameter(YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler) {
  return scheduler != nullptr ? ParameterCast<T>(LoadScheduleParameter(scheduler->GetRegisters())) : nullptr;
}

}  // namespace Application::Scene::Cut::Register
