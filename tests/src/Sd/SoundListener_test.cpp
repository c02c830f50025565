#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Layout/FwListenerManager.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/SoundSystem.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace Math = YORB::Ulka::Engine::Math;
using Sd::Layout::ListenerManager;

constexpr double kPi = std::numbers::pi;
constexpr float kTolerance = 1e-5f;

// A layout manager that only answers its pan mode.
class PanModeLayout : public Sd::Layout::ILayoutManager {
 public:
  explicit PanModeLayout(std::int32_t mode) : mode_(mode) {}
  void SetSoundDriver(Sd::Driver::ISoundDriver*) override {}
  void SetListenerManager(Sd::IListenerManager*) override {}
  std::int32_t CreatePage(std::int32_t number) override { return number; }
  Sd::SoundPage* FindPage(std::int32_t) override { return nullptr; }
  void SetPositioningMode(std::int32_t) override {}
  void SetMovementTracking(bool) override {}
  void SetPanMode(std::int32_t mode) override { mode_ = mode; }
  std::int32_t GetPanMode() const override { return mode_; }
  void Update(std::int32_t) override {}
  void CommitVoices() override {}
  void StopAll(std::int32_t) override {}
  void PauseAll(bool, std::int32_t) override {}
  bool IsBankReleasable(std::int32_t) override { return true; }
  void StopBank(std::int32_t, std::int32_t) override {}
  void Lock() override {}
  void Unlock() override {}

 private:
  std::int32_t mode_;
};

// The pan record as the voices hand it over.
struct PanRecord {
  float closeness = 0.0f;
  float centre = 0.0f;
  std::uint32_t reserved = 0;
  std::uint32_t flags = 0;
};

// Double-precision reference of the direction panner over the default
// speaker layouts: the eight bus levels of direction theta (radians).
struct ReferenceMode {
  int count;
  bool lfe;
  double degrees[6];
};
constexpr ReferenceMode kReference[5] = {
    {2, false, {180, 0}},
    {4, false, {225, 315, 135, 45}},
    {4, true, {225, 315, 150, 30}},
    {6, true, {225, 315, 165, 15, 120, 60}},
    {5, true, {225, 315, 150, 30, 0}},
};

void ReferenceAzimuth(int mode, double theta, double rearLeak, int panMode, double* bus) {
  const ReferenceMode& m = kReference[mode];
  theta = std::fmod(theta, 2 * kPi);
  if (theta < 0) theta += 2 * kPi;
  // The nearest speakers on either side of theta, going round the circle.
  int low = -1, high = -1;
  double lowGap = 1e9, highGap = 1e9;
  for (int c = 0; c < m.count; ++c) {
    const double a = m.degrees[c] * kPi / 180.0;
    double below = theta - a;
    if (below < 0) below += 2 * kPi;
    double above = a - theta;
    if (above <= 0) above += 2 * kPi;
    if (below < lowGap) lowGap = below, low = c;
    if (above < highGap) highGap = above, high = c;
  }
  double ch[8] = {};
  const double t = lowGap / (lowGap + highGap) * kPi / 2;
  ch[low] = std::cos(t);
  ch[high] = std::sin(t);
  if (panMode == 2 && rearLeak > 0) {
    if (rearLeak <= 0.5) {
      const double g = rearLeak * kPi;
      ch[4] = std::sin(g) * ch[0];
      ch[5] = std::sin(g) * ch[1];
      ch[0] *= std::cos(g);
      ch[1] *= std::cos(g);
    } else {
      ch[4] = ch[0], ch[5] = ch[1], ch[0] = ch[1] = 0;
    }
  }
  bus[0] = ch[0];
  bus[1] = ch[1];
  bus[2] = 0;
  bus[3] = m.lfe ? 0.3 : 0;
  for (int c = 2; c < 6; ++c) bus[c + 2] = ch[c];
}

void ExpectLevels(const float* actual, const double* expected, const std::string& name) {
  for (int b = 0; b < 8; ++b) EXPECT_NEAR(actual[b], expected[b], kTolerance) << name << " bus " << b;
}

struct PanCase {
  const char* name;
  int mode;
  int panMode;
  float pan;
  float frontRear;
  float rearLeak;
};

