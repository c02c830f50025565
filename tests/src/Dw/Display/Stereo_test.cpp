#include "src/Dw/Display/Stereo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

// A driver interface that records its calls and answers as told.
class FakeNvApi : public NvApi {
 public:
  int Initialize() override { return Log("Initialize", otherStatus); }
  int StereoIsEnabled(std::uint8_t* enabled) override {
    *enabled = driverEnabled;
    return Log("IsEnabled", isEnabledStatus);
  }
  int StereoCreateConfigurationProfileRegistryKey(int profile) override {
    profileType = profile;
    return Log("CreateProfile", otherStatus);
  }
  int StereoCreateHandleFromIUnknown(Platform::D3D9::IDirect3DDevice9* device,
                                     StereoHandle* handle) override {
    this->device = device;
    *handle = this;
    return Log("CreateHandle", otherStatus);
  }
  int StereoDestroyHandle(StereoHandle) override { return Log("DestroyHandle", otherStatus); }
  int StereoActivate(StereoHandle) override { return Log("Activate", otherStatus); }
  int StereoDeactivate(StereoHandle) override { return Log("Deactivate", otherStatus); }
  int StereoIsActivated(StereoHandle, std::uint8_t* on) override {
    *on = activated;
    return Log("IsActivated", otherStatus);
  }
  int StereoSetConvergence(StereoHandle, float) override { return Log("SetConvergence", convergenceStatus); }

  int Log(const char* call, int status) {
    calls.emplace_back(call);
    return status;
  }

  std::vector<std::string> calls;
  std::uint8_t driverEnabled = 1;
  int isEnabledStatus = 0;
  int convergenceStatus = 0;
  int otherStatus = 0;  // every call but IsEnabled and SetConvergence
  std::uint8_t activated = 0;
  int profileType = 0;
  Platform::D3D9::IDirect3DDevice9* device = nullptr;
};

using StereoTest = RenderInterfaceFixture;

TEST_F(StereoTest, OptionOffCallsNothing) {
  FakeNvApi api;
  SetNvApi(&api);
  StartWithWindow(16, 16, 0);
  GRC::ActivateStereo();
  GRC::SetStereoConvergence(-0.5f);
  GRC::DeactivateStereo();
  EXPECT_FALSE(GRC::IsStereoDeactivated());
  TearDown();
  SetUp();
  EXPECT_TRUE(api.calls.empty());
  EXPECT_TRUE(Platform::GetRecordedMessageBoxes().empty());
}

TEST_F(StereoTest, MissingDriverLibraryReportsAndSwitchesStereoOff) {
  GRC::SetStereoEnabled(true);
  StartWithWindow(16, 16, 0);
  EXPECT_FALSE(GRC::IsStereoEnabled());
  const std::vector<Platform::MessageBoxRecord> boxes = Platform::GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "NvAPI_Initialize");
  EXPECT_EQ(boxes[0].text, "result = -2");
  EXPECT_EQ(boxes[0].type, Platform::MB_ICONERROR);
  EXPECT_EQ(boxes[1].caption, "NvAPI_Stereo_IsEnabled");
  EXPECT_EQ(boxes[1].text, "result = -4");
  GRC::ActivateStereo();
  GRC::SetStereoConvergence(-0.5f);
  EXPECT_FALSE(GRC::IsStereoDeactivated());
  EXPECT_EQ(Platform::GetRecordedMessageBoxes().size(), 2u) << "later operations do nothing";
}

TEST_F(StereoTest, DriverWithStereoDisabledGetsNoHandle) {
  FakeNvApi api;
  api.driverEnabled = 0;
  SetNvApi(&api);
  GRC::SetStereoEnabled(true);
  StartWithWindow(16, 16, 0);
  EXPECT_EQ(api.calls, (std::vector<std::string>{"Initialize", "IsEnabled"}));
  EXPECT_FALSE(GRC::IsStereoEnabled());
  GRC::ActivateStereo();
  EXPECT_EQ(api.calls.size(), 2u);
  EXPECT_TRUE(Platform::GetRecordedMessageBoxes().empty());
}

TEST_F(StereoTest, EnabledStereoDrivesTheHandle) {
  FakeNvApi api;
  SetNvApi(&api);
  GRC::SetStereoEnabled(true);
  StartWithWindow(16, 16, 0);
  EXPECT_TRUE(GRC::IsStereoEnabled());
  EXPECT_EQ(api.profileType, 1);
  EXPECT_EQ(api.device, device_);
  GRC::ActivateStereo();
  EXPECT_TRUE(GRC::IsStereoDeactivated());
  api.activated = 1;
  EXPECT_FALSE(GRC::IsStereoDeactivated());
  api.convergenceStatus = -1;
  GRC::SetStereoConvergence(-0.5f);
  const std::vector<Platform::MessageBoxRecord> boxes = Platform::GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "NvAPI_Stereo_SetConvergence");
  EXPECT_EQ(boxes[0].text, "result = -1");
  GRC::DeactivateStereo();
  TearDown();
  SetUp();
  EXPECT_EQ(api.calls, (std::vector<std::string>{"Initialize", "IsEnabled", "CreateProfile", "CreateHandle",
                                                 "Activate", "IsActivated", "IsActivated", "SetConvergence",
                                                 "Deactivate", "DestroyHandle"}));
}

TEST_F(StereoTest, FailingIsEnabledSwitchesStereoOff) {
  FakeNvApi api;
  api.isEnabledStatus = 3;  // any non-zero status fails here
  SetNvApi(&api);
  GRC::SetStereoEnabled(true);
  StartWithWindow(16, 16, 0);
  EXPECT_FALSE(GRC::IsStereoEnabled());
  ASSERT_EQ(Platform::GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(Platform::GetRecordedMessageBoxes()[0].text, "result = 3");
}

TEST_F(StereoTest, PositiveStatusesOutsideTheEnableQueryShowNoMessage) {
  // Only a negative status is an error; positive ones are informational,
  // except from the enable query (above).
  FakeNvApi api;
  api.otherStatus = 5;
  api.convergenceStatus = 2;
  api.activated = 1;
  SetNvApi(&api);
  GRC::SetStereoEnabled(true);
  StartWithWindow(16, 16, 0);
  EXPECT_TRUE(GRC::IsStereoEnabled());
  GRC::ActivateStereo();
  EXPECT_FALSE(GRC::IsStereoDeactivated());
  GRC::SetStereoConvergence(0.25f);
  GRC::DeactivateStereo();
  TearDown();  // destroys the handle
  EXPECT_TRUE(Platform::GetRecordedMessageBoxes().empty());
  SetUp();
  EXPECT_EQ(api.calls,
            (std::vector<std::string>{"Initialize", "IsEnabled", "CreateProfile", "CreateHandle", "Activate",
                                      "IsActivated", "SetConvergence", "Deactivate", "DestroyHandle"}));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
