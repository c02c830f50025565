#include "Component/source/Tovi/Threading/Thread.h"

#include <utility>

namespace Tovi::Threading {

namespace {

using Base = Yorb::Thread::Thread;

// Execute's answer: any non-zero value ends the base's loop, so every start
// runs the call exactly once.
constexpr std::int32_t kEndAfterOneCall = -1;
// The base yields between steps; there is only ever one step.
constexpr bool kYieldBetweenSteps = true;

}  // namespace

Thread::Thread(ParameterizedThreadStartBase* start, std::uint32_t stackSize)
    : Base(kYieldBetweenSteps, kName), start_(start), stackSize_(stackSize) {}

Thread::Thread(std::unique_ptr<ParameterizedThreadStartBase> start, std::uint32_t stackSize)
    : Base(kYieldBetweenSteps, kName),
      owned_(std::move(start)),
      start_(owned_.get()),
      stackSize_(stackSize) {}

Thread::~Thread() {
  // The call may use the owned start and this object: both must stay until
  // it has returned.
  Wait();
}

bool Thread::Start(int parameter) {
  // A thread that was started before (running, stopping, ended, or started
  // but not yet running: it already has its handle) is stopped and waited
  // for before anything changes, so the old call never sees the new
  // parameter and no second thread runs on this object.
  if (Base::GetState() != Base::kCreated || HasHandle()) {
    if (!Base::Stop()) {
      return false;
    }
    // The run has ended (its last step is to say so): created again.
    CompareExchangeState(Base::kCreated, Base::kEnded);
  }
  parameter_ = parameter;
  return Base::Start(stackSize_);
}

bool Thread::Stop() {
  return Base::Stop();
}

int Thread::GetState() const {
  switch (Base::GetState()) {
    case Base::kCreated:
      return kNotStarted;
    case Base::kRunning:
      return kRunning;
    default:
      return kStopped;
  }
}

std::int32_t Thread::Execute() {
  if (start_ != nullptr) {
    start_->Invoke(parameter_);
  }
  return kEndAfterOneCall;
}

}  // namespace Tovi::Threading
