// A weather layout's time line driven through a day: the schedule's timer
// stands still (rate 0) and every clip's local frame is set to (int)(length
// x fraction of the day), as the weather layout does when it applies a time
// of day. The sky-set buffers (240-byte extended of the system actor,
// 388-byte basic written to the renderer), the ex-alpha value and the
// material components are compared with an independent double-precision
// sampling of the same straight curves at each fraction. Also the exchange
// of a light in a draw environment by name.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "LayoutClipFixture.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace Application::Scene::Cut::Clip::WeatherDayDriveTest {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using namespace Application::Scene::Cut::Clip::LayoutClipFixture;
using namespace Application::Scene::Cut::Clip::LayoutClipDoubles;
namespace Kind = AppClip::LayoutKind;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

constexpr std::int32_t kDayFrames = 240;  // the time line's length in frames
constexpr std::int32_t kLength = kDayFrames * kFrameTicks;

// Every channel is a straight line over the day: value(t) = a + (b - a) t / kDayFrames.
struct Line {
  float a;
  float b;
  double At(double t) const { return a + (b - a) * t / kDayFrames; }
};
Line LineOf(const std::string& group, const std::string& channel) {
  // Distinct, deterministic lines per (group, channel).
  std::uint32_t h = 2166136261u;
  for (char c : group + "/" + channel) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return {static_cast<float>(h % 97) / 10.0f, static_cast<float>((h / 97) % 89) / 10.0f};
}
Files::CurveTrack Group(const std::string& name, std::initializer_list<const char*> channels) {
  Files::CurveTrack track{name, {}};
  for (const char* channel : channels) {
    const Line line = LineOf(name, channel);
    track.curves.push_back(Files::LinearCurve(channel, {{0, line.a}, {kDayFrames, line.b}}));
  }
  return track;
}
double At(const std::string& group, const std::string& channel, double t) {
  return LineOf(group, channel).At(t);
}

Bytes DayCurves() {
  const auto all = {"tx", "ty", "tz", "sx", "sy", "sz", "rx"};
  std::vector<Files::CurveTrack> tracks = {Group("Root", {"tx"}), Group("Ambient", all),
                                           Group("Diffuse", all), Group("Alpha", {"tx", "ty", "tz"}),
                                           Group("Attr", {"tx", "ty", "tz", "sx"})};
  for (int key = 0; key < 3; ++key) {
    tracks.push_back(Group("Virtical_Key" + std::to_string(key), all));
    tracks.push_back(Group("Virtical_Key" + std::to_string(key) + "_Color", all));
  }
  for (const char* prefix : {"MainLight", "SubLight"})
    for (int key = 0; key < 2; ++key)
      tracks.push_back(Group(prefix + std::string("_Key") + std::to_string(key), all));
  for (const char* prefix : {"Vertical", "Light"}) {
    tracks.push_back(Group(prefix, all));
    for (int key = 0; key < 8; ++key)
      tracks.push_back(Group(prefix + std::string("_Key") + std::to_string(key), all));
  }
  return Files::CurveData(tracks);
}

// The extended set a clip computes at t, in double precision.
std::vector<double> ExtendedAt(double t) {
  std::vector<double> out(AppClip::kExtendedSkyFloats, 0.0);
  const auto product = [t](const std::string& g, int i) {
    const char* tr[3] = {"tx", "ty", "tz"};
    const char* sc[3] = {"sx", "sy", "sz"};
    return At(g, tr[i], t) * At(g, sc[i], t);
  };
  for (int i = 0; i < 3; ++i) {
    out[i] = product("Ambient", i);
    out[4 + i] = product("Diffuse", i);
  }
  const char* tr[3] = {"tx", "ty", "tz"};
  const char* sc[3] = {"sx", "sy", "sz"};
  for (int key = 0; key < 3; ++key) {
    const std::string g = "Virtical_Key" + std::to_string(key);
    double* entry = out.data() + 8 + key * 12;
    for (int i = 0; i < 3; ++i) {
      entry[i] = product(g + "_Color", i);
      entry[4 + i] = At(g, tr[i], t);
      entry[8 + i] = At(g, sc[i], t);
    }
    entry[3] = entry[7] = entry[11] = 1.0;
  }
  int slot = 44;
  for (const char* prefix : {"MainLight", "SubLight"})
    for (int key = 0; key < 2; ++key, slot += 4) {
      const std::string g = prefix + std::string("_Key") + std::to_string(key);
      for (int i = 0; i < 3; ++i) out[slot + i] = At(g, tr[i], t);
      out[slot + 3] = 1.0;
    }
  return out;
}

