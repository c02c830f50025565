#include "Component/source/Tovi/InputState.h"

#include <algorithm>
#include <memory>

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

InputState* InputState::Find() {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr ? static_cast<InputState*>(context->GetSlot(ThreadContextSlotId::kInput))
                            : nullptr;
}

InputState& InputState::Get() {
  // The installed state first: every raise asks, and installing passes an
  // empty context through.
  if (InputState* state = Find()) {
    return *state;
  }
  ThreadContext& context = InstallThreadContext();
  if (ThreadContextSlot* slot = context.GetSlot(ThreadContextSlotId::kInput)) {
    return static_cast<InputState&>(*slot);
  }
  auto state = std::make_unique<InputState>();
  InputState& result = *state;
  context.SetSlot(ThreadContextSlotId::kInput, std::move(state));
  return result;
}

InputState::FocusEntry* InputState::FindEntry(const InputElement* window) {
  auto it = std::find_if(focusTable.begin(), focusTable.end(),
                         [window](const FocusEntry& entry) { return entry.window == window; });
  return it != focusTable.end() ? &*it : nullptr;
}

void InputState::RemoveEntry(const InputElement* window) {
  std::erase_if(focusTable, [window](const FocusEntry& entry) { return entry.window == window; });
}

}  // namespace Tovi