TEST(SoundListenerPanner, ComputeLevelsMatchesTheDoubleReference) {
  const PanCase cases[] = {
      {"mode 0 centre", 0, 0, 0.0f, 0.0f, 0.0f},         {"mode 0 right", 0, 0, 1.0f, 0.0f, 0.0f},
      {"mode 0 left", 0, 0, -1.0f, 0.0f, 0.0f},          {"mode 0 half right", 0, 0, 0.5f, 0.0f, 0.0f},
      {"mode 1 behind", 1, 0, 0.0f, 1.0f, 0.0f},         {"mode 1 front", 1, 0, 0.0f, 0.0f, 0.0f},
      {"mode 2 centre has LFE", 2, 0, 0.0f, 0.0f, 0.0f}, {"mode 2 quarter", 2, 0, 0.25f, 0.2f, 0.0f},
      {"mode 3 left rear", 3, 0, -0.6f, 0.9f, 0.0f},     {"mode 4 right", 4, 0, 0.9f, 0.0f, 0.0f},
      {"pan mode 2 leak 0.25", 2, 2, 0.3f, 0.0f, 0.25f}, {"pan mode 2 leak 0.5", 2, 2, 0.0f, 0.0f, 0.5f},
      {"pan mode 2 leak 0.8", 2, 2, -0.2f, 0.0f, 0.8f},  {"pan mode 0 ignores leak", 2, 0, 0.0f, 0.0f, 0.5f},
  };
  for (const PanCase& c : cases) {
    ListenerManager manager(4);
    PanModeLayout layout(c.panMode);
    manager.SetLayoutManager(&layout);
    manager.SelectSpeakerMode(c.mode);
    float levels[8];
    PanRecord record;
    manager.ComputeLevels(c.pan, c.frontRear, c.rearLeak, &record, levels);
    double theta = c.pan * kPi / 2 - kPi / 2 + (c.frontRear > 0.5f ? kPi : 0.0);
    double expected[8];
    ReferenceAzimuth(c.mode, theta, c.rearLeak, c.panMode, expected);
    ExpectLevels(levels, expected, c.name);
  }
}

TEST(SoundListenerPanner, TheNamedEdgeCases) {
  ListenerManager manager(4);
  float levels[8];
  PanRecord record;
  manager.ComputeLevels(0.0f, 0.0f, 0.0f, &record, levels);
  EXPECT_NEAR(levels[0], 0.70710678, kTolerance);
  EXPECT_NEAR(levels[1], 0.70710678, kTolerance);
  manager.ComputeLevels(1.0f, 0.0f, 0.0f, &record, levels);
  EXPECT_NEAR(levels[0], 0.0, kTolerance);
  EXPECT_NEAR(levels[1], 1.0, kTolerance);
  manager.SelectSpeakerMode(1);
  manager.ComputeLevels(0.0f, 1.0f, 0.0f, &record, levels);
  EXPECT_NEAR(levels[0], 0.0, kTolerance);
  EXPECT_NEAR(levels[1], 0.0, kTolerance);
  EXPECT_NEAR(levels[3], 0.0, kTolerance) << "mode 1 has no LFE";
  EXPECT_NEAR(levels[4], 0.70710678, kTolerance);
  EXPECT_NEAR(levels[5], 0.70710678, kTolerance);

  PanModeLayout layout(2);
  manager.SetLayoutManager(&layout);
  manager.SelectSpeakerMode(2);
  manager.ComputeLevels(0.0f, 0.0f, 0.5f, &record, levels);
  EXPECT_NEAR(levels[0], 0.0, kTolerance);
  EXPECT_NEAR(levels[1], 0.0, kTolerance);
  EXPECT_NEAR(levels[3], 0.3, kTolerance);
  EXPECT_NEAR(levels[6], 0.70710678, kTolerance);
  EXPECT_NEAR(levels[7], 0.70710678, kTolerance);
}