class DayDrive : public LayoutClips {
 protected:
  Log log;
  InstanceDouble parts{"parts", Kind::kBGParts, log};
  BGPropertyDouble model{Kind::kBGParts};

  void SetUp() override {
    LayoutClips::SetUp();
    parts.property = &model;
    model.model.materials.push_back(std::make_unique<MaterialDouble>(std::vector<std::string>{"Sky"}));
  }

  // One time line with the system actor's extended sky, the basic sky, the
  // ex-alpha value and a material clip on the background instance.
  Files::CutFileWriter DayLine() {
    Files::CutFileWriter writer = Cut("LayTalmereCelestialSphereExClip", {}, kSystemActor, kLength);
    writer.dataResources = {DayCurves()};
    const auto resource = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    Files::EnvironmentClipSpec spec{resource, kLength, "sky", 0};
    writer.blocks[0].clips[0].record =
        Files::EnvironmentRecord(Files::EnvironmentRecordKind::kCelestialSphereEx, spec);
    writer.clipClasses.push_back({"LayTalmereCelestialSphereClip", 0});
    writer.clipClasses.push_back({"LayTalmereExAlphaClip", 0});
    writer.clipClasses.push_back({"LayTalmereMaterial2Clip", 0});
    CutDataFiles::Clip basic = writer.blocks[0].clips[0];
    basic.clipClass = 1;
    basic.actor = kCommonActor;
    basic.record = Files::EnvironmentRecord(Files::EnvironmentRecordKind::kCelestialSphere, spec);
    CutDataFiles::Clip alpha = basic;
    alpha.clipClass = 2;
    alpha.record = Files::EnvironmentRecord(Files::EnvironmentRecordKind::kExAlpha, spec);
    CutDataFiles::Clip material = basic;
    material.clipClass = 3;
    material.actor = kMemberActor;
    material.record.clear();
    Files::AppendZeros(material.record, 4);
    Files::AppendU32(material.record, static_cast<std::uint32_t>(resource));
    Files::AppendU32(material.record, static_cast<std::uint32_t>(kLength));
    Files::AppendZeros(material.record, 12 + 64);
    Bytes base(64, 0);
    std::memcpy(base.data(), "Sky", 3);
    material.record.insert(material.record.end(), base.begin(), base.end());
    writer.blocks[0].clips.push_back(basic);
    writer.blocks[0].clips.push_back(alpha);
    writer.blocks[0].clips.push_back(material);
    return writer;
  }

  // Applies a time of day: every clip's local frame from the fraction, then one pass.
  void Apply(double fraction) {
    for (int i = 0; i < 4; ++i) GetClip(i)->SetLocalTime(static_cast<std::int32_t>(kLength * fraction));
    Frame();
  }
};

