#include "Component/source/Tovi/Input/CommandRoute.h"

#include <mutex>

#include "Component/source/Tovi/Common.h"

namespace Tovi::Input {

ICommandTarget* FindKeyboardFocusTarget() {
  // The keyboard focus is kept by the focus manager, which is not here yet:
  // a command without a target goes nowhere until then.
  static std::once_flag told;
  std::call_once(told, [] {
    ReportDebug(__FILE__, __LINE__, "Tovi::Input", __func__,
                "no keyboard focus tracking yet: a command without a target is not raised");
  });
  return nullptr;
}

}  // namespace Tovi::Input
