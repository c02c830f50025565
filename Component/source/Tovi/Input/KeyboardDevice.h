#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {

// An input device; the devices are owned by the application.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
};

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
};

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
