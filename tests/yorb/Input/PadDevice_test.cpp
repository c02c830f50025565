#include "yorb/Input/PadDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Input/PadInput.h"
#include "tools/PadConfig/PadConfigWriter.h"

namespace Yorb::Input::pad_device_test {

TEST(PadDeadZoneTest, ReadingsThroughTheDeadZone) {
  struct Case {
    float value;
    float deadZone;
    float expected;
  };
  const Case cases[] = {
      {0.3f, 0.3f, 0.0f},
      {0.55f, 0.3f, 0.5f},
      {0.8f, 0.3f, 1.0f},
      {1.0f, 0.3f, 1.0f},
      {-0.55f, 0.3f, -0.5f},
      {-0.2f, 0.3f, 0.0f},
      {0.4f, 0.0f, 0.5f},
      {0.8f, 0.0f, 1.0f},
      {0.0f, 0.3f, 0.0f},
      // A dead zone at or past the saturation point leaves no slope.
      {0.9f, 0.8f, 1.0f},
      {0.5f, 0.8f, 0.0f},
      {-0.9f, 0.9f, 0.0f},
      {-0.95f, 0.9f, -1.0f},
      {1.0f, 429496729.5f, 0.0f},
  };
  for (const Case& c : cases) {
    const float out = PadDevice::ApplyDeadZone(c.value, c.deadZone);
    EXPECT_FALSE(std::isnan(out));
    EXPECT_NEAR(c.expected, out, 1e-5f) << c.value << " with " << c.deadZone;
  }
}

TEST(PadDeadZoneTest, DeviceIdsOfXInputPads) {
  struct Case {
    const char* id;
    std::uint32_t product;
    bool xinput;
  };
  const Case cases[] = {
      {"HID\\VID_045E&PID_028E&IG_00\\7&1", 0x028E045E, true},
      {"HID\\VID_045E&PID_028E\\7&1", 0x028E045E, false},  // no "IG_"
      {"HID\\VID_045E&PID_028E&IG_00\\7&1", 0x028F045E, false},
      {"HID\\PID_028E&IG_00", 0x028E0000, true},  // a missing vendor reads 0
      {"HID\\VID_ZZZZ&PID_028E&IG_00", 0x028E0000, true},
      {"", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.xinput, PadDevice::IsXInputDeviceId(c.id, c.product)) << c.id;
}

TEST(PadConfigTest, WrittenGuidTextSelectsThePadItNames) {
  Tools::PadConfig::PadConfigFile file;
  ASSERT_TRUE(Tools::PadConfig::ParseGuid("12345678-9abc-def0-0102-030405060708", file.instanceGuid));
  EXPECT_FALSE(Tools::PadConfig::ParseGuid("12345678-9abc-def0-0102-03040506070", file.instanceGuid));
  EXPECT_FALSE(Tools::PadConfig::ParseGuid("1234567x-9abc-def0-0102-030405060708", file.instanceGuid));
  const std::vector<std::uint8_t> bytes = Tools::PadConfig::Encode(file);
  const PadConfig config = PadConfig::FromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(0x12345678u, config.instance.Data1);
  EXPECT_EQ(0x9abc, config.instance.Data2);
  EXPECT_EQ(0xdef0, config.instance.Data3);
  EXPECT_EQ(0x08, config.instance.Data4[7]);
}

TEST(PadConfigTest, FileImageRoundTripsAndShortFilesAreInvalid) {
  PadConfig config = PadConfig::Defaults();
  config.magic = PadConfig::kMagic;
  config.instance.Data1 = 0x12345678;
  config.product.Data4[7] = 9;
  config.deadZoneTenths = 2;
  config.background = 1;
  std::uint8_t bytes[PadConfig::kFileSize];
  config.ToBytes(bytes);
  const PadConfig back = PadConfig::FromBytes(bytes, sizeof bytes);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(config.instance, back.instance);
  EXPECT_EQ(config.product, back.product);
  EXPECT_EQ(2u, back.deadZoneTenths);
  EXPECT_EQ(34, back.mapping[0]);
  EXPECT_EQ(1, back.mapping[23]);
  EXPECT_FALSE(PadConfig::FromBytes(bytes, sizeof bytes - 1).IsValid());
}

// A virtual game controller that SDL reports like a plugged-in pad.
class VirtualPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Platform::Input::EnablePadInput()) << SDL_GetError();
    deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(deviceIndex_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    ASSERT_NE(nullptr, joystick_);
  }
  void TearDown() override {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
    Platform::Input::DisablePadInput();
  }

  void SetAxis(SDL_GameControllerAxis axis, float value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value * 32767.0f));
  }

  int deviceIndex_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  ApplicationWindowInfo info_;
};

