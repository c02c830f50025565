// The current keyboard device: the null device before any device, the last
// device built afterwards, and the null device again once that one is gone.

#include "Component/source/Tovi/Input/KeyboardDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tovi::Input::KeyboardDevice;
using Yorb::Misc::Utf8String;

// A keyboard with one key held.
class HeldKeyDevice final : public KeyboardDevice {
 public:
  explicit HeldKeyDevice(std::int32_t key) : key_(key) {}
  bool IsKeyDown(std::int32_t key) const override { return key == key_; }
  std::uint32_t GetModifierBit1() const override { return 1; }
  std::uint32_t GetModifierBit8() const override { return 8; }
  std::uint32_t GetModifierBit4() const override { return 4; }
  Utf8String GetText() const override { return Utf8String("k"); }

 private:
  std::int32_t key_;
};

TEST(KeyboardDeviceTest, TheNullDeviceAnswersBeforeAnyDevice) {
  ASSERT_TRUE(KeyboardDevice::IsCurrentNull());
  const KeyboardDevice& current = KeyboardDevice::GetCurrent();
  EXPECT_EQ(&current, &Tovi::Input::NullKeyboardDevice::Get());
  for (const std::int32_t key : {0, 13, 65, 255}) {
    EXPECT_FALSE(current.IsKeyDown(key)) << key;
  }
  EXPECT_EQ(current.GetModifierBit1(), 0u);
  EXPECT_EQ(current.GetModifierBit8(), 0u);
  EXPECT_EQ(current.GetModifierBit4(), 0u);
  EXPECT_EQ(current.GetText().GetByteLength(), 0);
}

TEST(KeyboardDeviceTest, TheLastDeviceBuiltIsCurrentUntilItIsGone) {
  auto first = std::make_unique<HeldKeyDevice>(65);
  EXPECT_EQ(&KeyboardDevice::GetCurrent(), first.get());
  auto second = std::make_unique<HeldKeyDevice>(66);
  EXPECT_EQ(&KeyboardDevice::GetCurrent(), second.get()) << "the last one built wins";
  EXPECT_TRUE(KeyboardDevice::GetCurrent().IsKeyDown(66));

  first.reset();
  EXPECT_EQ(&KeyboardDevice::GetCurrent(), second.get()) << "a device that is not current changes nothing";
  second.reset();
  EXPECT_TRUE(KeyboardDevice::IsCurrentNull()) << "no destroyed device stays current";
  EXPECT_FALSE(KeyboardDevice::GetCurrent().IsKeyDown(66));
}

TEST(KeyboardDeviceTest, ResetHandsBackTheNullDevice) {
  HeldKeyDevice device(65);
  ASSERT_FALSE(KeyboardDevice::IsCurrentNull());
  KeyboardDevice::ResetCurrent();
  EXPECT_TRUE(KeyboardDevice::IsCurrentNull());
  EXPECT_FALSE(KeyboardDevice::GetCurrent().IsKeyDown(65));
}

}  // namespace

namespace {

TEST(KeyboardDeviceTest, TheModifierStateIsTheThreeQueriesTogether) {
  EXPECT_EQ(Tovi::Input::GetKeyboardModifiers(), 0u) << "the null device holds none";
  const HeldKeyDevice device(65);
  EXPECT_EQ(device.GetModifiers(), 13u);
  EXPECT_EQ(Tovi::Input::GetKeyboardModifiers(), 13u) << "asked of the current device";
}

}  // namespace
