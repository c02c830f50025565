#include "Component/source/Tovi/Threading/TimerCallback.h"

#include "Component/source/Tovi/Threading/Timer.h"

namespace Tovi::Threading {

TimerCallbackBase::~TimerCallbackBase() {
  if (timer_ != nullptr) {
    timer_->ForgetCallback(*this);
  }
}

}  // namespace Tovi::Threading