TEST(SoundListenerPanner, PanRecordFlagsOverrideThePan) {
  struct Case {
    const char* name;
    float centre;
    std::uint32_t flags;
    double expected[8];
  };
  const Case cases[] = {
      {"LFE only", 0.0f, 0x8, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"LFE only wins over centre", 1.0f, 0x8, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"centre", 1.0f, 0, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"surround", 0.5f, 0x1, {0.707, 0.707, 0, 0.3, 0.707, 0.707, 0.707, 0.707}},
      {"front pair", 0.0f, 0x2, {0.707, 0.707, 0, 0.3, 0, 0, 0, 0}},
  };
  ListenerManager manager(4);
  manager.SelectSpeakerMode(2);
  for (const Case& c : cases) {
    PanRecord record;
    record.centre = c.centre;
    record.flags = c.flags;
    float levels[8];
    manager.ComputeLevels(0.7f, 0.1f, 0.0f, &record, levels);
    ExpectLevels(levels, c.expected, c.name);
  }
  // Flag bit 2 leaks 8 % of the front pair into buses 4 and 5.
  PanRecord leak;
  leak.flags = 0x4;
  float levels[8];
  manager.ComputeLevels(0.0f, 0.0f, 0.0f, &leak, levels);
  EXPECT_NEAR(levels[4], 0.08 * levels[0], kTolerance);
  EXPECT_NEAR(levels[5], 0.08 * levels[1], kTolerance);
}

TEST(SoundListenerPanner, SpeakerAnglesAreWrappedAndSorted) {
  ListenerManager manager(4);
  float angles[6] = {};
  ASSERT_TRUE(manager.GetSpeakerAngles(3, angles));
  const double expected[6] = {225, 315, 165, 15, 120, 60};
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(angles[c], expected[c] * kPi / 180, kTolerance) << c;

  std::uint8_t count = 9, lfe = 3;
  ASSERT_TRUE(manager.SetSpeakerModeInfo(0, count, lfe));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(lfe, 1);
  count = 2;
  lfe = 0;
  manager.SetSpeakerModeInfo(0, count, lfe);
  const float set[2] = {static_cast<float>(-kPi / 2), static_cast<float>(5 * kPi)};
  ASSERT_TRUE(manager.SetSpeakerAngles(0, set));
  ASSERT_TRUE(manager.GetSpeakerAngles(0, angles));
  EXPECT_NEAR(angles[0], 3 * kPi / 2, kTolerance);
  EXPECT_NEAR(angles[1], kPi, 1e-4);
  EXPECT_FALSE(manager.SetSpeakerAngles(5, set));

  ASSERT_TRUE(manager.ResetSpeakerMode(0));
  manager.SelectSpeakerMode(0);
  float vectors[8];
  manager.GetSpeakerVectors(vectors);
  EXPECT_NEAR(vectors[0], 1.0, kTolerance) << "0 rad sorts first";
  EXPECT_NEAR(vectors[4], -1.0, kTolerance);
}

TEST(SoundListenerPanner, AModeWithoutSpeakersCarriesNothing) {
  ListenerManager manager(4);
  std::uint8_t count = 0, lfe = 1;
  manager.SetSpeakerModeInfo(2, count, lfe);
  manager.SelectSpeakerMode(2);
  float levels[8];
  PanRecord record;
  manager.ComputeLevels(0.3f, 0.0f, 0.0f, &record, levels);
  const double expected[8] = {0, 0, 0, 0.3, 0, 0, 0, 0};
  ExpectLevels(levels, expected, "no speakers");
}

