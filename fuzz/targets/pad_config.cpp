// Pad configuration files: any bytes as the "config.pad" block, handed to a
// pad device that sees one virtual pad, then a few polls and vibration
// requests. The first byte's low bit makes the block name the virtual pad
// (so its mapping and dead zone are used); the block's unread tail moves the
// pad's axes and buttons between the polls.
//
// Checked: the sticks stay within -200 .. 200, pressed and released are part
// of the held bits before and after, the last field stays 0 and no value of
// the table is NaN.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Input/PadInput.h"
#include "platform/Input/VirtualPad.h"
#include "yorb/Input/PadConfig.h"
#include "yorb/Input/PadDevice.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kPolls = 6;
constexpr std::size_t kMotionOffset = 72;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool enabled = Platform::Input::EnablePadInput();
  (void)enabled;
  Platform::Input::VirtualPad virtualPad;
  Yorb::Input::ApplicationWindowInfo info;
  Yorb::Input::PadDevice device(&info);
  Yorb::Input::PadConfig config = Yorb::Input::PadConfig::FromBytes(data, size);
  if (size > 0 && (data[0] & 1) != 0 && device.GetPadCount() > 0) {
    config.magic = Yorb::Input::PadConfig::kMagic;
    config.instance = device.GetRecord(0).instance.guidInstance;
    config.product = device.GetRecord(0).instance.guidProduct;
    config.background = 1;
  }
  device.Initialize(&config);
  std::int32_t held = 0;
  for (int poll = 0; poll < kPolls; ++poll) {
    const std::size_t at = kMotionOffset + static_cast<std::size_t>(poll) * 8;
    if (at + 8 <= size) {
      for (int axis = 0; axis < Platform::Input::VirtualPad::kAxes; ++axis) {
        std::int16_t value = 0;
        std::memcpy(&value, data + at + (static_cast<std::size_t>(axis) % 4) * 2, sizeof value);
        virtualPad.SetAxis(axis, axis % 2 == 0 ? value : static_cast<std::int16_t>(~value));
      }
      for (int button = 0; button < Platform::Input::VirtualPad::kButtons; ++button)
        virtualPad.SetButton(button,
                             ((data[at + static_cast<std::size_t>(button) % 8] >> (button % 8)) & 1) != 0);
    }
    device.Update();
    const Yorb::Input::PadState& state = *device.GetState(0);
    for (std::int32_t stick : {state.leftX, state.leftY, state.rightX, state.rightY})
      Check(stick >= -200 && stick <= 200);
    Check((state.pressed & ~state.held) == 0);
    Check((state.released & ~held) == 0);
    Check(state.reserved == 0);
    held = state.held;
    for (std::int32_t i = 0; i < Yorb::Input::PadDevice::kValueCount; ++i)
      Check(!std::isnan(device.GetValue(0, i)));
    device.SetVibration(-1, poll * 20, 100 - poll * 20);
  }
  return 0;
}
