// Environment sounds fading with the requests of their clips, the change
// timer of the draw environment under the camera, and the reverb levels of
// the sky's table, all against time.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundManager.h"
#include "Application/Scene/Actor/Map/Environment/SdEnvironmentSound.h"
#include "tools/LayoutData/SkyReverbTableWriter.h"

namespace Application::Scene::Actor::Map::Environment {
namespace {

using YORB::Ulka::Engine::Common::FrameTicks;

// One frame unit of 1/30 s.
constexpr FrameTicks kOneFrame(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);

struct ControllerLog {
  std::vector<float> volumes;
  bool stopped = false;
};

class FakeController : public IEnvSoundController {
 public:
  explicit FakeController(ControllerLog& log) : log_(log) {}
  void SetVolume(float level, std::int32_t fade) override {
    EXPECT_EQ(fade, 0);
    log_.volumes.push_back(level);
  }
  void Stop(std::int32_t) override { log_.stopped = true; }

 private:
  ControllerLog& log_;
};

class FakeSoundSystem : public IEnvSoundSystem {
 public:
  std::unique_ptr<IEnvSoundController> PlayLoop(std::uint32_t bank) override {
    banks.push_back(bank);
    logs.push_back(std::make_unique<ControllerLog>());
    return std::make_unique<FakeController>(*logs.back());
  }
  void SetReverbLevel(std::int32_t reverb, float level, std::int32_t) override {
    EXPECT_EQ(reverb, 0);
    reverbLevels.push_back(level);
  }
  std::vector<std::uint32_t> banks;
  std::vector<std::unique_ptr<ControllerLog>> logs;
  std::vector<float> reverbLevels;
};

class FakeSource : public IEnvSoundSource {
 public:
  std::uint32_t GetBankHandle() const override { return bank; }
  const char* GetName() const override { return name; }
  std::uint32_t bank = 77;
  const char* name = "wind_loop";
};

class FakeScene : public IEnvSoundScene {
 public:
  bool HasLayout() const override { return hasLayout; }
  Vector GetCameraPosition() const override { return Vector{1, 10, 2, 1}; }
  bool GetFocusPosition(Vector& out) const override {
    out = Vector{0, 0, 0, 1};
    return hasFocus;
  }
  bool CastDown(const Vector& start, const Vector& end, EnvironmentHit& hit) override {
    rays.push_back({start, end});
    if (!hitCamera && rays.size() % 2 == 1) return false;
    hit = next;
    return hitAnything;
  }
  const void* GetSky() const override { return sky; }
  bool GetSkyHeader(const void*, std::uint32_t& flags, const std::uint8_t*& data, std::size_t& size,
                    std::uint32_t& count, std::uint32_t& offset) const override {
    flags = skyFlags;
    data = image.data();
    size = image.size();
    count = tableCount;
    offset = tableOffset;
    return true;
  }

