// Message, caption, question, quest information, 2D map, preview and pack
// clips: the events the cut manager actor's element gets, the waits, and the
// answers written into the schedule's registers.

#include "DirectionClipFixture.h"

namespace {

namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

constexpr std::int32_t kTextA = 1201, kTextB = 1202, kTextC = 1203;

class ContentClips : public DirectionClips {
 protected:
  // The token of the content clip: the last word of its first event.
  std::uint32_t TokenOf(const std::string& event) const {
    const auto events = recorder.Of(event);
    return events.empty() ? 0 : static_cast<std::uint32_t>(events.front().numbers.back());
  }
};

TEST_F(ContentClips, MessageThatWaitsHoldsTheScheduleUntilTheElementEndsIt) {
  Files::MesClipSpec spec;
  spec.textA = kTextA;
  spec.textB = kTextB;
  spec.wait = 1;
  spec.hold = 1;
  // Number registers 0, 1 and 2 and text register 0: register 0 is never sent.
  spec.registerMask = 0x7u | (1u << 20);
  Start(Cut("TalmereMesClip", 3, Files::MesRecord(spec)));
  auto& registers = GetScheduler()->GetRegisters();
  for (int i = 0; i < 8; ++i) registers.SetNumber(i, 100 + i);
  registers.SetString(0, "Talmere");
  Frame();
  const auto events = recorder.Of("Event10");
  ASSERT_EQ(events.size(), 1u);
  const double token = TokenOf("Event10");
  ASSERT_NE(token, 0.0);
  ExpectNumbers(events[0], {1, kTextA, kTextB, 0, token, token, token});
  auto* clip = World().cutManager.Find(static_cast<std::uint32_t>(token));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetRegisterValues(), (std::vector<std::int32_t>{101, 102}));
  ASSERT_EQ(clip->GetRegisterTexts().size(), 1u);
  EXPECT_STREQ(clip->GetRegisterTexts()[0].data(), "Talmere");
  EXPECT_EQ(GetClip()->GetHoldMode(), 1);

  Frame(5);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kRunning));
  ASSERT_TRUE(World().cutManager.Answer(static_cast<std::uint32_t>(token), 0));
  Frame(2);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
  EXPECT_TRUE(recorder.Of("Event11").empty());
}

TEST_F(ContentClips, MessageVersionsAndShowWithoutWait) {
  struct Case {
    const char* name;
    std::uint8_t version;
    std::uint8_t wait;
    const char* event;  // null: nothing sent
  };
  const Case cases[] = {{"version 2 shown", 2, 0, "Event11"},
                        {"version 2 waits", 2, 1, "Event10"},
                        {"version 1 unknown", 1, 1, nullptr},
                        {"version 4 unknown", 4, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    recorder.calls.clear();
    SetUp();
    Files::MesClipSpec spec;
    spec.textA = kTextA;
    spec.textB = kTextB;
    spec.wait = c.wait;
    Start(Cut("TalmereMesClip", c.version, Files::MesRecord(spec)));
    Frame();
    if (c.event == nullptr) {
      EXPECT_TRUE(recorder.calls.empty());
      continue;
    }
    const auto events = recorder.Of(c.event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].numbers[0], 1);
    EXPECT_EQ(events[0].numbers[1], kTextA);
    EXPECT_EQ(events[0].numbers[2], kTextB);
    EXPECT_EQ(GetClip()->GetHoldMode(), c.wait != 0 ? 2 : 0);
  }
}

TEST_F(ContentClips, CaptionClosesOnExitOnlyWhenAsked) {
  for (std::uint8_t close : {0, 1}) {
    SCOPED_TRACE(close);
    TearDown();
    recorder.calls.clear();
    SetUp();
    Files::CaptionClipSpec spec;
    spec.end = 3 * kFrameTicks;
    spec.textA = kTextA;
    spec.textB = kTextB;
    spec.closeOnExit = close;
    Start(Cut("TalmereCaptionClip", 0, Files::CaptionRecord(spec)));
    Frame(6);
    const auto shows = recorder.Of("Event11");
    ASSERT_EQ(shows.size(), 1u);
    const double token = shows[0].numbers.back();
    ExpectNumbers(shows[0], {2, kTextA, kTextB, token, token});
    const auto closes = recorder.Of("Event12");
    if (close == 0) {
      EXPECT_TRUE(closes.empty());
    } else {
      ASSERT_EQ(closes.size(), 1u);
      ExpectNumbers(closes[0], {2, kTextA});
      EXPECT_EQ(closes[0].frame - shows[0].frame, 3);  // the end frame, in passes
    }
  }
}

