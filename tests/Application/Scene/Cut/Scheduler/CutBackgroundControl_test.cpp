// The cut background control against a recording map and weather: what the
// map gets back when the cut ends, focus by value, character and position,
// load slots that cancel what they held, and map-object requests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Scheduler/CutBackgroundControl.h"

namespace {

namespace App = Application::Scene::Cut::Scheduler;
using App::CutBackgroundControl;
using App::MapCommand;
using App::WeatherClock;
using Vector = YORB::Ulka::Engine::Math::Vector;

class FakeWeather : public App::IWeatherManagerSeam {
 public:
  WeatherClock GetClock() const override { return clock; }
  void SetClock(const WeatherClock& c) override { clock = c; }
  std::uint8_t GetFlag() const override { return flag; }
  void SetFlag(std::uint8_t f) override { flag = f; }
  void SetHold(std::int32_t h) override { hold = h; }
  WeatherClock clock{1000, 7, 0};
  std::uint8_t flag = 1;
  std::int32_t hold = 0;
};

class FakeMap : public App::IMapLayoutActorSeam {
 public:
  MapCommand GetMapCommand() const override { return command; }
  void RunMapCommand(const MapCommand& c, Application::Scene::Interfaces::MapLoadMode mode) override {
    command = c;
    calls.push_back("run " + std::to_string(c.command) + " mode " +
                    std::to_string(static_cast<std::int32_t>(mode)));
  }
  void EndMapCommand(std::int32_t c, bool release) override {
    calls.push_back("end " + std::to_string(c) + (release ? " release" : ""));
  }
  void SetMapValue(std::int32_t value) override { calls.push_back("value " + std::to_string(value)); }
  App::IWeatherManagerSeam* GetWeatherManager() override { return hasWeather ? &weather : nullptr; }
  bool FocusOn(const char* name, float) override {
    calls.push_back(std::string("focus ") + name);
    return true;
  }
  bool SetFocusOption(bool option) override { return option; }
  std::int32_t RequestLoad(const char* name, const Vector&, float) override {
    calls.push_back(std::string("load ") + name);
    return nextLoad++;
  }
  void CancelLoad(std::int32_t id) override { calls.push_back("cancel " + std::to_string(id)); }
  std::int32_t ShowHideObjects(const char* name, std::int32_t kind, const char*, bool byValue, std::int32_t,
                               std::int32_t, App::MapObjectList& objects) override {
    calls.push_back(std::string("show ") + name + " kind " + std::to_string(kind) +
                    (byValue ? " by value" : ""));
    objects.push_back(this);
    return 0;
  }
  std::int32_t PlayObjectAction(const char* name, const char* action, bool, std::int32_t, std::int32_t kind,
                                App::MapObjectList&) override {
    calls.push_back(std::string("act ") + name + " " + action + " " + std::to_string(kind));
    return kNothingMatched;
  }
  MapCommand command{5, 77};
  FakeWeather weather;
  bool hasWeather = true;
  std::int32_t nextLoad = 10;
  std::vector<std::string> calls;
};

class FakeCharacter : public App::IFocusCharacterSeam {
 public:
  std::int32_t FindBone(const char* name) const override {
    return hasBone && std::string(name) == CutBackgroundControl::kFocusBone ? 4 : -1;
  }
  bool GetBoneWorldPosition(std::int32_t, Vector& out) const override {
    out = bone;
    return true;
  }
  Vector GetPosition() const override { return position; }
  bool hasBone = true;
  Vector bone{1.0f, 2.0f, 3.0f, 1.0f};
  Vector position{9.0f, 0.0f, 9.0f, 1.0f};
};

TEST(CutBackgroundControl, TheMapGetsItsCommandClockAndFlagsBackWhenTheCutEnds) {
  FakeMap map;
  bool drawSetting = true;
  CutBackgroundControl control(&drawSetting);
  control.Begin(&map);
  EXPECT_EQ(map.weather.hold, 1) << "the weather waits while the cut runs";
  control.SetMapCommand({40, 3}, 12);
  map.weather.clock = {5000, 1, 0};
  map.weather.flag = 0;
  drawSetting = false;
  control.End();
  EXPECT_EQ(map.weather.clock, (WeatherClock{1000, 7, 0}));
  EXPECT_EQ(map.weather.flag, 1);
  EXPECT_EQ(map.weather.hold, 0);
  EXPECT_TRUE(drawSetting);
  EXPECT_EQ(map.command.command, 5);
  EXPECT_EQ(map.command.parameter, 77);
  EXPECT_EQ(map.calls, (std::vector<std::string>{"value 12", "run 40 mode 2", "run 5 mode 0"}));
  EXPECT_EQ(control.GetMap(), nullptr);
  EXPECT_FALSE(control.GetCutCommand().IsSet());
}

TEST(CutBackgroundControl, WithoutASavedCommandTheCutsCommandEndsAndTheWeatherRunsOn) {
  FakeMap map;
  map.command = {};
  CutBackgroundControl control;
  control.Begin(&map);
  control.SetMapCommand({40, 3}, 0);
  map.weather.clock = {5000, 1, 0};
  control.End();
  EXPECT_EQ(map.calls.back(), "end 40 release");
  EXPECT_EQ(map.weather.clock, (WeatherClock{5000, 1, 0})) << "left as the cut made it";
  // A hold left at 1 would stop the weather clock for good after this cut.
  EXPECT_EQ(map.weather.hold, 0);
}

TEST(CutBackgroundControl, EndWithoutBeginAndAMapWithoutWeatherDoNoHarm) {
  CutBackgroundControl idle;
  idle.End();
  EXPECT_EQ(idle.GetMap(), nullptr);
  FakeMap map;
  map.hasWeather = false;
  CutBackgroundControl control;
  control.Begin(&map);
  control.End();
  EXPECT_EQ(map.calls, (std::vector<std::string>{"run 5 mode 0"}));
}

TEST(CutBackgroundControl, FocusNeedsTheCutsMapCommand) {
  FakeMap map;
  FakeCharacter character;
  CutBackgroundControl control;
  control.Begin(&map);
  EXPECT_FALSE(control.FocusOnValue("gate", 10.0f, 1, false, true));
  EXPECT_FALSE(control.FocusOnCharacter("gate", 10.0f, &character, false, true));
  EXPECT_FALSE(control.FocusOnPosition("gate", 10.0f, {1, 1, 1, 1}, true));
  EXPECT_EQ(control.GetFocusMode(), CutBackgroundControl::FocusMode::kNone);
  EXPECT_TRUE(map.calls.empty());
}

TEST(CutBackgroundControl, FocusByValuePicksOneOfTwoCandidatesOnceUnlessFollowing) {
  FakeMap map;
  CutBackgroundControl control;
  control.Begin(&map);
  control.SetMapCommand({40, 0}, 0);
  const Vector first{1, 0, 0, 1}, second{2, 0, 0, 1}, later{3, 0, 0, 1};
  EXPECT_TRUE(control.FocusOnValue("gate", 10.0f, 0, false, true));
  EXPECT_FALSE(control.IsFocusValid());
  control.PickFocus(first, second);
  EXPECT_EQ(control.GetFocusPosition().x, 2.0f) << "value 0 takes the second";
  control.PickFocus(later, later);
  EXPECT_EQ(control.GetFocusPosition().x, 2.0f) << "not following: picked once";
  control.FocusOnValue("gate", 10.0f, 1, true, true);
  control.PickFocus(first, second);
  EXPECT_EQ(control.GetFocusPosition().x, 1.0f);
  control.PickFocus(later, second);
  EXPECT_EQ(control.GetFocusPosition().x, 3.0f) << "following: every frame";
}

TEST(CutBackgroundControl, ACharacterFocusUsesTheBodyBoneOrThePositionAndFollows) {
  FakeMap map;
  FakeCharacter withBone;
  FakeCharacter noBone;
  noBone.hasBone = false;
  CutBackgroundControl control;
  control.Begin(&map);
  control.SetMapCommand({40, 0}, 0);
  control.FocusOnCharacter("gate", 5.0f, &withBone, false, true);
  EXPECT_EQ(control.GetBoneIndex(), 4);
  EXPECT_EQ(control.GetFocusPosition().y, 2.0f);
  control.FocusOnCharacter("gate", 5.0f, &noBone, true, true);
  EXPECT_EQ(control.GetBoneIndex(), -1);
  EXPECT_EQ(control.GetFocusPosition().x, 9.0f);
  noBone.position = {20.0f, 0.0f, 0.0f, 1.0f};
  control.Update();
  EXPECT_EQ(control.GetFocusPosition().x, 20.0f) << "the focus moves with the character";
  control.ForgetCharacter(&noBone);
  noBone.position = {30.0f, 0.0f, 0.0f, 1.0f};
  control.Update();
  EXPECT_EQ(control.GetFocusPosition().x, 20.0f) << "a character that went is not read again";
}

TEST(CutBackgroundControl, ALoadSlotCancelsTheRequestItHeldAndIgnoresBadSlots) {
  FakeMap map;
  CutBackgroundControl control;
  control.Begin(&map);
  const Vector offset{0, 0, 0, 1};
  control.LoadSlot("house", 3, 50.0f, offset);
  control.LoadSlot("tower", 3, 50.0f, offset);
  EXPECT_EQ(map.calls, (std::vector<std::string>{"load house", "cancel 10", "load tower"}));
  EXPECT_EQ(control.GetLoadSlot(3), 11);
  map.nextLoad = App::IMapLayoutActorSeam::kUnknownName;
  control.LoadSlot("nowhere", 5, 50.0f, offset);
  map.nextLoad = 20;
  control.LoadSlot("house", 5, 50.0f, offset);
  EXPECT_EQ(map.calls.back(), "load house");
  EXPECT_NE(map.calls[map.calls.size() - 2], "cancel -1") << "a failed request is not cancelled";
  const std::size_t before = map.calls.size();
  control.LoadSlot("house", 32, 50.0f, offset);
  control.LoadSlot("house", -1, 50.0f, offset);
  EXPECT_EQ(map.calls.size(), before);
  control.End();
  EXPECT_EQ(control.GetLoadSlot(3), CutBackgroundControl::kEmptySlot);
}

TEST(CutBackgroundControl, MapObjectRequestsGoToTheMapWithTheirKind) {
  FakeMap map;
  CutBackgroundControl control;
  EXPECT_EQ(control.ShowHideMapObject("tree", 18, "leaf", true, 1, 0),
            App::IMapLayoutActorSeam::kNameNotHeld);
  control.Begin(&map);
  EXPECT_EQ(control.ShowHideMapObject("tree", 18, "leaf", true, 1, 0), 0);
  EXPECT_EQ(control.PlayMapObjectAction("door", "open", false, 0, 2),
            App::IMapLayoutActorSeam::kNothingMatched);
  EXPECT_EQ(map.calls, (std::vector<std::string>{"show tree kind 18 by value", "act door open 2"}));
}

}  // namespace
