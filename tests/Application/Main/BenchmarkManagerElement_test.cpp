// The benchmark element: settings, the character it builds from the presets,
// the Start it sends once the character is ready, input forwarding and the
// actor's events.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Application/Main/BenchmarkManagerElement.h"
#include "Application/Main/CharacterPreset.h"
#include "tests/Application/TestFolder.h"

namespace ApplicationTest = Application::ApplicationTest;

namespace {

using Application::Main::BenchmarkCharacter;
using Application::Main::BenchmarkElementHost;
using Application::Main::BenchmarkKeyboardState;
using Application::Main::BenchmarkManagerElement;
using Application::Main::BenchmarkMouseState;
using Command = Application::Misc::BenchmarkManagerCommand;

class FakeCharacter : public BenchmarkCharacter {
 public:
  std::uint32_t GetAppearanceWord(int index) const override {
    auto it = words.find(index);
    return it != words.end() ? it->second : 0;
  }
  void SetAppearanceWord(int index, std::uint32_t value) override {
    words[index] = value;
    ++changes;
  }
  void SetStateValue(std::int32_t value) override { stateValue = value; }
  void SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    events.push_back(code);
    payloadSizes.push_back(size);
    (void)payload;
  }
  void Activate() override { ++activations; }
  bool IsReady() const override { return ready; }
  void ClearReady() override { ready = false; }

  std::map<int, std::uint32_t> words;
  int changes = 0;
  std::int32_t stateValue = -1;
  std::vector<std::int32_t> events;
  std::vector<std::uint32_t> payloadSizes;
  int activations = 0;
  bool ready = true;
};

struct Sent {
  std::uint32_t id;
  std::int32_t code;
  std::int32_t payload;
};

class FakeHost : public BenchmarkElementHost {
 public:
  bool CreateActor(std::uint32_t id, std::uint32_t kind) override {
    actors.emplace_back(id, kind);
    return true;
  }
  bool SendEvent(std::uint32_t id, std::int32_t code, const void* payload, std::uint32_t size) override {
    std::int32_t value = -1;
    if (size == 4) std::memcpy(&value, payload, 4);
    sent.push_back({id, code, value});
    return true;
  }
  void FadeScreen(float r, float g, float b, float a, std::int32_t frames) override {
    fades.push_back({r, g, b, a, static_cast<float>(frames)});
  }
  BenchmarkCharacter* CreateCharacterElement(std::uint32_t kind, std::uint32_t id) override {
    created.emplace_back(kind, id);
    return refuseCharacter ? nullptr : &character;
  }
  void SetActiveCharacter(std::uint32_t id) override { activeCharacter = id; }
  void PlayMusic(std::uint32_t id, float volume, std::int32_t fade) override {
    music.push_back("play " + std::to_string(id) + " " + std::to_string(volume) + " " + std::to_string(fade));
  }
  void StopMusic(std::int32_t fade) override { music.push_back("stop " + std::to_string(fade)); }
  void RequestExit() override { ++exits; }
  std::int32_t GetCharacterTextureResolution() override { return textureResolution; }

  int Count(std::int32_t code) const {
    int n = 0;
    for (const Sent& s : sent) n += s.code == code;
    return n;
  }

  FakeCharacter character;
  bool refuseCharacter = false;
  std::int32_t textureResolution = 1;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> actors;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> created;
  std::vector<Sent> sent;
  std::vector<std::vector<float>> fades;
  std::vector<std::string> music;
  std::uint32_t activeCharacter = 0;
  int exits = 0;
};

class BenchmarkElementTest : public ::testing::Test {
 protected:
  std::string Settings(const std::string& lines) {
    const auto file = folder_.Path() / "config.ini";
    ApplicationTest::TestFolder::Write(file, "[GORVA_BENCHMARK]\r\n" + lines);
    return file.string();
  }
  std::unique_ptr<BenchmarkManagerElement> Make(const std::string& lines, int random = 5) {
    return std::make_unique<BenchmarkManagerElement>(host_, Command::kElementId, Settings(lines),
                                                     [random] { return random; });
  }
  // Build, then the character reports ready and Start goes out.
  void Begin(BenchmarkManagerElement& element) {
    element.Update();
    host_.character.ready = true;
    element.Update();
  }

  ApplicationTest::TestFolder folder_;
  FakeHost host_;
  BenchmarkMouseState noMouse_;
  BenchmarkKeyboardState noKeys_;
};

