#include "Application/Main/ToviInterface/WindowDrawState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/DrawingToolContext.h"

namespace Application::Main::ToviInterface::window_draw_state_test {

namespace Cmd = Scene::Command::Window;

struct Sent {
  std::int32_t command;
  std::vector<std::uint8_t> payload;
};

// Records every command; refuses every one from the `failAt`th on.
class Recorder {
 public:
  WindowDrawState::Sink Sink() {
    return [this](std::int32_t command, const void* payload, std::uint32_t size) {
      if (failAt >= 0 && static_cast<int>(sent.size()) >= failAt) {
        return false;
      }
      const auto* bytes = static_cast<const std::uint8_t*>(payload);
      sent.push_back(Sent{command, std::vector<std::uint8_t>(bytes, bytes + size)});
      return true;
    };
  }
  std::vector<std::int32_t> Commands() const {
    std::vector<std::int32_t> commands;
    for (const Sent& s : sent) commands.push_back(s.command);
    return commands;
  }
  std::vector<std::size_t> Sizes() const {
    std::vector<std::size_t> sizes;
    for (const Sent& s : sent) sizes.push_back(s.payload.size());
    return sizes;
  }
  std::vector<Sent> sent;
  int failAt = -1;
};

// A draw list of exactly `size` bytes: one embedded command sequence.
void RecordListOf(WindowDrawState& state, std::size_t size) {
  const std::vector<std::uint8_t> block(size - 8, 0xAB);
  state.Recorder().DrawingCommand(block.data(), static_cast<std::uint32_t>(block.size()));
}

TEST(WindowDrawStateTest, ListsGoOutInChunksOfAtMost120Bytes) {
  struct Case {
    std::size_t size;
    std::vector<std::int32_t> commands;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {250, {Cmd::kSelectContext, 21, 21, 22}, {4, 120, 120, 10}},
      {240, {Cmd::kSelectContext, 21, 22}, {4, 120, 120}},
      {120, {Cmd::kSelectContext, 22}, {4, 120}},
      {12, {Cmd::kSelectContext, 22}, {4, 12}},
  };
  for (const Case& c : cases) {
    WindowDrawState state;
    RecordListOf(state, c.size);
    state.Commit();
    Recorder out;
    state.Flush(7, out.Sink());
    EXPECT_EQ(out.Commands(), c.commands) << c.size;
    EXPECT_EQ(out.Sizes(), c.sizes) << c.size;
  }
}

TEST(WindowDrawStateTest, AnEmptyListIsSentOnceUntilADrawingComesBetween) {
  WindowDrawState state;
  Recorder out;
  state.Commit();
  state.Flush(7, out.Sink());
  state.Commit();
  state.Flush(7, out.Sink());
  EXPECT_EQ(out.Commands(), (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSelectContext}))
      << "the window starts with an empty list: nothing to send";
  RecordListOf(state, 16);
  state.Commit();
  state.Flush(7, out.Sink());
  state.Recorder();
  state.Commit();
  state.Flush(7, out.Sink());
  state.Commit();
  state.Flush(7, out.Sink());
  EXPECT_EQ(out.Commands(), (std::vector<std::int32_t>{28, 28, 28, 22, 28, 22, 28}));
  EXPECT_EQ(out.sent[5].payload.size(), 0u);
}

TEST(WindowDrawStateTest, RecordingAfterAnUnsentCommitStartsANewList) {
  WindowDrawState state;
  RecordListOf(state, 40);
  state.Commit();
  RecordListOf(state, 16);
  state.Commit();
  Recorder out;
  state.Flush(7, out.Sink());
  EXPECT_EQ(out.Sizes(), (std::vector<std::size_t>{4, 16}));
}