TEST_F(DayDrive, TheTimeLineFollowsTheFractionOfTheDay) {
  StartBound(DayLine(), &parts);
  Frame();                             // entry
  GetScheduler()->SetTimerRate(0.0f);  // the weather's clock, not the schedule's, moves the clips
  for (float& value : World().basic) value = -5.0f;
  auto* extended = dynamic_cast<AppClip::TalmereCelestialSphereExClip*>(GetClip(0));
  auto* alpha = dynamic_cast<AppClip::TalmereExAlphaClip*>(GetClip(2));
  ASSERT_NE(extended, nullptr);
  ASSERT_NE(alpha, nullptr);
  for (double fraction : {0.0, 0.25, 0.5, 0.8125, 0.99}) {
    SCOPED_TRACE(fraction);
    Apply(fraction);
    // The clips sample at the local frame they were set to plus the pass's step.
    const std::int32_t set = static_cast<std::int32_t>(kLength * fraction);
    const std::int32_t step = GetScheduler()->GetTimer().GetStep();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(GetClip(i)->GetLocalTime(), set + step);
    const double t = static_cast<double>(set + step) / kFrameTicks;
    // Extended set: computed only, the renderer's set untouched.
    const std::vector<double> expected = ExtendedAt(t);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i == 3 || i == 7) continue;  // not written by the clip
      EXPECT_NEAR(extended->GetBuffer()[i], expected[i], 1e-4 * std::max(1.0, std::fabs(expected[i]))) << i;
    }
    for (float value : World().extended) ASSERT_EQ(value, 0.0f);
    // Basic set: written to the renderer.
    const float* basic = World().basic;
    const char* tr[3] = {"tx", "ty", "tz"};
    const char* sc[3] = {"sx", "sy", "sz"};
    int r = 0;
    for (const char* prefix : {"Vertical", "Light"}) {
      const float* record = basic + r++ * 48;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(record[i], At(prefix, tr[i], t), 1e-4);
        EXPECT_NEAR(record[4 + i], At(prefix, sc[i], t), 1e-4);
      }
      EXPECT_EQ(record[3], -5.0f);
      EXPECT_EQ(record[7], -5.0f);
      for (int key = 0; key < 8; ++key) {
        const std::string g = prefix + std::string("_Key") + std::to_string(key);
        EXPECT_NEAR(record[8 + key * 4], At(g, "tx", t), 1e-4);
        EXPECT_NEAR(record[8 + key * 4 + 2], At(g, "tz", t), 1e-4);
        EXPECT_NEAR(record[40 + key], At(g, "rx", t), 1e-4);
      }
    }
    EXPECT_NEAR(basic[96], At("Root", "tx", t), 1e-4);
    // Ex alpha and the material's components.
    EXPECT_NEAR(alpha->GetValue().x, At("Alpha", "tx", t), 1e-4);
    EXPECT_NEAR(alpha->GetValue().z, At("Alpha", "tz", t), 1e-4);
    EXPECT_EQ(alpha->GetValue().w, 1.0f);
    const auto& sky = model.model.materials[0]->parameters["Sky"];
    EXPECT_NEAR(sky[0], At("Attr", "tx", t), 1e-4);
    EXPECT_NEAR(sky[3], At("Attr", "sx", t), 1e-4);
  }
}

// Draw environments ----------------------------------------------------------------------

TEST(ReplaceDrawEnvLight, EveryLightOfTheNameIsExchangedInOrder) {
  Renderer::LightNode a, b, oldSun, other, newSun;
  a.SetName("a");
  b.SetName("b");
  oldSun.SetName("sun");
  other.SetName("moon");
  newSun.SetName("sun");
  Renderer::DrawEnv environment(false);
  Renderer::LightSet set;
  environment.SetLightSet(&set);
  Renderer::LightEnv& lights = *environment.GetLightEnv();
  lights.AddLight(0, &a);
  lights.AddLight(0, &oldSun);
  lights.AddLight(0, &b);
  lights.AddLight(3, &other);
  lights.AddLight(5, &oldSun);
  set.AddLight(&oldSun, false);
  set.AddLight(&a, false);
  AppClip::ReplaceDrawEnvLight(environment, &newSun);
  ASSERT_EQ(lights.GetLightCount(0), 3u);
  EXPECT_EQ(lights.GetLight(0, 0), &a);
  EXPECT_EQ(lights.GetLight(0, 1), &newSun);
  EXPECT_EQ(lights.GetLight(0, 2), &b);
  ASSERT_EQ(lights.GetLightCount(3), 1u);
  EXPECT_EQ(lights.GetLight(3, 0), &other);
  ASSERT_EQ(lights.GetLightCount(5), 1u);
  EXPECT_EQ(lights.GetLight(5, 0), &newSun);
  ASSERT_EQ(set.GetLightCount(), 2u);
  EXPECT_EQ(set.GetLight(0), &newSun);
  EXPECT_EQ(set.GetLight(1), &a);
  // A light whose name matches nothing leaves everything as it was.
  Renderer::LightNode stranger;
  stranger.SetName("star");
  AppClip::ReplaceDrawEnvLight(environment, &stranger);
  EXPECT_EQ(lights.GetLight(0, 1), &newSun);
  EXPECT_EQ(set.GetLight(1), &a);
}

}  // namespace Application::Scene::Cut::Clip::WeatherDayDriveTest