void GuidBytes(const Platform::GUID& guid, std::uint8_t (&out)[16]) {
  std::memcpy(out, &guid.Data1, 4);
  std::memcpy(out + 4, &guid.Data2, 2);
  std::memcpy(out + 6, &guid.Data3, 2);
  std::memcpy(out + 8, guid.Data4, 8);
}

PadConfig ConfigFor(const PadDevice& device, std::int32_t pad) {
  PadConfig config = PadConfig::Defaults();
  config.magic = PadConfig::kMagic;
  config.instance = device.GetRecord(pad).instance.guidInstance;
  config.product = device.GetRecord(pad).instance.guidProduct;
  config.background = 1;  // no active window in the test
  return config;
}

TEST_F(VirtualPadTest, GameControllerIsAnXInputPadSelectedByAWrittenConfiguration) {
  PadDevice device(&info_);
  ASSERT_EQ(1, device.GetPadCount());
  EXPECT_TRUE(device.GetRecord(0).xinput);

  // Written by the file writer and read back, as the application does.
  Tools::PadConfig::PadConfigFile file;
  GuidBytes(device.GetRecord(0).instance.guidInstance, file.instanceGuid);
  GuidBytes(device.GetRecord(0).instance.guidProduct, file.productGuid);
  file.background = 1;  // no active window in the test
  const std::vector<std::uint8_t> bytes = Tools::PadConfig::Encode(file);
  ASSERT_EQ(PadConfig::kFileSize, bytes.size());
  const PadConfig config = PadConfig::FromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(device.Initialize(&config));
  EXPECT_EQ(0, device.GetSelected());
  EXPECT_FLOAT_EQ(0.3f, device.GetDeadZone());

  SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.55f);
  SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);  // down
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
  device.Update();
  EXPECT_NEAR(0.5f, device.GetValue(0, 94), 1e-3f);
  EXPECT_NEAR(0.5f, device.GetValue(0, 37), 1e-3f);
  EXPECT_FLOAT_EQ(1.0f, device.GetValue(0, 95));
  const PadState& state = *device.GetState(0);
  EXPECT_NEAR(50, state.leftX, 1);
  EXPECT_EQ(100, state.leftY);
  EXPECT_EQ(0x0020, state.held);  // A
  EXPECT_EQ(0x0020, state.pressed);
  EXPECT_EQ(device.GetState(0), device.GetState(1));

  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 0);
  device.Update();
  EXPECT_EQ(0, state.held);
  EXPECT_EQ(0x0020, state.released);
}

TEST_F(VirtualPadTest, WithoutAConfigurationNoPadIsSelected) {
  PadDevice device(&info_);
  ASSERT_EQ(1, device.GetPadCount());
  ASSERT_TRUE(device.Initialize(nullptr));
  SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_START, 1);
  device.Update();
  EXPECT_EQ(-1, device.GetSelected());
  EXPECT_FALSE(device.GetState(0)->Differs(PadState{}));
}

TEST_F(VirtualPadTest, MappingBytesPastTheTableReadZero) {
  PadDevice device(&info_);
  ASSERT_EQ(1, device.GetPadCount());
  PadConfig config = ConfigFor(device, 0);
  config.mapping[7] = 200;   // left stick right
  config.mapping[22] = 255;  // START
  ASSERT_TRUE(device.Initialize(&config));
  SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_START, 1);
  device.Update();
  EXPECT_EQ(0, device.GetState(0)->leftX);
  EXPECT_EQ(0, device.GetState(0)->held);
  EXPECT_FLOAT_EQ(0.0f, device.GetValue(0, 122));
  EXPECT_FLOAT_EQ(0.0f, device.GetValue(1, 0));
}

TEST_F(VirtualPadTest, UnpluggedPadReadsZeroSoHeldButtonsShowAsReleased) {
  PadDevice device(&info_);
  const PadConfig config = ConfigFor(device, 0);
  ASSERT_TRUE(device.Initialize(&config));
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_B, 1);
  device.Update();
  EXPECT_EQ(0x0080, device.GetState(0)->held);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  SDL_JoystickDetachVirtual(deviceIndex_);
  deviceIndex_ = -1;
  SDL_JoystickUpdate();
  device.Update();
  EXPECT_EQ(0, device.GetState(0)->held);
  EXPECT_EQ(0x0080, device.GetState(0)->released);
}

TEST(PadInputOffTest, HeadlessFindsNoPads) {
  Platform::Input::DisablePadInput();
  ApplicationWindowInfo info;
  PadDevice device(&info);
  EXPECT_EQ(0, device.GetPadCount());
  EXPECT_TRUE(device.Initialize(nullptr));
  device.Update();
  EXPECT_FALSE(device.GetState(0)->Differs(PadState{}));
}

}  // namespace Yorb::Input::pad_device_test