TEST(WindowDrawStateTest, AHideGoesBeforeTheListAndAShowAfterEverything) {
  for (const bool visible : {false, true}) {
    WindowDrawState state;
    state.SetVisibility(!visible);
    state.SetVisibility(visible);
    RecordListOf(state, 16);
    state.Commit();
    state.SetOffset(3.7f, -2.2f);
    Recorder out;
    state.Flush(9, out.Sink());
    const std::vector<std::int32_t> expected =
        visible ? std::vector<std::int32_t>{28, 22, Cmd::kSetOffset, Cmd::kSetVisible}
                : std::vector<std::int32_t>{28, Cmd::kSetVisible, 22, Cmd::kSetOffset};
    EXPECT_EQ(out.Commands(), expected) << visible;
    const Sent& visibility = visible ? out.sent.back() : out.sent[1];
    ASSERT_EQ(visibility.payload.size(), 1u);
    EXPECT_EQ(visibility.payload[0], visible ? 1 : 0);
    float offset[3];
    std::memcpy(offset, out.sent[visible ? 2 : 3].payload.data(), sizeof offset);
    EXPECT_FLOAT_EQ(offset[0], 3.0f);
    EXPECT_FLOAT_EQ(offset[1], -2.0f);
  }
}

// The window's background (alpha first, as the scene side reads it), its
// font colours (recorded red, green, blue, alpha from the toolkit's
// alpha-first), its icons (the count, then eight ids: more are cut) and its
// skin frame (right after a hide, before the list), each in its place.
TEST(WindowDrawStateTest, ColoursIconsAndTheSkinFrameGoOutInTheirPlaces) {
  DrawingToolContext context(5, 0);
  context.SetSkinVisible(false);
  context.SetBackground(0.5f, 1.0f, 0.25f, 0.75f);
  context.SetForeground({1.0f, 0.1f, 0.2f, 0.3f}, {0.5f, 0.4f, 0.6f, 0.7f});
  const std::int32_t icons[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  context.SetIconData(icons);
  context.SetOffset({1.0f, 2.0f});
  Recorder out;
  context.Flush(out.Sink());
  // Nothing was drawn: a new state sends no empty list.
  EXPECT_EQ(out.Commands(),
            (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSetHighlight, Cmd::kSetBackground,
                                       Cmd::kSetIcons, Cmd::kSetFontColour, Cmd::kSetOffset}));
  EXPECT_EQ(out.Sizes(), (std::vector<std::size_t>{4, 1, 16, 36, 32, 12}));
  ASSERT_EQ(6u, out.sent.size());
  EXPECT_EQ(0, out.sent[1].payload[0]);
  float background[4];
  std::memcpy(background, out.sent[2].payload.data(), sizeof background);
  EXPECT_EQ((std::vector<float>{0.5f, 1.0f, 0.25f, 0.75f}), std::vector<float>(background, background + 4));
  std::int32_t ids[9];
  std::memcpy(ids, out.sent[3].payload.data(), sizeof ids);
  EXPECT_EQ((std::vector<std::int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18}),
            std::vector<std::int32_t>(ids, ids + 9));
  float colours[8];
  std::memcpy(colours, out.sent[4].payload.data(), sizeof colours);
  EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f, 0.4f, 0.6f, 0.7f, 0.5f}),
            std::vector<float>(colours, colours + 8));
}

TEST(WindowDrawStateTest, AFailedSendResumesWhereItStopped) {
  WindowDrawState state;
  RecordListOf(state, 250);
  state.Commit();
  state.SetClip(1, 2, 3, 4);
  Recorder out;
  out.failAt = 2;  // the select and the first chunk go out
  state.Flush(5, out.Sink());
  out.failAt = -1;
  state.Flush(5, out.Sink());
  EXPECT_EQ(out.Commands(), (std::vector<std::int32_t>{28, 21, 28, 21, 22, Cmd::kSetClip}));
  EXPECT_EQ(out.Sizes(), (std::vector<std::size_t>{4, 120, 4, 120, 10, 16}));
}

TEST(WindowDrawStateTest, APartlySentListIsFinishedBeforeANewOne) {
  WindowDrawState state;
  RecordListOf(state, 250);
  state.Commit();
  Recorder out;
  out.failAt = 2;
  state.Flush(5, out.Sink());
  // A new list before the rest went out: the scene side must not get the
  // new list's bytes appended to the old list's first chunk.
  RecordListOf(state, 16);
  state.Commit();
  out.failAt = -1;
  state.Flush(5, out.Sink());
  EXPECT_EQ(out.Commands(), (std::vector<std::int32_t>{28, 21, 28, 21, 22, 22}));
  EXPECT_EQ(out.Sizes(), (std::vector<std::size_t>{4, 120, 4, 120, 10, 16}));
}

