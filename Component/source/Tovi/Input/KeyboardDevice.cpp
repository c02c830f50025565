#include "Component/source/Tovi/Input/KeyboardDevice.h"

#include <atomic>

#include "Component/source/Tovi/InputElement.h"

namespace Tovi::Input {

namespace {

// Null stands for the null device, so the pointer needs no start-up
// construction and a destroyed device never stays current.
std::atomic<const KeyboardDevice*>& CurrentDevice() {
  static std::atomic<const KeyboardDevice*> current{nullptr};
  return current;
}

}  // namespace

KeyboardDevice::KeyboardDevice() {
  CurrentDevice().store(this, std::memory_order_release);
}

KeyboardDevice::~KeyboardDevice() {
  // A device that dies while current hands back to the null device rather
  // than leaving the toolkit a dangling keyboard.
  const KeyboardDevice* self = this;
  CurrentDevice().compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

const KeyboardDevice& KeyboardDevice::GetCurrent() {
  const KeyboardDevice* current = CurrentDevice().load(std::memory_order_acquire);
  return current != nullptr ? *current : NullKeyboardDevice::Get();
}

bool KeyboardDevice::IsCurrentNull() {
  return CurrentDevice().load(std::memory_order_acquire) == nullptr;
}

void KeyboardDevice::ResetCurrent() {
  CurrentDevice().store(nullptr, std::memory_order_release);
}

InputElement* KeyboardDevice::Focus(InputElement* element) {
  if (element != nullptr && element->Focus()) {
    focused_ = element;
  }
  return GetFocusedElement();
}

InputElement* KeyboardDevice::GetFocusedElement() const {
  // Compared, never read: the remembered element may have been destroyed,
  // and then the thread's focus has moved away from it.
  return focused_ != nullptr && focused_ == InputElement::GetFocusedElement() ? focused_ : nullptr;
}

const NullKeyboardDevice& NullKeyboardDevice::Get() {
  static const NullKeyboardDevice device;
  return device;
}

}  // namespace Tovi::Input