  bool hasLayout = true;
  bool hasFocus = false;
  bool hitCamera = true;
  bool hitAnything = true;
  EnvironmentHit next;
  std::vector<std::pair<Vector, Vector>> rays;
  const void* sky = nullptr;
  std::uint32_t skyFlags = kSkyReverbFlag;
  std::vector<std::uint8_t> image;
  std::uint32_t tableCount = 0;
  std::uint32_t tableOffset = 0;
};

// An image with the given entries at offset 0 and their names after them.
void WriteReverbTable(FakeScene& scene,
                      const std::vector<std::tuple<std::string, float, std::uint8_t>>& entries) {
  scene.image.assign(entries.size() * kSkyReverbEntrySize, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto nameOffset = static_cast<std::uint32_t>(scene.image.size());
    const std::string& name = std::get<0>(entries[i]);
    scene.image.insert(scene.image.end(), name.begin(), name.end());
    scene.image.push_back(0);
    std::uint8_t* entry = scene.image.data() + i * kSkyReverbEntrySize;
    std::memcpy(entry, &nameOffset, 4);
    const float level = std::get<1>(entries[i]);
    std::memcpy(entry + 4, &level, 4);
    entry[8] = std::get<2>(entries[i]);
  }
  scene.tableCount = static_cast<std::uint32_t>(entries.size());
  scene.tableOffset = 0;
}

TEST(EnvironmentSoundTest, RequestedSoundsReachFullVolumeInThreeSecondsOrOneAfterAChange) {
  struct Case {
    const char* name;
    bool changeFirst;
    int framesToFull;
  };
  // The first requested frame starts the loop at 0; each later one raises it.
  const Case cases[] = {{"steady", false, 1 + 90}, {"just after a change", true, 1 + 30}};
  for (const Case& c : cases) {
    FakeScene scene;
    FakeSoundSystem sound;
    FakeSource source;
    EnvironmentSoundManager manager(0, scene, sound);
    int emitter = 0;
    manager.AddSound(&emitter, source);
    scene.next.drawEnvironmentName = c.changeFirst ? "dwev_0_a" : "";
    int frames = 0;
    while (frames < 200) {
      manager.RequestSound(&emitter, true);
      manager.Update(kOneFrame);
      ++frames;
      if (manager.FindSound(&emitter)->GetLevel() >= 1.0f) break;
    }
    EXPECT_NEAR(frames, c.framesToFull, 1) << c.name;
    ASSERT_EQ(sound.banks.size(), 1u) << c.name;
    EXPECT_EQ(sound.logs[0]->volumes.front(), 0.0f) << c.name;
  }
}

TEST(EnvironmentSoundTest, UnrequestedSoundsFadeOutAndStopThenStartAgain) {
  FakeScene scene;
  FakeSoundSystem sound;
  FakeSource source;
  source.bank = 0;
  EnvironmentSoundManager manager(0, scene, sound);
  int emitter = 0;
  manager.AddSound(&emitter, source);
  manager.RequestSound(&emitter, true);
  manager.Update(kOneFrame);
  EXPECT_TRUE(sound.banks.empty());  // no bank yet: tried again next time
  source.bank = 5;
  for (int i = 0; i < 46; ++i) {
    manager.RequestSound(&emitter, true);
    manager.RequestSound(&emitter, false);  // a zero request leaves it set
    manager.Update(kOneFrame);
  }
  EXPECT_NEAR(manager.FindSound(&emitter)->GetLevel(), 0.5f, 1e-4);
  int frames = 0;
  while (manager.FindSound(&emitter)->IsPlaying() && frames < 200) {
    manager.Update(kOneFrame);
    ++frames;
  }
  EXPECT_NEAR(frames, 46, 1);
  EXPECT_TRUE(sound.logs[0]->stopped);
  EXPECT_NE(manager.DescribeState().find("EnvSnd[wind_loop] Off \n"), std::string::npos);
  manager.RequestSound(&emitter, true);
  manager.Update(kOneFrame);
  EXPECT_EQ(sound.banks.size(), 2u);
}

// What the state report reads: the sounds playing, the highest of their
// levels, a sound found by its emitter's name, and whether the last update
// found it asked for (the request it cleared).
TEST(EnvironmentSoundTest, PlayingSoundsTheirHighestLevelAndTheLastRequestAreKnown) {
  FakeScene scene;
  FakeSoundSystem sound;
  FakeSource wind;
  FakeSource stream;
  stream.name = "stream_loop";
  EnvironmentSoundManager manager(0, scene, sound);
  int windKey = 0;
  int streamKey = 0;
  manager.AddSound(&windKey, wind);
  manager.AddSound(&streamKey, stream);
  EXPECT_EQ(manager.FindSoundByName("stream_loop"), manager.FindSound(&streamKey));
  EXPECT_EQ(manager.FindSoundByName("rain_loop"), nullptr);
  EXPECT_EQ(manager.CountPlaying(), 0u);
  EXPECT_EQ(manager.GetHighestLevel(), 0.0f);
  // The wind asked for 32 frames (started, then 31 steps of 1/90), the
  // stream for 11 of them before the last (started, 10 steps up), then one
  // step down.
  for (int frame = 0; frame < 32; ++frame) {
    manager.RequestSound(&windKey, true);
    if (frame >= 20 && frame < 31) manager.RequestSound(&streamKey, true);
    manager.Update(kOneFrame);
  }
  const EnvironmentSound* windSound = manager.FindSound(&windKey);
  const EnvironmentSound* streamSound = manager.FindSound(&streamKey);
  EXPECT_TRUE(windSound->WasRequestedAtLastUpdate());
  EXPECT_FALSE(windSound->IsRequested()) << "the update cleared the request";
  EXPECT_FALSE(streamSound->WasRequestedAtLastUpdate());
  EXPECT_EQ(manager.CountPlaying(), 2u) << "the stream is fading out";
  EXPECT_NEAR(windSound->GetLevel(), 31.0 / 90.0, 1e-4);
  EXPECT_NEAR(streamSound->GetLevel(), 9.0 / 90.0, 1e-4);
  EXPECT_NEAR(manager.GetHighestLevel(), 31.0 / 90.0, 1e-4);
  for (int frame = 0; frame < 200 && manager.CountPlaying() > 0; ++frame) manager.Update(kOneFrame);
  EXPECT_EQ(manager.CountPlaying(), 0u);
  EXPECT_EQ(manager.GetHighestLevel(), 0.0f) << "only playing sounds count";
}

TEST(EnvironmentSoundTest, ChangeTimerAndRays) {
  FakeScene scene;
  FakeSoundSystem sound;
  EnvironmentSoundManager manager(0, scene, sound);
  scene.next.drawEnvironmentName = "dwev_0_a";
  scene.next.layoutName = "field01";
  scene.next.hasAttribute = true;
  scene.next.zoneBit = 1;
  manager.Update(kOneFrame);
  ASSERT_EQ(scene.rays.size(), 1u);
  EXPECT_EQ(scene.rays[0].first.y, 11.0f);
  EXPECT_EQ(scene.rays[0].second.y, -20.0f);
  EXPECT_EQ(manager.GetEnvironmentName(), "dwev_0_a");
  EXPECT_EQ(manager.GetSurfaceName(), "field01");
  EXPECT_EQ(manager.GetAreaId(), 1);
  EXPECT_TRUE(manager.IsRecentlyChanged());
  int frames = 0;
  while (manager.IsRecentlyChanged() && frames < 200) {
    manager.Update(kOneFrame);
    ++frames;
  }
  // Just over two seconds.
  EXPECT_NEAR(frames, 61, 1);
  // No hit under the camera: the focus actor is tried; no hit at all keeps
  // the environment.
  scene.hitCamera = false;
  scene.hasFocus = true;
  scene.rays.clear();
  manager.Update(kOneFrame);
  EXPECT_EQ(scene.rays.size(), 2u);
  scene.hitAnything = false;
  manager.Update(kOneFrame);
  EXPECT_EQ(manager.GetEnvironmentName(), "dwev_0_a");
  scene.hasLayout = false;
  const auto before = sound.reverbLevels.size();
  manager.Update(kOneFrame);
  EXPECT_EQ(sound.reverbLevels.size(), before);
}

TEST(EnvironmentSoundTest, ReverbLevelsAgainstTime) {
  FakeScene scene;
  FakeSoundSystem sound;
  EnvironmentSoundManager manager(0, scene, sound);
  int sky = 0;
  scene.sky = &sky;
  WriteReverbTable(scene, {{"dwev_1_hall", 0.9f, 0}, {"dwev_1_hall", 0.3f, 0}, {"dwev_1_hall", 0.5f, 1}});
  scene.next.drawEnvironmentName = "dwev_1_hall";
  scene.next.hasAttribute = true;
  scene.next.zoneBit = 0;
  struct Point {
    int frames;  // total
    double level;
  };
  // Both zone-0 entries rise over three seconds; the zone-1 entry stays off.
  const Point points[] = {{45, (0.9 + 0.3) * 0.5}, {90, 1.2}, {120, 1.2}};
  int done = 0;
  for (const Point& p : points) {
    for (; done < p.frames; ++done) manager.Update(kOneFrame);
    EXPECT_NEAR(manager.GetReverbLevel(), p.level, 1e-3) << p.frames;
    EXPECT_NEAR(sound.reverbLevels.back(), p.level, 1e-3) << p.frames;
  }
  ASSERT_EQ(manager.GetReverbEntries().size(), 3u);
  EXPECT_EQ(manager.GetReverbEntries()[2].GetCurrent(), 0.0f);
  // Leaving the environment takes them down over three seconds.
  scene.next.drawEnvironmentName = "dwev_0_out";
  for (int i = 0; i < 45; ++i) manager.Update(kOneFrame);
  EXPECT_NEAR(manager.GetReverbLevel(), 0.6, 1e-3);
  EXPECT_NE(manager.DescribeState().find("CurrentReverbLevel= 0.60\n"), std::string::npos);
}

TEST(EnvironmentSoundTest, ReverbTableIsReadWithinItsImage) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
    std::uint32_t count;
    std::uint32_t offset;
    std::size_t entries;
  };
  std::vector<std::uint8_t> good(12, 0);
  const std::uint32_t nameAt = 12;
  std::memcpy(good.data(), &nameAt, 4);
  good.insert(good.end(), {'a', 'b', 0});
  std::vector<std::uint8_t> unterminated = good;
  unterminated.pop_back();
  std::vector<std::uint8_t> nameOutside = good;
  const std::uint32_t far = 1000;
  std::memcpy(nameOutside.data(), &far, 4);
  const Case cases[] = {
      {"one good entry", good, 1, 0, 1},
      {"count beyond the image", good, 5, 0, 1},
      {"table offset beyond the image", good, 1, 100, 0},
      {"unterminated name", unterminated, 1, 0, 0},
      {"name outside the image", nameOutside, 1, 0, 0},
      {"huge count and offset", good, 0xFFFFFFFFu, 0xFFFFFFF0u, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSkyReverbTable(c.image, c.count, c.offset).size(), c.entries) << c.name;
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment

namespace Application::Scene::Actor::Map::Environment {
namespace {

TEST(EnvironmentSoundTest, WrittenReverbTablesReadBack) {
  std::vector<std::uint8_t> image(40, 0xEE);  // whatever the header holds before it
  const std::vector<Tools::LayoutData::SkyReverbEntry> entries = {
      {"dwev_1_hall", 0.9f, 0}, {"dwev_1_cave", 0.25f, 1}, {"dwev_0_field", 0.0f, 0}};
  const std::uint32_t offset = Tools::LayoutData::AppendSkyReverbTable(image, entries);
  const auto table = ReadSkyReverbTable(image, static_cast<std::uint32_t>(entries.size()), offset);
  ASSERT_EQ(table.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(table[i].GetName(), entries[i].drawEnvironment);
    EXPECT_EQ(table[i].GetTarget(), entries[i].level);
    EXPECT_EQ(table[i].GetZoneBit(), entries[i].zoneBit);
  }
}

TEST(EnvironmentSoundTest, WithoutASoundDriverNoLoopStartsAndTheReverbIsLeft) {
  SdEnvSoundSystem sound;
  EXPECT_EQ(sound.PlayLoop(1), nullptr);
  sound.SetReverbLevel(0, 0.5f, 0);
  FakeScene scene;
  FakeSource source;
  EnvironmentSoundManager manager(0, scene, sound);
  int emitter = 0;
  manager.AddSound(&emitter, source);
  manager.RequestSound(&emitter, true);
  manager.Update(kOneFrame);
  EXPECT_FALSE(manager.FindSound(&emitter)->IsPlaying());
}

// A controller lives in the layout system's sound memory and goes back to
// it when deleted through the interface.
TEST(EnvironmentSoundTest, ControllersComeFromTheLayoutSoundMemory) {
  std::unique_ptr<IEnvSoundController> controller(new SdEnvSoundController(0));
  ASSERT_NE(controller, nullptr);
  controller->Stop(0);
  controller.reset();
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