TEST(DrawingToolContextTest, IdleStateIsDroppedAfterTwoQuietFlushes) {
  DrawingToolContext context(3, 0);
  Recorder out;
  context.Flush(out.Sink());
  EXPECT_FALSE(context.HasState());
  context.SetVisibility(true);
  context.Flush(out.Sink());
  context.Flush(out.Sink());
  EXPECT_TRUE(context.HasState());
  context.Flush(out.Sink());
  EXPECT_FALSE(context.HasState());
  ASSERT_FALSE(out.sent.empty());
  std::uint32_t key = 0;
  std::memcpy(&key, out.sent[0].payload.data(), sizeof key);
  EXPECT_EQ(key, 3u) << "windows are named by their key";
}

TEST(DrawingToolContextTest, DrawingNotYetCommittedOutlivesIdleFlushes) {
  DrawingToolContext context(3, 0);
  Recorder out;
  context.DrawRectangle({1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
  for (int tick = 0; tick < 4; ++tick) {
    context.Flush(out.Sink());
  }
  ASSERT_TRUE(context.HasState());
  context.DrawRectangle({1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 2.0f});
  context.Close();
  context.Flush(out.Sink());
  EXPECT_EQ(out.sent.back().payload.size(), 72u) << "both rectangles";
}

// The context as it recorded before its open list: every record asked the
// state for its list (which marks the state changed and starts a new list
// after a commit). The reference for the context's records that go straight
// to the open list.
class RecordByRecordContext {
 public:
  explicit RecordByRecordContext(std::uint32_t key) : key_(key) {}
  WindowDrawState& State() {
    if (state_ == nullptr) state_ = std::make_unique<WindowDrawState>();
    return *state_;
  }
  void Flush(Recorder& out) {
    if (state_ != nullptr && state_->Flush(key_, out.Sink()) < 1 && !state_->HoldsDrawing()) state_.reset();
  }
  bool HasState() const { return state_ != nullptr; }

 private:
  std::uint32_t key_;
  std::unique_ptr<WindowDrawState> state_;
};

// Scripts of records, commits and flushes (some refused part-way) give the
// same commands, bytes and state lifetimes through the context's open list
// as record by record through the state.
TEST(DrawingToolContextTest, RecordsOnTheOpenListGoWhereRecordByRecordPutThem) {
  struct Script {
    const char* what;
    // p push, r rectangle, o pop, l line (always through the state), c
    // close, f flush, x a flush refused after its first two commands, h
    // hide.
    const char* steps;
  };
  const Script scripts[] = {
      {"one frame", "prrocf"},
      {"frames in turn", "prrocfprocfrcf"},
      {"records across a flush before the commit", "prfrocf"},
      {"an uncommitted list outlives idle flushes", "prffffocf"},
      {"idle until dropped, then drawn again", "rcffffprcf"},
      {"recording after an unsent commit starts a new list", "rrcprocf"},
      {"lines between the inline records", "plrlcflrcf"},
      {"a refused flush resumes", "rrrrrrrrrrcxprcff"},
      {"a hide between records", "prhrocf"},
      {"a flush with nothing after a frame", "rcfffrcf"},
      {"records after a flush mark the window changed again", "prfrffocf"},
  };
  for (const Script& script : scripts) {
    DrawingToolContext context(9, 0);
    RecordByRecordContext reference(9);
    Recorder got;
    Recorder want;
    float step = 0.0f;
    for (const char* at = script.steps; *at != '\0'; ++at, step += 1.0f) {
      const DrawingToolContext::ColorComponents argb{1.0f, 0.1f * step, 0.2f, 0.3f};
      const Cmd::SColor rgba{argb[1], argb[2], argb[3], argb[0]};
      switch (*at) {
        case 'p':
          context.PushColor(argb);
          reference.State().Recorder().PushColor(rgba);
          break;
        case 'r':
          context.DrawRectangle(argb, {step, 2.0f, 3.0f, 4.0f});
          reference.State().Recorder().DrawRectangle(step, 2.0f, 3.0f, 4.0f, rgba);
          break;
        case 'o':
          context.PopColor();
          reference.State().Recorder().PopColor();
          break;
        case 'l':
          context.DrawLine({step, 1.0f}, {2.0f, 3.0f}, 1.5f, argb);
          reference.State().Recorder().DrawLine(step, 1.0f, 2.0f, 3.0f, rgba, 1.5f);
          break;
        case 'c':
          context.Close();
          reference.State().Commit();
          break;
        case 'h':
          context.SetVisibility(false);
          reference.State().SetVisibility(false);
          break;
        case 'f':
        case 'x':
          got.failAt = *at == 'x' ? static_cast<int>(got.sent.size()) + 2 : -1;
          want.failAt = *at == 'x' ? static_cast<int>(want.sent.size()) + 2 : -1;
          context.Flush(got.Sink());
          reference.Flush(want);
          break;
        default:
          FAIL() << "unknown step";
      }
      ASSERT_EQ(context.HasState(), reference.HasState()) << script.what << " at " << (at - script.steps);
    }
    ASSERT_EQ(got.Commands(), want.Commands()) << script.what;
    for (std::size_t i = 0; i < got.sent.size(); ++i) {
      EXPECT_EQ(got.sent[i].payload, want.sent[i].payload) << script.what << " command " << i;
    }
    EXPECT_FALSE(got.sent.empty()) << script.what;
  }
}

TEST(DrawingToolContextTest, ColoursAreRecordedRedGreenBlueAlpha) {
  DrawingToolContext context(3, 0);
  context.DrawRectangle({0.25f, 0.5f, 0.75f, 1.0f}, {1.0f, 2.0f, 30.0f, 40.0f});
  context.Close();
  Recorder out;
  context.Flush(out.Sink());
  ASSERT_EQ(out.sent.size(), 2u);
  const std::vector<std::uint8_t>& record = out.sent[1].payload;
  ASSERT_EQ(record.size(), 36u);
  float fields[8];
  std::memcpy(fields, record.data() + 4, sizeof fields);
  const float expected[8] = {1.0f, 2.0f, 30.0f, 40.0f, 0.5f, 0.75f, 1.0f, 0.25f};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(fields[i], expected[i]) << i;
  }
}

std::string FieldText(const Sent& sent) {
  return std::string(reinterpret_cast<const char*>(sent.payload.data()),
                     strnlen(reinterpret_cast<const char*>(sent.payload.data()), sent.payload.size()));
}

TEST(DrawingToolContextTest, SkinValuesGoOutInTheScenesOrderInTheirFields) {
  DrawingToolContext context(4, 0);
  const std::string longName(150, 'n');
  context.SetSkinDirect("Card");
  context.SetStyleFile("system/common/startup.style");
  context.SetStyle("");  // keeps the skin's own style: not sent
  context.SetStyleControlName(longName);
  context.SetSkinStatus(3);
  context.SetImagePartsIndex(1);
  context.SetBounds({0.0f, 0.0f, 240.0f, 318.0f});
  context.SetOffset({5.0f, 6.0f});
  Recorder out;
  context.Flush(out.Sink());
  EXPECT_EQ(out.Commands(),
            (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSetSkinValue1, Cmd::kSetSkinValue2,
                                       Cmd::kSetRectangle, Cmd::kSetSkinStyleKey, Cmd::kSetSkinResource,
                                       Cmd::kSetSkinVariant, Cmd::kSetOffset}));
  const struct {
    const char* name;
    std::size_t index;
    std::string text;
  } texts[] = {{"style key, cut to 99 bytes", 4, std::string(99, 'n')},
               {"style file", 5, "system/common/startup.style"},
               {"skin named directly", 6, "Card"}};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.name);
    ASSERT_EQ(out.sent[text.index].payload.size(), Cmd::kNameFieldSize);
    EXPECT_EQ(FieldText(out.sent[text.index]), text.text);
  }
  std::int32_t row = 0;
  std::int32_t state = 0;
  std::memcpy(&row, out.sent[1].payload.data(), sizeof row);
  std::memcpy(&state, out.sent[2].payload.data(), sizeof state);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(state, 3);
  // Sent once: the next flush has nothing to say.
  out.sent.clear();
  context.Flush(out.Sink());
  EXPECT_TRUE(out.sent.empty());
  context.SetStyle("Wide");
  context.Flush(out.Sink());
  EXPECT_EQ(out.Commands(), (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSetSkinStyleName}));
}

