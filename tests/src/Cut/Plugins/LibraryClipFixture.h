#pragma once

// The library clips on the clip harness: their kinds registered and a
// fresh start for each case of a table.

#include "ClipHarness.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "tools/CutData/LibraryClipRecords.h"

namespace YORB::Ulka::Engine::Cut::Plugins::LibraryClipTest {

class LibraryClips : public ClipHarness::ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarness::ClipHarnessTest::SetUp();
    Register(&YORB::Ulka::Engine::Cut::Plugins::RegisterLibraryClips);
  }
  // A fresh player and cleared recordings, for the next case of a table.
  void Restart() {
    TearDown();
    listeners.block = YORB::Ulka::Engine::Cut::Plugins::PostEffectParameter{};
    SetUp();
  }
  // Creates the cut (its actor kBoundActor has a scene object).
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* StartBound(
      const CutDataFiles::CutFileWriter& writer) {
    return Start(writer);
  }
  // One clip of `clipClass` on the bound actor, run for `frames` frames.
  void RunOne(const std::string& clipClass, std::uint8_t version, const ClipHarness::Bytes& record,
              int frames, std::uint8_t actor = ClipHarness::kBoundActor,
              std::uint32_t blockLength = 10 * ClipHarness::kFrameTicks) {
    StartBound(ClipHarness::OneClipCut(clipClass, version, record, blockLength, 0, actor));
    Frame(frames);
  }
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins::LibraryClipTest
