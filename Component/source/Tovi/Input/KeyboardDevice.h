#pragma once

#include <cstdint>

#include "Component/source/Tovi/Input/InputDevice.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Tovi::Input {

// The keyboard as the toolkit sees it. The application supplies the real
// device; every constructed device becomes the process's current keyboard
// device (the last one constructed wins). Before any device exists, and
// after the current one is gone, the null device answers.
class KeyboardDevice : public InputDevice {
 public:
  KeyboardDevice();
  ~KeyboardDevice() override;
  KeyboardDevice(const KeyboardDevice&) = delete;
  KeyboardDevice& operator=(const KeyboardDevice&) = delete;

  virtual bool IsKeyDown(std::int32_t key) const = 0;
  // The modifier state of the last key input: the bits of value 1, 8 and 4
  // of its modifier word, each 0 when clear.
  virtual std::uint32_t GetModifierBit1() const = 0;
  virtual std::uint32_t GetModifierBit8() const = 0;
  virtual std::uint32_t GetModifierBit4() const = 0;
  // The device's current input text.
  virtual Yorb::Misc::Utf8String GetText() const = 0;

  // The modifier state the gestures compare with: the three queries'
  // answers together (each is its own bit or 0).
  std::uint32_t GetModifiers() const { return GetModifierBit1() | GetModifierBit8() | GetModifierBit4(); }

  // Gives the element the keyboard focus; when it took it, the element
  // becomes the device's focused element. Answers the device's focused
  // element either way (null for a null element and no focus).
  InputElement* Focus(InputElement* element);
  // The element the device last focused while it still holds the thread's
  // keyboard focus; null once it lost the focus or is gone, so the device
  // never answers a destroyed element.
  InputElement* GetFocusedElement() const;

  std::uint32_t GetWord() const { return word_; }
  void SetWord(std::uint32_t word) { word_ = word; }

  // The current device: the last one constructed that still exists, else
  // the null device.
  static const KeyboardDevice& GetCurrent();
  static bool IsCurrentNull();
  // Makes the null device current again (the toolkit's teardown).
  static void ResetCurrent();

 protected:
  struct NullDeviceTag {};
  // The null device does not make itself current.
  explicit KeyboardDevice(NullDeviceTag) {}

 private:
  std::uint32_t word_ = 0;
  InputElement* focused_ = nullptr;
};

// The current device's modifier state.
inline std::uint32_t GetKeyboardModifiers() {
  return KeyboardDevice::GetCurrent().GetModifiers();
}

// No key is down, the modifier queries answer 0 and the text is empty.
class NullKeyboardDevice final : public KeyboardDevice {
 public:
  NullKeyboardDevice() : KeyboardDevice(NullDeviceTag{}) {}

  bool IsKeyDown(std::int32_t) const override { return false; }
  std::uint32_t GetModifierBit1() const override { return 0; }
  std::uint32_t GetModifierBit8() const override { return 0; }
  std::uint32_t GetModifierBit4() const override { return 0; }
  Yorb::Misc::Utf8String GetText() const override { return {}; }

  // The process's one null device.
  static const NullKeyboardDevice& Get();
};

}  // namespace Tovi::Input