TEST(DrawingToolContextTest, SparkleValuesAndTheFontColourSourceGoOutInTheScenesOrder) {
  DrawingToolContext context(6, 0);
  context.SetSparkleBlend(2);
  context.SetSparkleSequence("Loop");
  context.SetSparkleSource(std::string(120, 's'));
  context.SetSparklePlay(false);
  context.SetFontColourSource(9);
  context.SetOpacity(1.0f, 1.0f, 1.0f, 1.0f);
  Recorder out;
  context.Flush(out.Sink());
  // The play flag and the handle after the anchor's values and before the
  // colour; the file, the label and the blend after the skin's names.
  EXPECT_EQ(out.Commands(),
            (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSetAnimationPlaying,
                                       Cmd::kSetFontColourSource, Cmd::kSetColour, Cmd::kSetAnimation,
                                       Cmd::kGotoLabel, Cmd::kSetAnimationBlend}));
  EXPECT_EQ(out.Sizes(),
            (std::vector<std::size_t>{4, 1, 4, 16, Cmd::kNameFieldSize, Cmd::kNameFieldSize, 4}));
  ASSERT_EQ(out.sent.size(), 7u);
  EXPECT_EQ(out.sent[1].payload[0], 0);
  std::uint32_t handle = 0;
  std::memcpy(&handle, out.sent[2].payload.data(), sizeof handle);
  EXPECT_EQ(handle, 9u);
  EXPECT_EQ(FieldText(out.sent[4]), std::string(99, 's'));
  EXPECT_EQ(FieldText(out.sent[5]), "Loop");
  std::uint32_t blend = 0;
  std::memcpy(&blend, out.sent[6].payload.data(), sizeof blend);
  EXPECT_EQ(blend, 2u);

  // The handle goes out only when it differs from the one last sent.
  const struct {
    const char* name;
    std::vector<std::uint32_t> handles;
    std::vector<std::int32_t> commands;
  } cases[] = {
      {"the same handle again", {9}, {}},
      {"changed and changed back before the flush", {4, 9}, {}},
      {"a new handle", {4}, {Cmd::kSelectContext, Cmd::kSetFontColourSource}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t h : c.handles) context.SetFontColourSource(h);
    out.sent.clear();
    context.Flush(out.Sink());
    EXPECT_EQ(out.Commands(), c.commands);
  }
}

