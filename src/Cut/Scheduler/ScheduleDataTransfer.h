#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// What a parent schedule passes into a sub-schedule when it starts it.
class IScheduleDataTransfer {
 public:
  virtual ~IScheduleDataTransfer() = default;
  virtual ScheduleRegister* GetRegisters() const = 0;
  virtual std::intptr_t GetUserData() const = 0;
};

// The parent's registers and user word, built on the stack for the length
// of one notification and never kept.
class ScheduleDataTransfer : public IScheduleDataTransfer {
 public:
  explicit ScheduleDataTransfer(Scheduler* parent) : parent_(parent) {}
  ScheduleRegister* GetRegisters() const override {
    return parent_ != nullptr ? &parent_->GetRegisters() : nullptr;
  }
  std::intptr_t GetUserData() const override { return parent_ != nullptr ? parent_->GetUserData() : 0; }

 private:
  Scheduler* parent_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
