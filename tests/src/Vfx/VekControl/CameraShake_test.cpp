#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "src/Vfx/VekControl/Controls/CameraShake.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

using Common::Camera::ShakeEntry;

// A screen manager with its 16 shared indices over a number of screens.
class Screens final : public IShakeEntrySource {
 public:
  explicit Screens(std::uint8_t screenCount) : entries_(screenCount * kIndices) {}

  std::uint8_t AllocateShakeEntry() override {
    for (std::uint8_t i = 0; i < kIndices; ++i) {
      if (!inUse_[i]) {
        inUse_[i] = true;
        return i;
      }
    }
    return kNoIndex;
  }
  void ReleaseShakeEntry(std::uint8_t index) override {
    if (index < kIndices) inUse_[index] = false;
  }
  std::uint8_t GetShakeScreenCount(std::uint8_t index) const override {
    return index < kIndices && inUse_[index] ? static_cast<std::uint8_t>(entries_.size() / kIndices) : 0;
  }
  ShakeEntry* GetShakeEntry(std::uint8_t index, std::uint8_t screen) const override {
    if (index >= kIndices || !inUse_[index] || screen >= GetShakeScreenCount(index)) return nullptr;
    return const_cast<ShakeEntry*>(&entries_[screen * kIndices + index]);
  }
  const ShakeEntry& Entry(std::uint8_t index, std::uint8_t screen) const {
    return entries_[screen * kIndices + index];
  }
  bool InUse(std::uint8_t index) const { return inUse_[index]; }

 private:
  static constexpr std::uint8_t kIndices = 16;
  std::vector<ShakeEntry> entries_;
  bool inUse_[kIndices] = {};
};

struct Module {
  CameraShakeData data;
  explicit Module(Screens& screens) {
    const ControlModuleDescriptor& d = CameraShakeDescriptor();
    d.functions.initialize(&data, nullptr);
    *reinterpret_cast<IShakeEntrySource**>(reinterpret_cast<unsigned char*>(&data) +
                                           d.referenceTable.offsets[0]) = &screens;
  }
  void Update(float frames) { CameraShakeDescriptor().functions.update(&data, nullptr, frames); }
  void Finalize() { CameraShakeDescriptor().functions.finalize(&data, nullptr); }
};

TEST(CameraShake, IndicesAreTakenOnFirstUpdateAndGivenBack) {
  Screens screens(2);
  std::vector<std::unique_ptr<Module>> modules;
  for (int i = 0; i < 17; ++i) modules.push_back(std::make_unique<Module>(screens));
  for (auto& m : modules) m->Update(1.0f);
  struct Case {
    const char* name;
    int module;
    std::uint8_t index;
  };
  const Case afterStart[] = {
      {"first", 0, 0}, {"fourth", 3, 3}, {"sixteenth", 15, 15}, {"seventeenth waits", 16, 255}};
  for (const Case& c : afterStart) EXPECT_EQ(modules[c.module]->data.index, c.index) << c.name;

  modules[3]->Finalize();
  EXPECT_EQ(modules[3]->data.index, 255);
  EXPECT_FALSE(screens.InUse(3));
  modules[3]->Finalize();  // a second release gives nothing back twice
  modules[16]->Update(1.0f);
  EXPECT_EQ(modules[16]->data.index, 3);
  EXPECT_TRUE(screens.InUse(3));
}

TEST(CameraShake, OffsetsReachEveryScreenAndFollowTheWave) {
  Screens screens(3);
  Module m(screens);
  CameraShakeParameters p;
  p.amplitude[0] = 0.5f;
  p.amplitude[1] = -2.0f;
  p.amplitude[2] = 1.0f;
  p.frequency = 0.05f;
  p.rollAmplitude = 0.1f;
  ASSERT_TRUE(SetCameraShakeParameters(m.data, p));
  double t = 0.0;
  for (float step : {1.0f, 0.5f, 2.0f, 1.0f}) {
    m.Update(step);
    t += step;
    for (std::uint8_t s = 0; s < 3; ++s) {
      const ShakeEntry& e = screens.Entry(m.data.index, s);
      const double x = 0.5 * std::sin(2 * M_PI * (0.05 * t + 0.0));
      const double y = -2.0 * std::sin(2 * M_PI * (0.05 * t + 0.25));
      const double z = 1.0 * std::sin(2 * M_PI * (0.05 * t + 0.5));
      EXPECT_NEAR(e.offset.x, x, 1e-5) << t;
      EXPECT_NEAR(e.offset.y, y, 1e-5) << t;
      EXPECT_NEAR(e.offset.z, z, 1e-5) << t;
      EXPECT_NEAR(e.roll, 0.1 * std::sin(2 * M_PI * 0.05 * t), 1e-6) << t;
    }
  }
}

TEST(CameraShake, ParametersFromFilesAreChecked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    CameraShakeParameters p;
    bool taken;
  };
  const Case cases[] = {
      {"ordinary", {{1, 1, 1}, {0, 0.25f, 0.5f}, 0.1f, 0.0f}, true},
      {"half a cycle per frame", {{1, 1, 1}, {0, 0, 0}, 0.5f, 0.0f}, true},
      {"faster than half a cycle", {{1, 1, 1}, {0, 0, 0}, 0.6f, 0.0f}, false},
      {"negative frequency", {{1, 1, 1}, {0, 0, 0}, -0.1f, 0.0f}, false},
      {"NaN amplitude", {{nan, 1, 1}, {0, 0, 0}, 0.1f, 0.0f}, false},
      {"infinite roll", {{1, 1, 1}, {0, 0, 0}, 0.1f, inf}, false},
  };
  for (const Case& c : cases) {
    CameraShakeData d;
    EXPECT_EQ(SetCameraShakeParameters(d, c.p), c.taken) << c.name;
    EXPECT_EQ(d.parameters.frequency, c.taken ? c.p.frequency : 0.0f) << c.name;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
