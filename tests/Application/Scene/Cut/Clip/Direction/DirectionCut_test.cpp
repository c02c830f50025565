// A written cut played by the scheduler under the cut manager actor double:
// a black fade, a message that holds the cut until the element answers, and
// a synchronised sound after it, which starts together with the synchronised
// sound of a second cut (a holding clip stops its own schedule's entries, so
// synchronised sounds meet across schedules).

#include "Application/Scene/Cut/Clip/Direction/SoundClips.h"
#include "DirectionClipFixture.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

TEST_F(DirectionClips, MessageFadeAndSynchronisedSoundsInOneCut) {
  Files::SoundClipSpec sync;
  sync.flags = AppClip::TalmereSoundClip::kSynchronised;
  sync.variants = {7001};
  Files::MesClipSpec message;
  message.textA = 31;
  message.textB = 32;
  message.wait = 1;
  message.hold = 1;

  auto cut = Cut("TalmereBlackFadeClip", 0, Files::BlackFadeRecord(0, -1), kBoundActor, 0, 60 * kFrameTicks);
  AddClip(cut, "TalmereMesClip", 2, Files::MesRecord(message), 0);
  AddClip(cut, "TalmereSoundClip", 2, Files::SoundRecord(sync), 2 * kFrameTicks);
  sync.variants = {7002};
  const auto other = Cut("TalmereSoundClip", 2, Files::SoundRecord(sync), kBoundActor, 2 * kFrameTicks);
  Hero().ready = false;
  Start(cut);
  Sch::ClipBase* fade = GetClip(0);
  Sch::ClipBase* mes = GetClip(1);
  Start(other);

  Frame();
  ASSERT_EQ(recorder.Of("StartPlaneFade").size(), 1u);
  ExpectNumbers(recorder.Of("StartPlaneFade")[0], {0, 0, 0, 1, 300000});
  const auto waits = recorder.Of("Event10");
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(mes->GetHoldMode(), 1);

  // The message holds the first cut: its sound does not enter; the second
  // cut's sound enters and waits for its sound.
  Frame(6);
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 1);
  EXPECT_TRUE(recorder.Of("PlaySound").empty());

  ASSERT_TRUE(World().cutManager.Answer(static_cast<std::uint32_t>(waits[0].numbers.back()), 0));
  Frame(4);
  EXPECT_EQ(mes->GetState(), static_cast<int>(Sch::ClipState::kFinished));
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 2);
  EXPECT_TRUE(recorder.Of("PlaySound").empty());

  Hero().ready = true;
  Frame(2);
  const auto plays = recorder.Of("PlaySound");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].frame, plays[1].frame);
  EXPECT_NE(plays[0].numbers[1], plays[1].numbers[1]);
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 0);

  // The fade covers 30 frames of the scheduler's clock from its entry.
  EXPECT_NE(fade->GetState(), static_cast<int>(Sch::ClipState::kFinished));
  Frame(30);
  EXPECT_EQ(fade->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

}  // namespace