TEST(DrawingToolContextTest, TheSharedInterfaceScaleGoesOutOnceWithTheNextWindowsValues) {
  SharedUiScale scale;
  DrawingToolContext first(1, 0, nullptr, &scale);
  DrawingToolContext second(2, 0, nullptr, &scale);
  second.SetSharedUiScale(1.5f, 2.0f);
  // A window with nothing to say does not send it.
  Recorder quiet;
  first.Flush(quiet.Sink());
  EXPECT_TRUE(quiet.sent.empty());
  EXPECT_TRUE(scale.IsPending());
  // It goes out with the first window whose values go out, after the blend
  // and before the icons, refused sends included.
  first.SetSparkleBlend(1);
  const std::int32_t icons[] = {3};
  first.SetIconData(icons);
  Recorder out;
  out.failAt = 2;
  first.Flush(out.Sink());
  EXPECT_TRUE(scale.IsPending());
  out.failAt = -1;
  out.sent.clear();
  first.Flush(out.Sink());
  EXPECT_EQ(out.Commands(),
            (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSetUiScale, Cmd::kSetIcons}));
  ASSERT_EQ(out.sent.size(), 3u);
  float pair[2];
  ASSERT_EQ(out.sent[1].payload.size(), sizeof pair);
  std::memcpy(pair, out.sent[1].payload.data(), sizeof pair);
  EXPECT_EQ(std::vector<float>(pair, pair + 2), (std::vector<float>{1.5f, 2.0f}));
  EXPECT_FALSE(scale.IsPending());
  // The other window, with values of its own, does not send it again.
  second.SetSparkleBlend(4);
  out.sent.clear();
  second.Flush(out.Sink());
  EXPECT_EQ(out.Commands(), (std::vector<std::int32_t>{Cmd::kSelectContext, Cmd::kSetAnimationBlend}));
}

}  // namespace Application::Main::ToviInterface::window_draw_state_test
