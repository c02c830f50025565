#pragma once

// The library clips on the clip harness: their kinds registered, a bound
// actor (the proxy actor 1 given a scene object) and helpers to read the
// recorded calls.

#include "ClipHarness.h"
#include "src/Cut/Plugins/LibraryClipRegistry.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Fw/Actor.h"
#include "tools/CutData/LibraryClipRecords.h"

namespace LibraryClipTest {

using namespace ClipHarness;
namespace Records = CutDataFiles::LibraryClips;

constexpr std::uint8_t kCommonActor = 0;
constexpr std::uint8_t kBoundActor = 1;

class LibraryClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterLibraryClips);
  }
  // A fresh player and cleared recordings, for the next case of a table.
  void Restart() {
    TearDown();
    listeners.calls.clear();
    listeners.frame = 0;
    listeners.block = P::PostEffectParameter{};
    SetUp();
  }
  // Creates the cut and gives the proxy actor a scene object.
  CutPlayer::CutSceneObject* StartBound(const CutDataFiles::CutFileWriter& writer) {
    CutPlayer::CutSceneObject* cut = Start(writer);
    if (GetScheduler() != nullptr) {
      if (auto* proxy = dynamic_cast<Sch::ProxyActor*>(GetScheduler()->GetActor(kBoundActor)))
        proxy->SetOverrideSceneObject(&object_);
    }
    return cut;
  }
  // One clip of `clipClass` on the bound actor, run for `frames` frames.
  void RunOne(const std::string& clipClass, std::uint8_t version, const Bytes& record, int frames,
              std::uint8_t actor = kBoundActor, std::uint32_t blockLength = 10 * kFrameTicks) {
    StartBound(OneClipCut(clipClass, version, record, blockLength, 0, actor));
    Frame(frames);
  }

 private:
  YORB::Ulka::Engine::Fw::SceneObject::Actor object_{"bound", 1, nullptr};
};

}  // namespace LibraryClipTest
