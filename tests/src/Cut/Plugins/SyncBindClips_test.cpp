#include <gtest/gtest.h>

#include "ClipHarness.h"
#include "src/Common/Random.h"
#include "src/Cut/Plugins/Actor/BindActorClips.h"
#include "src/Cut/Plugins/Flow/SyncClips.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;

constexpr std::int32_t kHold = 1;
constexpr std::int32_t kNormal = 0;

class SyncClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
    Register(&SpanClip::Register);
  }
  // Span clips (class 1) of the given lengths in frames, clips 0.., then
  // the clip-sync clip; all start with the block. A clip that holds the
  // timeline keeps later clips from starting, so the awaited clips come
  // first.
  Files::CutFileWriter SyncCut(const Bytes& record, const std::vector<int>& spans) {
    Files::CutFileWriter writer = OneClipCut("ClipSyncClip", 0, record, 20 * kFrameTicks);
    writer.clipClasses.push_back({SpanClip::kName, 0});
    std::vector<Files::Clip> clips;
    for (int span : spans) clips.push_back(SpanRecord(1, 0, span * kFrameTicks));
    clips.push_back(writer.blocks[0].clips[0]);
    writer.blocks[0].clips = clips;
    return writer;
  }
};

bool IsDone(const Sch::ClipBase* clip) {
  return clip != nullptr && (clip->GetState() == 3 || clip->GetState() == 4);
}

struct ClipSyncCase {
  const char* name;
  bool all;
  std::vector<std::int16_t> clips;
  std::vector<int> spans;  // lengths of clips 0.. in frames
};

TEST_F(SyncClips, ClipSyncReleasesWhenItsClipsAreDone) {
  const ClipSyncCase cases[] = {
      {"all of none", true, {}, {}},
      {"any of none waits for nothing", false, {}, {}},
      {"all waits for the later clip", true, {0, 1}, {2, 5}},
      {"any releases with the first done clip", false, {1, 0}, {2, 5}},
      {"any stops at a missing clip", false, {5, 0}, {2}},
      {"all stops at a missing clip", true, {0, 5}, {2}},
  };
  for (const ClipSyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start(SyncCut(Files::ClipSyncRecord(c.all, c.clips), c.spans));
    const int syncIndex = static_cast<int>(c.spans.size());
    // The reference: the frame in which the condition first holds, from the
    // awaited clips' own states.
    int expected = 0;
    int released = 0;
    for (int frame = 1; frame <= 12; ++frame) {
      Frame();
      Sch::ClipBase* sync = GetClip(syncIndex);
      ASSERT_NE(sync, nullptr);
      bool holds = c.all || c.clips.empty();
      for (std::int16_t index : c.clips) {
        Sch::ClipBase* awaited = GetClip(index);
        if (c.all) {
          if (awaited == nullptr || !IsDone(awaited)) holds = false;
          if (awaited == nullptr) break;
        } else {
          if (awaited == nullptr) break;
          if (IsDone(awaited)) {
            holds = true;
            break;
          }
        }
      }
      if (holds && expected == 0) expected = frame;
      if (sync->GetHoldMode() == kNormal && released == 0) released = frame;
    }
    EXPECT_EQ(released, expected);
    if (c.clips.size() == 2 && c.clips[0] != 5 && c.clips[1] != 5) {
      EXPECT_GT(released, 2);
    }
  }
}

TEST_F(SyncClips, ClipSyncRecordEndFollowsTheListLength) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 7u}) {
    Bytes record = Files::ClipSyncRecord(true, std::vector<std::int16_t>(n, 0));
    EXPECT_EQ(record.size() + 16, (2 * n + 25) & ~std::size_t{3}) << n;
  }
  Start(SyncCut(Files::ClipSyncRecord(false, {1, 2, 3}), {}));
  Sch::ClipBase* sync = GetClip(0);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->GetRecordEnd() - sync->GetData(), 28);
}

TEST_F(SyncClips, FrameSyncHoldsUntilTheLocalTimePassesTheTarget) {
  struct Case {
    const char* name;
    std::int32_t wait;
    std::uint16_t extra;
  } cases[] = {{"thirty frames", 3, 0}, {"no wait", 0, 0}, {"random extra", 2, 5}, {"wide extra", 1, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    YORB::Ulka::Engine::Common::RandomSeed(1234);
    const std::int64_t target =
        (c.wait + YORB::Ulka::Engine::Common::RandomInt(0, c.extra)) * std::int64_t{kFrameTicks};
    YORB::Ulka::Engine::Common::RandomSeed(1234);
    Start(OneClipCut("FrameSyncClip", 0, Files::FrameSyncRecord(c.wait, c.extra), 20 * kFrameTicks));
    bool released = false;
    for (int frame = 1; frame <= 400 && !released; ++frame) {
      Frame();
      auto* sync = dynamic_cast<P::FrameSyncClip*>(GetClip(0));
      ASSERT_NE(sync, nullptr);
      EXPECT_EQ(sync->GetTarget(), target);
      // Held exactly while the local time has not passed the target.
      EXPECT_EQ(sync->GetHoldMode(), sync->GetLocalTime() > target ? kNormal : kHold)
          << "frame " << frame << " local " << sync->GetLocalTime();
      released = sync->GetHoldMode() == kNormal;
    }
    EXPECT_TRUE(released);
  }
}

TEST_F(SyncClips, AFrameSyncRecordTooShortForItsFieldsEndsAtOnce) {
  Start(OneClipCut("FrameSyncClip", 0, Bytes{1, 0}, 20 * kFrameTicks));
  Frame(2);
  Sch::ClipBase* sync = GetClip(0);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->GetHoldMode(), kNormal);
  EXPECT_FALSE(GetScheduler()->IsHolding());
}

struct BindCase {
  const char* name;
  const char* clipClass;
  std::uint8_t version;
  std::uint8_t actor;  // 0 common, 1 proxy
  Bytes record;
  const char* calls;
};

TEST_F(SyncClips, BindAndUnbindActOnProxyActorsOnly) {
  const BindCase cases[] = {
      {"bind a proxy", "BindActorClip", 1, 1, Files::BindActorRecord(1, 0), "BindProxyActor"},
      {"bind and hide", "BindActorClip", 2, 1, Files::BindActorRecord(1, 0), "BindProxyActor ShowObject"},
      {"bind without show", "BindActorClip", 2, 1, Files::BindActorRecord(0, 1), "BindProxyActor"},
      {"bind a common actor", "BindActorClip", 2, 0, Files::BindActorRecord(1, 1), ""},
      {"unbind a proxy", "UnbindActorClip", 0, 1, Files::UnbindActorRecord(), "AddBoundProxyActor"},
      {"unbind a common actor", "UnbindActorClip", 0, 0, Files::UnbindActorRecord(), ""},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    listeners.calls.clear();
    Start(OneClipCut(c.clipClass, c.version, c.record, 5 * kFrameTicks, 0, c.actor));
    Frame(3);
    EXPECT_EQ(listeners.Sequence(), c.calls);
    const auto shows = listeners.Of("ShowObject");
    if (!shows.empty()) ExpectNumbers(shows[0], {c.record[1] != 0 ? 1.0 : 0.0});
  }
}

TEST_F(SyncClips, BindWithoutACharacterListenerDoesNothing) {
  Holder().character = nullptr;
  Start(OneClipCut("BindActorClip", 2, Files::BindActorRecord(1, 1), 5 * kFrameTicks, 0, 1));
  Frame(3);
  EXPECT_EQ(listeners.Sequence(), "");
}

}  // namespace