TEST_F(ContentClips, QuestionWritesItsAnswerIntoTheLetteredRegister) {
  struct Case {
    const char* name;
    std::uint8_t version;
    char letter;
    bool answered;
    std::int32_t reg;  // the register written; -1: none
    std::int32_t value;
  };
  const Case cases[] = {
      {"A is register 0", 2, 'A', true, 0, 42},
      {"H is register 7", 2, 'H', true, 7, 42},
      {"I writes none", 2, 'I', true, -1, 0},
      {"below A writes none", 2, '@', true, -1, 0},
      {"version 0 register 0, unanswered", 0, 'C', false, 0, -1},
      {"version 1 flags, letter B", 1, 'B', true, 1, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    recorder.calls.clear();
    SetUp();
    Files::AskClipSpec spec;
    spec.textA = kTextA;
    spec.textB = kTextB;
    spec.textC = kTextC;
    spec.hold = 1;
    spec.answerRegister = c.letter;
    spec.registerMask = 0x3u;
    spec.numberFlags = {0, 1, 0, 0, 0, 0, 0, 1};
    Start(Cut("TalmereAskClip", c.version, Files::AskRecord(spec, c.version)));
    auto& registers = GetScheduler()->GetRegisters();
    for (int i = 0; i < 8; ++i) registers.SetNumber(i, -7 - i);
    Frame();
    if (c.answered) {
      const auto waits = recorder.Of("Event10");
      ASSERT_EQ(waits.size(), 1u);
      const double token = waits[0].numbers.back();
      ExpectNumbers(waits[0], {3, kTextA, kTextB, kTextC, token, token, token});
      const auto* clip = World().cutManager.Find(static_cast<std::uint32_t>(token));
      ASSERT_NE(clip, nullptr);
      const std::vector<std::int32_t> values =
          c.version == 1 ? std::vector<std::int32_t>{-8, -14} : std::vector<std::int32_t>{-7, -8};
      EXPECT_EQ(clip->GetRegisterValues(), values);
      ASSERT_TRUE(World().cutManager.Answer(static_cast<std::uint32_t>(token), c.value));
      EXPECT_EQ(GetClip()->GetValue16(), c.value);
    }
    Frame(3);
    ASSERT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(registers.GetNumber(i), i == c.reg ? c.value : -7 - i) << "register " << i;
  }
}

TEST_F(ContentClips, QuestInformationAndMapEvents) {
  Start(Cut("TalmereQuestInfoClip", 1, Files::QuestInfoRecord(555, 'D', 0, 0)));
  Frame();
  const auto waits = recorder.Of("Event10");
  ASSERT_EQ(waits.size(), 1u);
  const double token = waits[0].numbers.back();
  ExpectNumbers(waits[0], {5, 555, 0, 0, token, token, token});
  EXPECT_EQ(GetClip()->GetHoldMode(), 2);
  World().cutManager.Answer(static_cast<std::uint32_t>(token), 9);
  Frame(2);
  EXPECT_EQ(GetScheduler()->GetRegisters().GetNumber(3), 9);

  TearDown();
  recorder.calls.clear();
  SetUp();
  Start(Cut("Talmere2DMapClip", 0, Files::MapRecord(2 * kFrameTicks, 3030)));
  Frame(4);
  const auto shows = recorder.Of("Event11");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].numbers[0], 4);
  EXPECT_EQ(shows[0].numbers[1], 3030);
  const auto closes = recorder.Of("Event12");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].numbers[0], 4);
  EXPECT_EQ(closes[0].frame - shows[0].frame, 2);
}

TEST_F(ContentClips, PreviewSendsTheRecordWordsUnchanged) {
  const std::array<std::uint32_t, 8> words = {1, 0xFFFFFFFFu, 3, 0x80000000u, 5, 6, 7, 0x12345678u};
  Start(Cut("TalmerePreviewSetupClip", 0, Files::PreviewSetupRecord(words)));
  Frame();
  const auto events = recorder.Of("Event9");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].numbers.size(), 10u);
  EXPECT_EQ(events[0].numbers[0], 0);
  for (std::size_t i = 0; i < words.size(); ++i)
    EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(events[0].numbers[1 + i])), words[i]);
  EXPECT_NE(events[0].numbers[9], 0);
}

TEST_F(ContentClips, WithoutTheCutManagerNothingIsSentAndTheClipsEnd) {
  World().hasCutManager = false;
  Files::MesClipSpec spec;
  spec.wait = 1;
  spec.hold = 1;
  Start(Cut("TalmereMesClip", 2, Files::MesRecord(spec)));
  Frame(2);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

TEST_F(ContentClips, PackMarkerIdlesWithoutEndingByTime) {
  Start(Cut("TalmereLoadPackClip", 0, Files::LoadPackRecord(), kBoundActor, 0, 5 * kFrameTicks));
  Frame(3);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kExited));
  EXPECT_EQ(GetClip()->GetEndFrame(), 0);
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
