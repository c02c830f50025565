#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Window/WindowActorFontManager.h"
#include "Application/Scene/Command/Window/DrawParamRecords.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace DP = Cmd::DrawParam;

class ReplayTest : public ::testing::Test {
 protected:
  DP::ReplayEnd Replay(std::uint64_t now = 1000) {
    DP::DrawParamContext context;
    context.replayStart = &replayStart;
    context.stacks = &stacks;
    context.target = &target;
    context.fonts = &fonts;
    context.textures = textures;
    context.now = now;
    return DP::Replay(buffer, context);
  }
  std::vector<std::uint8_t> buffer;
  // Null: image records find no texture.
  Cmd::WindowTextures* textures = nullptr;
  std::int32_t replayStart = 0;
  Cmd::WindowStacks stacks;
  RecordingTarget target;
  RecordingFonts fontSource;
  Application::Scene::Actor::Window::WindowActorFontManager fonts{&fontSource};
};

// The fixed records' bytes, word by word, against layouts written out by
// hand: the kind, then the fields in the order the replay reads them.
TEST(DrawParamWriterLayout, FixedRecordsKeepTheirWireLayout) {
  struct Word {
    bool isFloat;
    float f;
    std::uint32_t u;
  };
  const auto F = [](float value) { return Word{true, value, 0}; };
  const auto U = [](std::uint32_t value) { return Word{false, 0.0f, value}; };
  const auto K = [&](DP::RecordKind kind) { return U(static_cast<std::uint32_t>(kind)); };
  struct Case {
    const char* name;
    void (*write)(DP::DrawParamWriter&);
    std::vector<Word> words;
  };
  const std::vector<Case> cases = {
      {"rectangle",
       [](DP::DrawParamWriter& w) {
         w.DrawRectangle(1, 2, 3, 4, {0.1f, 0.2f, 0.3f, 0.4f});
       },
       {K(DP::RecordKind::kDrawRectangle), F(1), F(2), F(3), F(4), F(0.1f), F(0.2f), F(0.3f), F(0.4f)}},
      {"line",
       [](DP::DrawParamWriter& w) {
         w.DrawLine(1, 2, 3, 4, {0.1f, 0.2f, 0.3f, 0.4f}, 2.5f);
       },
       {K(DP::RecordKind::kDrawLine), F(1), F(2), F(3), F(4), F(0.1f), F(0.2f), F(0.3f), F(0.4f), F(2.5f)}},
      {"colour push",
       [](DP::DrawParamWriter& w) {
         w.PushColor({0.1f, 0.2f, 0.3f, 0.4f});
       },
       {K(DP::RecordKind::kPushColor), F(0.1f), F(0.2f), F(0.3f), F(0.4f)}},
      {"colour pop", [](DP::DrawParamWriter& w) { w.PopColor(); }, {K(DP::RecordKind::kPopColor)}},
      {"transform pop", [](DP::DrawParamWriter& w) { w.PopTransform(); }, {K(DP::RecordKind::kPopTransform)}},
      {"image",
       [](DP::DrawParamWriter& w) {
         w.DrawImage(7, 0x80, {1, 2, 3, 4}, {5, 6, 7, 8}, {0.1f, 0.2f, 0.3f, 0.4f});
       },
       {K(DP::RecordKind::kDrawImage), U(7), U(0x80), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(0.1f),
        F(0.2f), F(0.3f), F(0.4f)}},
      {"masked image",
       [](DP::DrawParamWriter& w) {
         w.DrawImageWithMask({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0.1f, 0.2f, 0.3f, 0.4f}, 7, 9,
                             0x80);
       },
       {K(DP::RecordKind::kDrawImageWithMask),
        F(1),
        F(2),
        F(3),
        F(4),
        F(5),
        F(6),
        F(7),
        F(8),
        F(9),
        F(10),
        F(11),
        F(12),
        F(0.1f),
        F(0.2f),
        F(0.3f),
        F(0.4f),
        U(7),
        U(9),
        U(0x80)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DP::DrawParamWriter w;
    w.PopColor();  // a record before: the case's record is appended, not written over
    c.write(w);
    std::vector<std::uint8_t> expected(4, 0);
    const std::uint32_t pop = static_cast<std::uint32_t>(DP::RecordKind::kPopColor);
    std::memcpy(expected.data(), &pop, 4);
    for (const Word& word : c.words) {
      std::uint8_t bytes[4];
      if (word.isFloat) {
        std::memcpy(bytes, &word.f, 4);
      } else {
        std::memcpy(bytes, &word.u, 4);
      }
      expected.insert(expected.end(), bytes, bytes + 4);
    }
    EXPECT_EQ(w.Bytes(), expected);
  }
  // A matrix push: the kind, then the 16 values in order.
  DP::DrawParamWriter w;
  Cmd::Matrix4 matrix{};
  for (std::size_t i = 0; i < 16; ++i) matrix.m[i] = static_cast<float>(i) + 0.5f;
  w.PushTransform(matrix);
  ASSERT_EQ(w.Bytes().size(), DP::kPushTransformSize);
  std::uint32_t kind = 0;
  std::memcpy(&kind, w.Bytes().data(), 4);
  EXPECT_EQ(kind, static_cast<std::uint32_t>(DP::RecordKind::kPushTransform));
  EXPECT_EQ(std::memcmp(w.Bytes().data() + 4, matrix.m.data(), 64), 0);
}

TEST_F(ReplayTest, RecordSizesAndMalformedBuffersStopWithoutReadingPast) {
  DP::DrawParamWriter w;
  w.DrawText("", {});
  EXPECT_EQ(w.Bytes().size(), 104u);
  w.Clear();
  w.DrawText("x", {});
  EXPECT_EQ(w.Bytes().size(), 108u);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    DP::ReplayEnd end;
    std::size_t draws;
  };
  DP::DrawParamWriter one;
  one.DrawRectangle(1, 2, 3, 4, Cmd::kWhite);
  std::vector<std::uint8_t> truncated = one.Bytes();
  truncated.insert(truncated.end(), one.Bytes().begin(), one.Bytes().end() - 1);
  std::vector<std::uint8_t> unknown = one.Bytes();
  const std::uint32_t bad = 0xDEADBEEF;
  unknown.insert(unknown.end(), reinterpret_cast<const std::uint8_t*>(&bad),
                 reinterpret_cast<const std::uint8_t*>(&bad) + 4);
  unknown.insert(unknown.end(), one.Bytes().begin(), one.Bytes().end());
  DP::DrawParamWriter text;
  text.DrawText("hello", {});
  std::vector<std::uint8_t> longText = text.Bytes();
  const std::uint32_t huge = 0xFFFFFFF0u;
  std::memcpy(longText.data() + DP::TextField::kTextLength, &huge, 4);
  DP::DrawParamWriter command;
  command.Pause(10);
  std::vector<std::uint8_t> longCommand = command.Bytes();
  std::memcpy(longCommand.data() + 4, &huge, 4);
  const std::vector<Case> cases = {
      {"whole records", one.Bytes(), DP::ReplayEnd::kEnd, 1},
      {"last record cut short", truncated, DP::ReplayEnd::kMalformed, 1},
      {"unknown kind word", unknown, DP::ReplayEnd::kMalformed, 1},
      {"three bytes", {1, 0, 0}, DP::ReplayEnd::kMalformed, 0},
      {"text length past the end", longText, DP::ReplayEnd::kMalformed, 0},
      {"control payload past the end", longCommand, DP::ReplayEnd::kMalformed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buffer = c.bytes;
    target.Take();
    EXPECT_EQ(Replay(), c.end);
    EXPECT_EQ(target.calls.size(), c.draws);
  }
}

TEST_F(ReplayTest, ColoursMultiplyThroughTheStacks) {
  DP::DrawParamWriter w;
  w.PushColor({0.5f, 0.5f, 0.5f, 1});
  w.PushColor({0.5f, 0.5f, 0.5f, 1});
  w.DrawRectangle(0, 0, 10, 10, {1, 1, 1, 1});
  w.PopColor();
  w.PopColor();
  w.PopColor();  // one too many: ignored
  w.DrawRectangle(0, 0, 10, 10, {0.2f, 0.4f, 0.6f, DP::kFromFontColour});
  w.DrawLine(1, 2, 3, 4, {1, 1, 1, 1});
  w.DrawImage(7, 1, {0, 0, 1, 1}, {0, 0, 1, 1});  // no textures: nothing
  w.DrawImageWithMask({0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, Cmd::kWhite, 3, 0);
  w.PushColor({1, 1, 1, 0.5f});  // left pushed: popped by the replay's end
  buffer = w.Bytes();
  stacks.colours.Reset();
  stacks.colours.PushCopy();
  stacks.colours.MultiplyTop({1, 1, 1, 0.8f});
  stacks.fontColours.Push(Cmd::FontColor{{0, 0, 0, 0.25f}, {}});
  EXPECT_EQ(Replay(), DP::ReplayEnd::kEnd);
  const std::vector<std::string> expected = {
      "rect 0,0,10,10 src 0,0,0,0 c 0.25,0.25,0.25,0.8",
      "rect 0,0,10,10 src 0,0,0,0 c 0.2,0.4,0.6,0.2",
      "line 1,2-3,4 c 1,1,1,0.8",
  };
  EXPECT_EQ(target.calls, expected);
  EXPECT_EQ(stacks.colours.Depth(), 2u);
}

TEST_F(ReplayTest, PausesShowPagesAndTheLastPauseStartsAgain) {
  DP::DrawParamWriter w;
  w.DrawRectangle(0, 0, 1, 1, Cmd::kWhite);  // page A
  w.Pause(500);
  w.DrawRectangle(0, 0, 2, 2, Cmd::kWhite);  // page B
  w.Pause(500);
  buffer = w.Bytes();
  struct Step {
    std::uint64_t now;
    const char* shown;
  };
  // Each page is drawn in the frame its pause ends and gives way the next.
  const Step steps[] = {{1000, "1"}, {1499, "1"}, {1500, "1"}, {1501, "2"}, {2000, "2"},
                        {2001, "2"}, {2002, "1"}, {2502, "1"}, {2503, "2"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    target.Take();
    Replay(s.now);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].substr(0, 10), std::string("rect 0,0,") + s.shown);
  }
}

TEST_F(ReplayTest, RevealLimitFollowsTheClockAndTheDelay) {
  DP::DrawParamWriter w;
  DP::TextRecord record;
  record.revealDelay = 300;
  record.ownColours = true;
  record.textColour = {1, 0, 0, 1};
  w.DrawText("abc", record);
  buffer = w.Bytes();
  Replay(1000);  // stamps the start; limit -300: nothing
  Replay(1200);
  Replay(1300);
  Replay(1450);
  const std::vector<std::string> expected = {"abc limit 0 c 1,0,0,1", "abc limit 150 c 1,0,0,1"};
  EXPECT_EQ(fontSource.draws, expected);
  Replay(1000 + 0x80000000ull);
  EXPECT_EQ(fontSource.draws.back(), "abc limit 2147483647 c 1,0,0,1");
}

// Records whose sizes do not convert to the integers the drawing takes
// (no numbers, past the 32-bit range, tile counts whose product overflows
// or would keep a frame busy for ever) are refused with one line, the first
// time; later replays pass them by. The records around them still draw.
TEST_F(ReplayTest, TiledImagesAndTextBoxesPastTheirLimitsAreRefusedWithOneLine) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  RecordingTextures images;
  images.images.insert(5);
  textures = &images;
  struct Case {
    const char* name;
    Cmd::Rect dest;
    Cmd::Rect tile;
    DP::TextRecord text;
    std::size_t tiles;  // draws of the image, 0 when refused
    std::size_t texts;  // draws of the text, 0 when refused
  };
  DP::TextRecord plain;
  plain.boxWidth = 200;
  plain.boxHeight = 40;
  DP::TextRecord nanBox = plain, hugeBox = plain, negativeBox = plain, infiniteBox = plain;
  nanBox.boxWidth = kNaN;
  hugeBox.boxHeight = 3e9f;
  negativeBox.boxWidth = -3e9f;
  infiniteBox.boxHeight = kInf;
  const Case cases[] = {
      {"within the budget: 3 x 2 tiles", {0, 0, 30, 20}, {0, 0, 10, 10}, plain, 6, 1},
      {"no tile area: nothing, not refused", {0, 0, 30, 20}, {0, 0, 0, 10}, plain, 0, 1},
      {"negative destination: nothing", {0, 0, -30, 20}, {0, 0, 10, 10}, plain, 0, 1},
      {"columns that are no number", {0, 0, kNaN, 20}, {0, 0, 10, 10}, nanBox, 0, 0},
      {"infinite destination", {0, 0, kInf, 20}, {0, 0, 10, 10}, hugeBox, 0, 0},
      {"counts whose product overflows", {0, 0, 4e9f, 4e9f}, {0, 0, 1, 1}, negativeBox, 0, 0},
      {"product past the budget", {0, 0, 300, 300}, {0, 0, 1, 1}, infiniteBox, 0, 0},
      {"one row past the budget", {0, 0, 65537, 1}, {0, 0, 1, 1}, plain, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DP::DrawParamWriter w;
    w.DrawRectangle(0, 0, 1, 1, Cmd::kWhite);
    w.DrawImage(5, DP::kImageTile, c.dest, c.tile);
    w.DrawText("t", c.text);
    w.DrawRectangle(0, 0, 2, 2, Cmd::kWhite);
    buffer = w.Bytes();
    const bool refused = c.tiles == 0 && std::string(c.name).find("nothing") == std::string::npos;
    const std::size_t lines = (refused ? 1u : 0u) + (c.texts == 0 ? 1u : 0u);
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame);
      target.Take();
      fontSource.draws.clear();
      testing::internal::CaptureStderr();
      EXPECT_EQ(Replay(), DP::ReplayEnd::kEnd);
      const std::string logged = testing::internal::GetCapturedStderr();
      EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), frame == 0 ? static_cast<long>(lines) : 0)
          << logged;
      std::vector<std::string> rects;
      for (const std::string& call : target.calls)
        if (call.rfind("rect ", 0) == 0) rects.push_back(call);
      ASSERT_EQ(rects.size(), c.tiles + 2);
      EXPECT_EQ(rects.front(), "rect 0,0,1,1 src 0,0,0,0 c 1,1,1,1");
      EXPECT_EQ(rects.back(), "rect 0,0,2,2 src 0,0,0,0 c 1,1,1,1");
      EXPECT_EQ(fontSource.draws.size(), c.texts);
    }
  }
}

TEST(WindowFontManagerTest, FontsAgeOutTenStepsAfterAMissAndThirtyAfterAHit) {
  RecordingFonts source;
  Application::Scene::Actor::Window::WindowActorFontManager manager(&source);
  Cmd::WindowFont* a = manager.GetFont(1, 2);
  EXPECT_EQ(manager.GetFont(1, 2), a);  // shared; this hit gives 30
  manager.GetFont(3, 4);                // miss only: 10
  EXPECT_EQ(source.made, 2);
  for (int step = 1; step <= 30; ++step) {
    manager.Age();
    if (step == 10) {
      EXPECT_EQ(source.released, std::vector<std::uint32_t>{304});
    }
    if (step < 30) {
      EXPECT_EQ(manager.GetCachedCount(), step < 10 ? 2u : 1u) << step;
    }
  }
  EXPECT_EQ(manager.GetCachedCount(), 0u);
  EXPECT_EQ(source.released, (std::vector<std::uint32_t>{304, 102}));
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::WindowTest
