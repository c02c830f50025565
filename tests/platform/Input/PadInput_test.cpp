#include "platform/Input/PadInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Input/DirectInput.h"
#include "platform/Input/PnpDevices.h"
#include "platform/Input/VirtualPad.h"
#include "platform/Input/XInput.h"

namespace Platform::Input::pad_input_test {

std::vector<DIDEVICEINSTANCEA> Enumerate(IDirectInput8A* input) {
  std::vector<DIDEVICEINSTANCEA> found;
  input->EnumDevices(
      DI8DEVCLASS_GAMECTRL,
      [](const DIDEVICEINSTANCEA* instance, void* list) {
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
        return DIENUM_CONTINUE;
      },
      &found, DIEDFL_ATTACHEDONLY);
  return found;
}

IDirectInput8A* MakeInput() {
  void* out = nullptr;
  if (Failed(DirectInput8Create(nullptr, DIRECTINPUT_VERSION_0800, IID_IDirectInput8A, &out, nullptr)))
    return nullptr;
  return static_cast<IDirectInput8A*>(out);
}

TEST(PadInputTest, OffSeesNoPads) {
  DisablePadInput();
  IDirectInput8A* input = MakeInput();
  ASSERT_NE(nullptr, input);
  EXPECT_TRUE(Enumerate(input).empty());
  XINPUT_STATE state;
  EXPECT_EQ(ERROR_DEVICE_NOT_CONNECTED, XInputGetState(0, &state));
  EXPECT_TRUE(QueryPnpEntityDeviceIds().empty());
  input->Release();
}

TEST(PadInputTest, CreateRefusesOtherVersionsAndAggregation) {
  void* out = nullptr;
  int outer = 0;
  EXPECT_TRUE(Failed(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr)));
  EXPECT_TRUE(
      Failed(DirectInput8Create(nullptr, DIRECTINPUT_VERSION_0800, IID_IDirectInput8A, &out, &outer)));
  EXPECT_EQ(nullptr, out);
}

TEST(PadInputTest, VirtualControllerIsOneDeviceReadThroughBothInterfaces) {
  ASSERT_TRUE(EnablePadInput());
  {
    VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached());
    IDirectInput8A* input = MakeInput();
    const std::vector<DIDEVICEINSTANCEA> found = Enumerate(input);
    ASSERT_EQ(1u, found.size());
    // The device query marks it as an XInput pad of the product GUID's ids.
    const std::vector<std::string> ids = QueryPnpEntityDeviceIds();
    ASSERT_EQ(1u, ids.size());
    EXPECT_NE(std::string::npos, ids[0].find("&IG_")) << ids[0];

    pad.SetAxis(1, -32768);  // left stick fully up in SDL's sense
    pad.SetAxis(4, 32767);   // left trigger
    pad.SetButton(0, true);  // A
    XINPUT_STATE state;
    ASSERT_EQ(0u, XInputGetState(0, &state));
    EXPECT_EQ(32767, state.Gamepad.sThumbLY);  // XInput's up is positive
    EXPECT_EQ(255, state.Gamepad.bLeftTrigger);
    EXPECT_EQ(XINPUT_GAMEPAD_A, state.Gamepad.wButtons);
    EXPECT_EQ(ERROR_DEVICE_NOT_CONNECTED, XInputGetState(1, &state));
    XINPUT_VIBRATION vibration{32767, 32767};
    EXPECT_EQ(0u, XInputSetState(0, &vibration));

    // The same pad through DirectInput: the axes in the caller's format.
    IDirectInputDevice8A* device = nullptr;
    ASSERT_TRUE(Succeeded(input->CreateDevice(found[0].guidInstance, &device, nullptr)));
    const DIOBJECTDATAFORMAT objects[] = {
        {&GUID_YAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, DIDOI_ASPECTPOSITION},
        {&GUID_YAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE, DIDOI_ASPECTVELOCITY},
        {nullptr, 8, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {nullptr, 12, DIDFT_POV | DIDFT_ANYINSTANCE, 0},
    };
    DIDATAFORMAT format;
    format.dwDataSize = 16;
    format.dwNumObjs = 4;
    format.rgodf = objects;
    ASSERT_TRUE(Succeeded(device->SetDataFormat(&format)));
    std::uint8_t data[16] = {};
    EXPECT_EQ(DIERR_NOTACQUIRED, device->GetDeviceState(sizeof data, data));
    ASSERT_TRUE(Succeeded(device->Acquire()));
    EXPECT_EQ(DIERR_INVALIDPARAM, device->GetDeviceState(sizeof data - 1, data));
    ASSERT_TRUE(Succeeded(device->GetDeviceState(sizeof data, data)));
    std::int32_t y = 0;
    std::int32_t velocity = 1;
    std::uint32_t pov = 0;
    std::memcpy(&y, data, 4);
    std::memcpy(&velocity, data + 4, 4);
    std::memcpy(&pov, data + 12, 4);
    EXPECT_EQ(-32768, y);
    EXPECT_EQ(0, velocity);
    EXPECT_EQ(0x80, data[8]);
    EXPECT_EQ(0xFFFFFFFFu, pov);  // no hat: centred
    DIPROPRANGE range;
    range.diph.dwHow = DIPH_BYID;
    ASSERT_TRUE(Succeeded(device->GetProperty(DIPROP_RANGE, &range.diph)));
    EXPECT_EQ(-32768, range.lMin);
    EXPECT_EQ(32767, range.lMax);
    device->Release();
    input->Release();
  }
  DisablePadInput();
}

}  // namespace Platform::Input::pad_input_test