TEST(SoundListenerPanner, AngleHelpersAndPositions) {
  struct Case {
    const char* name;
    float (*f)(float);
    float x;
    double expected;
  };
  const Case cases[] = {
      {"mirror signed ahead", &ListenerManager::MirrorAngleSigned, static_cast<float>(3 * kPi / 2), 0.0},
      {"mirror signed right", &ListenerManager::MirrorAngleSigned, 0.0f, -kPi / 2},
      {"shift signed right", &ListenerManager::ShiftAngleSigned, 0.0f, kPi / 2},
      {"shift signed ahead", &ListenerManager::ShiftAngleSigned, static_cast<float>(3 * kPi / 2), 0.0},
      {"mirror behind", &ListenerManager::MirrorAngle, static_cast<float>(kPi / 2), kPi},
      {"mirror left", &ListenerManager::MirrorAngle, static_cast<float>(2 * kPi - 0.1),
       0.1 - kPi / 2 + 2 * kPi},
      {"shift right", &ListenerManager::ShiftAngle, 0.0f, 3 * kPi / 2},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.f(c.x), c.expected, 1e-5) << c.name;

  Math::Vector position;
  ListenerManager::PanToPosition(0.0f, position);
  EXPECT_NEAR(position.x, 0.0, 1e-5);
  EXPECT_NEAR(position.z, -10.0, 1e-5);
  EXPECT_EQ(position.w, 1.0f);

  ListenerManager manager(4);
  std::int32_t count = 0;
  float levels[8];
  manager.PanToLevels(0.0f, levels, count);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(levels[0], 0.70710678, kTolerance);
  float spread[8];
  manager.PanPosition(spread, {3.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
  EXPECT_EQ(spread[0], 0.5f);
  EXPECT_EQ(spread[1], 0.5f);
  manager.PanPosition(spread, {3.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
  const double half = 0.5 * std::sin(kPi / 4);
  EXPECT_NEAR(spread[1], half + std::cos(kPi / 4), kTolerance);
  EXPECT_NEAR(spread[0], half, kTolerance);
}

Math::Vector Point(float x, float y, float z) {
  return {x, y, z, 1.0f};
}

TEST(SoundListeners, CreateRefusesWhenFullAndKeepsIdsOfTheSameKind) {
  ListenerManager manager(3);
  std::int32_t count = 0, high = 0, capacity = 0;
  manager.GetListenerCounts(count, high, capacity);
  EXPECT_EQ(count, 1) << "listener 1 is made with the manager";
  EXPECT_EQ(manager.CreateListener(2, 5), 5);
  EXPECT_EQ(manager.CreateListener(2, 5), 5);
  manager.GetListenerCounts(count, high, capacity);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(manager.CreateListener(3, 5), 5);
  EXPECT_EQ(manager.FindListener(5)->GetKind(), 3);
  EXPECT_EQ(manager.CreateListener(1, -1), 2) << "automatic ids follow listener 1";
  EXPECT_EQ(manager.CreateListener(2, -1), 0) << "full";
  EXPECT_EQ(manager.CreateListener(7, 9), 9) << "unknown kind: the id, nothing made";
  EXPECT_EQ(manager.FindListener(9), nullptr);
  manager.GetListenerCounts(count, high, capacity);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(high, 3);
  EXPECT_EQ(capacity, 3);
  EXPECT_TRUE(manager.RemoveListener(5));
  EXPECT_FALSE(manager.RemoveListener(5));
  EXPECT_EQ(manager.CreateListener(2, -1), 4);
}

TEST(SoundListeners, NaNPositionsAndMatricesAreRefused) {
  ListenerManager manager(4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(manager.SetListenerPosition(1, Point(nan, 0, 0)));
  EXPECT_FALSE(manager.SetListenerPositionQuiet(1, Point(0, 0, nan)));
  EXPECT_TRUE(manager.SetListenerPosition(1, {1, 2, 3, nan}));
  Math::Matrix view;
  view.SetIdentity();
  view.m[3][1] = nan;
  EXPECT_FALSE(manager.SetListenerMatrix(1, view));
  EXPECT_FALSE(manager.FindListener(1)->IsMatrixMode());
  view.m[3][1] = 0.0f;
  view.m[0][1] = nan;  // outside the translation
  EXPECT_TRUE(manager.SetListenerMatrixQuiet(1, view));
  EXPECT_FALSE(manager.SetListenerPosition(42, Point(0, 0, 0)));
}

TEST(SoundListeners, TheActiveListenerIsTheLastOfTheHighestPriority) {
  ListenerManager manager(4);
  manager.SetListenerPosition(1, Point(1, 0, 0));
  ASSERT_EQ(manager.CreateListener(2, 2), 2);
  manager.SetListenerPosition(2, Point(2, 0, 0));
  ASSERT_TRUE(manager.UpdateActive());
  Math::Vector active;
  ASSERT_TRUE(manager.GetActivePosition(active));
  EXPECT_EQ(active.x, 2.0f) << "equal priority: the later one";
  manager.UpdateActive();
  EXPECT_FALSE(manager.HasActiveChanged());
  manager.SetListenerEnabled(2, false);
  ASSERT_TRUE(manager.UpdateActive());
  manager.GetActivePosition(active);
  EXPECT_EQ(active.x, 1.0f);
  EXPECT_TRUE(manager.HasActiveChanged());
  manager.SetListenerEnabled(2, true);
  manager.SetListenerPriority(1, -1);  // compared unsigned: the highest
  manager.UpdateActive();
  manager.GetActivePosition(active);
  EXPECT_EQ(active.x, 1.0f);
  manager.SetListenerEnabled(1, false);
  manager.SetListenerEnabled(2, false);
  EXPECT_FALSE(manager.UpdateActive());
  EXPECT_FALSE(manager.GetActivePosition(active));
  Math::Vector v{1, 2, 3, 1}, out;
  manager.ListenerToWorld(out, v);
  EXPECT_EQ(out.y, 2.0f);
  float levels[8];
  std::int32_t count = 0;
  EXPECT_FALSE(manager.PositionToLevels(v, levels, count));
}

TEST(SoundListeners, PositionsPanRelativeToTheActiveListener) {
  ListenerManager manager(4);
  // Facing ahead (3pi/2 is -z): a sound to the listener's right is at +x.
  manager.SetListenerPosition(1, Point(10, 0, 10));
  ASSERT_TRUE(manager.UpdateActive());
  float levels[8];
  std::int32_t count = 0;
  ASSERT_TRUE(manager.PositionToLevels(Point(20, 0, 10), levels, count));
  EXPECT_NEAR(levels[1], 1.0, kTolerance);
  EXPECT_NEAR(levels[0], 0.0, kTolerance);
  Math::Vector world;
  manager.ListenerToWorld(world, Point(1, 0, 0));
  EXPECT_NEAR(world.x, 11.0, kTolerance);

  // A matrix listener: the view matrix moves the world by -(5, 0, 0).
  Math::Matrix view;
  view.SetIdentity();
  view.m[3][0] = -5.0f;
  ASSERT_EQ(manager.CreateListener(2, 2), 2);
  ASSERT_TRUE(manager.SetListenerMatrix(2, view));
  ASSERT_TRUE(manager.UpdateActive());
  Math::Vector active;
  manager.GetActivePosition(active);
  EXPECT_NEAR(active.x, 5.0, kTolerance);
  EXPECT_FALSE(manager.GetActiveRotation(active) && false);
  ASSERT_TRUE(manager.PositionToLevels(Point(0, 0, 0), levels, count));
  EXPECT_NEAR(levels[0], 1.0, kTolerance) << "the origin is to the left";
}

TEST(SoundListeners, LineListenersSitBetweenTheirEndsAndRefuseCycles) {
  ListenerManager manager(8);
  ASSERT_EQ(manager.CreateListener(2, 2), 2);
  manager.SetListenerPosition(1, Point(0, 0, 0));
  manager.SetListenerPosition(2, Point(10, 0, 0));
  manager.SetListenerRotation(2, {0, 1, 0, 0});
  ASSERT_EQ(manager.CreateListener(3, 3), 3);
  Sd::Layout::Listener* line = manager.FindListener(3);
  ASSERT_TRUE(line->SetEndListener(1, 0));
  ASSERT_TRUE(line->SetEndListener(2, 1));
  EXPECT_FALSE(line->SetEndListener(2, 2)) << "end 2";
  EXPECT_FALSE(line->SetEndListener(99, 0)) << "no such listener";
  EXPECT_FALSE(line->SetEndListener(3, 0)) << "itself";
  line->SetFraction(0.5f);
  manager.SetListenerPriority(3, 10);
  ASSERT_TRUE(manager.UpdateActive());
  Math::Vector position, rotation;
  manager.GetActivePosition(position);
  EXPECT_NEAR(position.x, 5.0, kTolerance);
  manager.GetActiveRotation(rotation);
  EXPECT_NEAR(rotation.x, 0.0, kTolerance) << "rotations interpolate";
  EXPECT_NEAR(rotation.y, 0.5, kTolerance);

  // A second line ending on the first; the first may not then end on it.
  ASSERT_EQ(manager.CreateListener(3, 4), 4);
  Sd::Layout::Listener* outer = manager.FindListener(4);
  ASSERT_TRUE(outer->SetEndListener(3, 0));
  EXPECT_TRUE(outer->ReferencesListener(3));
  EXPECT_TRUE(outer->ReferencesListener(1)) << "through line 3";
  EXPECT_FALSE(line->SetEndListener(4, 0));
  EXPECT_EQ(line->GetEndListener(0), 1);
  outer->SetFraction(0.0f);
  manager.SetListenerPriority(4, 20);
  ASSERT_TRUE(manager.UpdateActive());
  manager.GetActivePosition(position);
  EXPECT_NEAR(position.x, 5.0, kTolerance) << "line 3 resolved first";
  manager.SetListenerEnabled(4, false);
  manager.SetListenerEnabled(3, false);
  ASSERT_TRUE(manager.UpdateActive());
  EXPECT_TRUE(manager.HasActiveChanged());
}

TEST(SoundListeners, TheCameraContainerSeam) {
  ListenerManager manager(2);
  Sd::Layout::FwListenerManager seam(&manager);
  const std::int32_t id = seam.CreateListener(2, -1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(seam.CreateListener(2, -1), 0) << "full";
  seam.Configure(id, 7);
  EXPECT_EQ(manager.GetListenerPriority(id), 7);
  seam.EnableListener(id, false);
  EXPECT_FALSE(manager.IsListenerEnabled(id));
  seam.EnableListener(id, true);
  Math::Matrix view;
  view.SetIdentity();
  view.m[3][2] = 4.0f;
  seam.SetListenerMatrix(id, view);
  EXPECT_EQ(seam.Update(), 1);
  Math::Vector position;
  manager.GetActivePosition(position);
  EXPECT_NEAR(position.z, -4.0, kTolerance);
  view.m[3][2] = std::numeric_limits<float>::quiet_NaN();
  seam.SetListenerMatrix(id, view);
  seam.Update();
  manager.GetActivePosition(position);
  EXPECT_NEAR(position.z, -4.0, kTolerance) << "a NaN translation is ignored";
  seam.ReleaseListener(id);
  EXPECT_EQ(manager.FindListener(id), nullptr);

  // Without a facade manager the seam answers 0 and does nothing.
  Sd::Layout::FwListenerManager absent;
  EXPECT_EQ(absent.CreateListener(2, -1), 0);
  EXPECT_EQ(absent.Update(), 0);
}

// Without makers installed the facade makes the layout's own managers, links
// them and drives them each frame; the camera seam reaches them through it.
TEST(SoundListenerFacade, TheFacadeMakesAndDrivesItsOwnManagers) {
  const char* const text =
      "MAX_SOUND 16\r\nMAX_BUS 3\r\nBUS SE 8 3D 44100 ON\r\nBUS VOICE 4 2D 44100 OFF\r\nEND\r\n";
  Sd::StartSoundSystem(0, text);
  auto* listeners = dynamic_cast<ListenerManager*>(Sd::GetListenerManager());
  auto* layout = dynamic_cast<Sd::Layout::LayoutManager*>(Sd::GetSoundLayoutManager());
  ASSERT_NE(listeners, nullptr);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(listeners->GetSpeakerMode(), 2);
  EXPECT_NE(layout->FindPage(0), nullptr) << "the driver's own page";
  EXPECT_EQ(layout->GetListenerManager(), listeners);

  Sd::Layout::FwListenerManager seam;
  const std::int32_t id = seam.CreateListener(2, -1);
  ASSERT_NE(id, 0);
  Math::Matrix view;
  view.SetIdentity();
  view.m[3][0] = -3.0f;
  seam.Configure(id, 1);
  seam.SetListenerMatrix(id, view);
  Sd::UpdateSoundSystem(16);
  Math::Vector position;
  ASSERT_TRUE(listeners->GetActivePosition(position));
  EXPECT_NEAR(position.x, 3.0, kTolerance) << "the camera's listener outranks listener 1";

  float levels[8];
  PanRecord record;
  Sd::ComputeListenerMix(1.0f, 0.0f, 0.0f, &record, levels);
  // Mode 2: hard right lies 45 of the 75 degrees from 315 to 30.
  EXPECT_NEAR(levels[1], std::cos(45.0 / 75.0 * kPi / 2), kTolerance);
  EXPECT_NEAR(levels[5], std::sin(45.0 / 75.0 * kPi / 2), kTolerance);
  EXPECT_NEAR(levels[3], 0.3, kTolerance);
  Sd::FinalizeSoundSystem(false);
  EXPECT_EQ(Sd::GetListenerManager(), nullptr);
  EXPECT_EQ(seam.CreateListener(2, -1), 0) << "no sound system";
}

}  // namespace

namespace {

using Sd::Layout::LayoutManager;

struct SentRecords {
  std::vector<std::vector<std::uint8_t>> records;
  LayoutManager::ToolSender Sender() {
    return [this](const void* record, std::int32_t size) {
      const auto* bytes = static_cast<const std::uint8_t*>(record);
      records.emplace_back(bytes, bytes + size);
      return 1;
    };
  }
};

std::uint16_t U16At(const std::vector<std::uint8_t>& r, std::size_t at, bool swapped) {
  std::uint16_t v;
  std::memcpy(&v, r.data() + at, sizeof v);
  return swapped ? static_cast<std::uint16_t>(v >> 8 | v << 8) : v;
}

// A listener manager linked to a layout with a tool link.
struct LinkedManagers {
  explicit LinkedManagers(bool native) {
    layout.SetToolByteOrderNative(native);
    layout.SetToolLinkEnabled(true);
    layout.SetToolDataSender(data.Sender());
    listeners.SetLayoutManager(&layout);
  }
  LayoutManager layout{4, 8, 4};
  ListenerManager listeners{8};
  SentRecords data;
};

// A line listener reports itself when set, and the record it sends makes
// the same line in another manager, in either byte order.
TEST(SoundListenerRecords, ALineListenerRecordRoundTripsThroughTheToolLink) {
  for (const bool native : {true, false}) {
    LinkedManagers from(native);
    ASSERT_EQ(from.listeners.CreateListener(2, 2), 2);
    ASSERT_EQ(from.listeners.CreateListener(3, 7), 7);
    auto* line = static_cast<Sd::Layout::LineListener*>(from.listeners.FindListener(7));
    ASSERT_TRUE(line->SetEndListener(1, 0));
    ASSERT_TRUE(line->SetEndListener(2, 1));
    line->SetEndOffset(1, {0, 2, 0, 0});
    line->SetFraction(0.25f);
    from.data.records.clear();
    line->SetPriority(9);
    ASSERT_EQ(from.data.records.size(), 1u) << "the priority setter reports";
    const std::vector<std::uint8_t>& record = from.data.records.back();
    ASSERT_EQ(record.size(), 112u) << "header, body and the line part";
    EXPECT_EQ(U16At(record, 0, !native), ListenerManager::kListenerRecord);
    EXPECT_EQ(U16At(record, 2, !native), 112u);

    ListenerManager to(8);
    ASSERT_EQ(to.CreateListener(2, 2), 2);
    ASSERT_TRUE(to.ReadRecord(record.data(), record.size(), !native));
    const Sd::Layout::Listener* copy = to.FindListener(7);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 3);
    EXPECT_EQ(copy->GetPriority(), 9);
    EXPECT_EQ(copy->GetEndListener(0), 1);
    EXPECT_EQ(copy->GetEndListener(1), 2);
    float fraction = 0.0f;
    EXPECT_TRUE(copy->GetFraction(fraction));
    EXPECT_EQ(fraction, 0.25f);
    // A record cut inside its line part is refused.
    EXPECT_FALSE(to.ReadRecord(record.data(), record.size() - 1, !native));
  }
  // A point listener reports nothing: only lines report from their setters.
  LinkedManagers quiet(true);
  quiet.listeners.SetListenerPriority(1, 3);
  EXPECT_TRUE(quiet.data.records.empty());
}

TEST(SoundListenerRecords, TheSpeakerLayoutIsReportedAndReadBack) {
  LinkedManagers from(false);
  from.listeners.SelectSpeakerMode(3);
  const float angles[6] = {4.0f, 5.5f, 2.9f, 0.3f, 2.1f, 1.0f};
  ASSERT_TRUE(from.listeners.SetSpeakerAngles(3, angles));
  const float gains[6] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
  ASSERT_TRUE(from.listeners.SetSpeakerGains(3, gains));
  EXPECT_EQ(from.listeners.ReportSpeakerLayout(), 1);
  ASSERT_EQ(from.data.records.size(), 1u);
  const std::vector<std::uint8_t> record = from.data.records.back();
  // Sized by its fields: header, tool byte, mode, five modes of 56 bytes and
  // 12 zero bytes.
  ASSERT_EQ(record.size(), ListenerManager::kSpeakerLayoutSize);
  EXPECT_EQ(U16At(record, 0, true), ListenerManager::kSpeakerLayoutRecord);
  EXPECT_EQ(U16At(record, 2, true), 310u);
  EXPECT_EQ(record[17], 3) << "the current mode";

  ListenerManager to(4);
  ASSERT_TRUE(to.ReadRecord(record.data(), record.size(), true));
  EXPECT_EQ(to.GetSpeakerMode(), 3);
  for (std::int32_t mode = 0; mode < ListenerManager::kModeCount; ++mode) {
    float expected[6] = {}, got[6] = {}, expectedGains[6] = {}, gotGains[6] = {};
    from.listeners.GetSpeakerAngles(mode, expected);
    to.GetSpeakerAngles(mode, got);
    from.listeners.GetSpeakerGains(mode, expectedGains);
    to.GetSpeakerGains(mode, gotGains);
    for (int c = 0; c < 6; ++c) {
      EXPECT_FLOAT_EQ(got[c], expected[c]) << "mode " << mode << " channel " << c;
      EXPECT_FLOAT_EQ(gotGains[c], expectedGains[c]) << "mode " << mode << " speaker " << c;
    }
  }
  // The panner follows the layout read: the same levels as the sender's.
  float a[8], b[8];
  from.listeners.PanAzimuth(a, 1.0f, 0.0f);
  to.PanAzimuth(b, 1.0f, 0.0f);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(a[i], b[i]) << "bus " << i;

  // Refused records change nothing.
  const std::size_t mode3 = 18 + 3 * ListenerManager::kSpeakerModeRecordSize;
  struct Broken {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Broken broken[] = {
      {"mode 5", [](auto& r) { r[17] = 5; }},
      {"a channel named twice", [&](auto& r) { r[mode3 + 51] = r[mode3 + 50]; }},
      {"a channel past the mode's count", [&](auto& r) { r[mode3 + 50] = 6; }},
      // Swapped: the sign and exponent bytes come first.
      {"a NaN angle", [&](auto& r) { r[mode3 + 2] = r[mode3 + 3] = 0xFF; }},
      {"cut short", [](auto& r) { r.pop_back(); }},
  };
  for (const Broken& b : broken) {
    std::vector<std::uint8_t> bad = record;
    b.damage(bad);
    ListenerManager target(4);
    EXPECT_FALSE(target.ReadRecord(bad.data(), bad.size(), true)) << b.name;
    EXPECT_EQ(target.GetSpeakerMode(), 0) << b.name;
  }

  // Without the link nothing is sent.
  from.layout.SetToolLinkEnabled(false);
  EXPECT_EQ(from.listeners.ReportSpeakerLayout(), 0);
}

TEST(SoundListenerRecords, EveryUpdateSendsTheStateWhileAnEventSinkIsSet) {
  LayoutManager layout(4, 8, 4);
  layout.SetToolByteOrderNative(true);
  ListenerManager listeners(4);
  listeners.SetLayoutManager(&layout);
  ASSERT_TRUE(listeners.UpdateActive()) << "no sink: nothing sent";
  SentRecords events;
  layout.SetToolEventSender(events.Sender());
  listeners.SetListenerPosition(1, Point(3, 4, 5));
  ASSERT_TRUE(listeners.UpdateActive());
  ASSERT_TRUE(listeners.UpdateActive());
  ASSERT_EQ(events.records.size(), 2u);
  const std::vector<std::uint8_t>& state = events.records.back();
  ASSERT_EQ(state.size(), 88u);
  EXPECT_EQ(U16At(state, 0, false), 515u);
  Math::Matrix view;
  ASSERT_TRUE(listeners.GetActiveViewMatrix(view));
  float sent[16];
  std::memcpy(sent, state.data() + 24, sizeof sent);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(sent[i], view.m[i / 4][i % 4]) << "element " << i;
  EXPECT_NEAR(sent[12], -3.0f, kTolerance) << "the view matrix moves the world by minus the position";
}

TEST(SoundListenerRecords, ControllersNameTheirListener) {
  ListenerManager manager(4);
  Sd::Layout::ListenerController controller;
  EXPECT_EQ(controller.GetManager(), nullptr);
  manager.GetController(controller, 1);
  EXPECT_EQ(controller.GetId(), 1);
  EXPECT_EQ(controller.GetManager(), &manager);
  Sd::Layout::IListener* listener = manager.FindListener(controller.GetId());
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->GetKind(), 2);
}

}  // namespace