TEST_F(BenchmarkElementTest, SettingsSelectThePresetAndTheLoopMode) {
  struct Case {
    const char* name;
    std::string lines;
    std::uint32_t preset;
    bool loop;
  };
  const std::vector<Case> cases = {
      {"no keys: preset 0, no loop", "", 0, false},
      {"preset 5", "CHARACTER=5\r\n", 5, false},
      {"8 is random", "CHARACTER=8\r\n", 8, false},
      {"9 is out of range", "CHARACTER=9\r\n", 0, false},
      {"-1 taken as unsigned", "CHARACTER=-1\r\n", 0, false},
      {"LOOP=1", "LOOP=1\r\n", 0, true},
      {"LOOP=2 is loop mode too", "LOOP=2\r\n", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto element = Make(c.lines);
    EXPECT_EQ(element->GetPreset(), c.preset);
    EXPECT_EQ(element->IsLoop(), c.loop);
  }
  // A missing file gives the defaults.
  BenchmarkManagerElement missing(host_, Command::kElementId, (folder_.Path() / "absent.ini").string());
  EXPECT_EQ(missing.GetPreset(), 0u);
  EXPECT_FALSE(missing.IsLoop());
}

TEST_F(BenchmarkElementTest, ConstructionBlacksTheScreenAndCreatesTheActor) {
  auto element = Make("");
  ASSERT_EQ(host_.fades.size(), 1u);
  EXPECT_EQ(host_.fades[0], (std::vector<float>{0, 0, 0, 1, 0}));
  ASSERT_EQ(host_.actors.size(), 1u);
  EXPECT_EQ(host_.actors[0].first, 0xC000000Au);
  EXPECT_EQ(host_.actors[0].second, 29u);
  EXPECT_TRUE(element->IsBuildPending());
  EXPECT_TRUE(host_.sent.empty());
}

TEST_F(BenchmarkElementTest, BuildWritesThePresetWords) {
  host_.character.words[1] = 0xAAAA;
  host_.character.words[28] = 0xF0 | 0x4;  // bit 2 set, bit 1 clear
  host_.textureResolution = 3;             // only bit 0 counts
  auto element = Make("CHARACTER=0\r\n");
  element->Update();
  ASSERT_EQ(host_.created.size(), 1u);
  EXPECT_EQ(host_.created[0], (std::pair<std::uint32_t, std::uint32_t>{8u, 111u}));
  const auto& w = host_.character.words;
  // Preset 0 by hand: word 2 = 58 | 78 << 10 | 66 << 20, and so on.
  EXPECT_EQ(w.at(0), 9u);
  EXPECT_EQ(w.at(2), 58u | (78u << 10) | (66u << 20));
  EXPECT_EQ(w.at(3), 9u | (3u << 8));
  EXPECT_EQ(w.at(4), 0u | (3u << 5) | (2u << 10));
  EXPECT_EQ(w.at(5), 13u);
  EXPECT_EQ(w.at(13), 0u | (0u << 5) | (1u << 10));
  EXPECT_EQ(w.at(15), 1u | (5u << 5) | (16u << 10));
  EXPECT_EQ(w.at(18), 0u | (0u << 5) | (180u << 10));
  EXPECT_EQ(w.at(1), 0xAAAAu) << "words 1 and 6 to 12 are left as they are";
  EXPECT_EQ(w.count(6), 0u);
  EXPECT_EQ(w.at(28), 0xF0u | 0x2u | 0x1u);
  EXPECT_EQ(host_.activeCharacter, 111u);
  EXPECT_EQ(host_.character.stateValue, 0);
  EXPECT_EQ(host_.character.events, (std::vector<std::int32_t>{55}));
  EXPECT_EQ(host_.character.payloadSizes, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(host_.character.activations, 1);
  EXPECT_FALSE(host_.character.ready);
}

TEST_F(BenchmarkElementTest, FieldsAreMaskedToTheirWidths) {
  Application::Main::CharacterPreset wide{};
  for (auto& v : wide.r) v = -1;
  const auto words = Application::Main::PackPreset(wide);
  EXPECT_EQ(words.word2, 0x3FFFFFFFu);
  EXPECT_EQ(words.word3, 0x3FFFu);
  EXPECT_EQ(words.word4, 0xFFFFFu);
  EXPECT_EQ(words.gear[5], 0xFFFFFu);
}

TEST_F(BenchmarkElementTest, StartWaitsForTheCharacterAndCarriesTheModes) {
  auto element = Make("CHARACTER=8\r\nLOOP=1\r\n", 13);
  element->Update();  // build
  EXPECT_EQ(element->GetBuiltPreset(), 13u & 7u);
  element->Update();
  element->Update();
  EXPECT_EQ(host_.Count(Command::kStart), 0);
  host_.character.ready = true;
  element->Update();
  ASSERT_EQ(host_.Count(Command::kStart), 1);
  EXPECT_EQ(host_.sent.back().payload, 3) << "loop and random preset";
  EXPECT_EQ(host_.sent.back().id, 0xC000000Au);
  element->Update();
  EXPECT_EQ(host_.Count(Command::kStart), 1);
}

TEST_F(BenchmarkElementTest, RestartRebuildsOnlyARandomCharacter) {
  auto fixed = Make("CHARACTER=2\r\n");
  Begin(*fixed);
  fixed->OnReceiveEvent(Command::kRestart, nullptr, 0);
  EXPECT_FALSE(fixed->IsStartSent());
  EXPECT_FALSE(fixed->IsBuildPending());
  fixed->Update();
  EXPECT_EQ(host_.Count(Command::kStart), 2) << "the character is still ready";

  FakeHost randomHost;
  int draws = 0;
  BenchmarkManagerElement random(randomHost, Command::kElementId, Settings("CHARACTER=8\r\n"),
                                 [&draws] { return draws++; });
  random.Update();
  randomHost.character.ready = true;
  random.Update();
  random.OnReceiveEvent(Command::kRestart, nullptr, 0);
  EXPECT_TRUE(random.IsBuildPending());
  random.Update();
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(randomHost.created.size(), 1u) << "the character element is made once";
  EXPECT_EQ(random.GetBuiltPreset(), 1u);
}

TEST_F(BenchmarkElementTest, InputBecomesAtMostOneEventPerTick) {
  auto element = Make("");
  std::uint32_t keys[256] = {};
  BenchmarkKeyboardState keyboard{1, keys, 256};
  element->ForwardBenchmarkInput(BenchmarkMouseState{1}, keyboard);
  EXPECT_TRUE(host_.sent.empty()) << "input before Start is ignored";
  Begin(*element);
  host_.sent.clear();

  struct Case {
    const char* name;
    bool escape;
    std::uint32_t keyPressed;
    std::uint32_t mouse;
    std::int32_t expected;  // -1: none
  };
  const std::vector<Case> cases = {
      {"escape and a key press: Abort only", true, 1, 1, Command::kAbort},
      {"a key went down", false, 1, 0, Command::kKeyPressed},
      {"key and click: the key", false, 1, 4, Command::kKeyPressed},
      {"left button", false, 0, 1, Command::kClicked},
      {"right button", false, 0, 4, Command::kClicked},
      {"middle button is no click", false, 0, 2, -1},
      {"key-pressed word 2 is not a press", false, 2, 0, -1},
      {"nothing", false, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.sent.clear();
    keys[27] = c.escape ? 1u : 0u;
    element->ForwardBenchmarkInput(BenchmarkMouseState{c.mouse},
                                   BenchmarkKeyboardState{c.keyPressed, keys, 256});
    if (c.expected < 0) {
      EXPECT_TRUE(host_.sent.empty());
    } else {
      ASSERT_EQ(host_.sent.size(), 1u);
      EXPECT_EQ(host_.sent[0].code, c.expected);
      EXPECT_EQ(host_.sent[0].payload, 0);
    }
  }
}

TEST_F(BenchmarkElementTest, EscapeBeforeStartEndsTheRunWhileTheCharacterLoads) {
  auto element = Make("");
  element->Update();
  std::uint32_t keys[256] = {};
  keys[27] = 1;
  element->ForwardBenchmarkInput(noMouse_, BenchmarkKeyboardState{1, keys, 256});
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0].code, Command::kAbort);
}

TEST_F(BenchmarkElementTest, ACharacterThatNeverLoadsDelaysStartOnlyUntilTheLimit) {
  host_.refuseCharacter = true;
  auto element = Make("");
  element->Update();
  for (std::uint32_t i = 0; i < BenchmarkManagerElement::kCharacterWaitLimit; ++i) element->Update();
  EXPECT_EQ(host_.Count(Command::kStart), 0);
  element->Update();
  EXPECT_EQ(host_.Count(Command::kStart), 1);
}

TEST_F(BenchmarkElementTest, ActorEventsPlayMusicAndEndTheProgram) {
  auto element = Make("");
  std::int32_t music = 0x07FE001C;
  element->OnReceiveEvent(Command::kShowResults, &music, 4);
  std::int32_t fade = 1000;
  element->OnReceiveEvent(Command::kFadeOut, &fade, 4);
  element->OnReceiveEvent(Command::kStart, nullptr, 0);  // not an actor event
  EXPECT_EQ(host_.music, (std::vector<std::string>{"play 134086684 1.000000 0", "stop 1000"}));
  EXPECT_FALSE(element->RequestBenchmarkEnd());
  EXPECT_FALSE(element->RequestBenchmarkEnd());
  EXPECT_EQ(host_.Count(Command::kEndRequest), 1) << "EndRequest goes out once";
  element->OnReceiveEvent(Command::kFinished, nullptr, 0);
  EXPECT_EQ(host_.exits, 1);
  EXPECT_TRUE(element->RequestBenchmarkEnd());
  EXPECT_EQ(host_.Count(Command::kEndRequest), 1);
}

}  // namespace
