// A character built from its info records and then driven: the input's
// records ("ciba" ... "cibw") become nodes of the character's own resource
// tree, the character sets itself up from them (binding its readers, move
// templates and speeds, hit points, options) and runs frames and commands
// that read them again. Items: {u8 op, u16 size (little-endian), size
// bytes}:
//   op < 0x40    a record of type kTypes[op % 11] named kNames[op / 11 % 4]
//                (at most kMostRecords; later ones are dropped)
//   op == 0x40   set-up: the model-ready pass and the action-set change
//   op == 0x41   a frame: the update and the preparation pass
//   op == 0x42   every record block moves (the readers must ask again)
//   op >= 0x80   command op - 0x80 with the bytes as its payload
// At most kMostFrames frames and kMostSetUps set-ups run; the character is
// set up once more and runs a few frames at the end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace {

namespace Cib = Application::Scene::Actor::Chara::Cib;
namespace SceneGraph = YORB::Ulka::Engine::Dw::SceneGraph;

constexpr std::uint32_t kTypes[11] = {Cib::kTypeCiba, Cib::kTypeCibb, Cib::kTypeCibc, Cib::kTypeCibe,
                                      Cib::kTypeCibf, Cib::kTypeCibg, Cib::kTypeCibh, Cib::kTypeCibm,
                                      Cib::kTypeCibp, Cib::kTypeCibt, Cib::kTypeCibw};
// The names the character looks records up by: templates and common speeds
// go first, "walk" is a motion-settings name.
constexpr const char* kNames[4] = {"c001", "template", "cmn", "walk"};
constexpr std::uint8_t kFirstCommand = 0x80;
constexpr std::uint8_t kSetUp = 0x40;
constexpr std::uint8_t kFrame = 0x41;
constexpr std::uint8_t kMove = 0x42;
constexpr std::size_t kMostRecords = 32;
constexpr int kMostFrames = 64;
constexpr int kMostSetUps = 4;
constexpr int kClosingFrames = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  // The blocks outlive the character, whose tree holds nodes over them.
  std::vector<std::unique_ptr<SceneGraph::SceneGraphTest::FakeHandle>> blocks;
  Application::Scene::Actor::Chara::CharaTest::Harness h;
  if (h.chara == nullptr) return 0;
  int frames = 0;
  int setUps = 0;
  auto setUp = [&] {
    if (setUps++ >= kMostSetUps) return;
    h.chara->OnModelReady();
    h.chara->OnActionSetChanged();
  };
  auto frame = [&] {
    if (frames++ >= kMostFrames) return;
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    h.chara->OnTick({});
  };
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint8_t op = data[at];
    std::size_t length = static_cast<std::size_t>(data[at + 1]) | static_cast<std::size_t>(data[at + 2]) << 8;
    at += 3;
    if (length > size - at) length = size - at;
    // A copy of exactly the item's bytes, so that a read past them shows.
    std::vector<std::uint8_t> bytes(data + at, data + at + length);
    at += length;
    if (op < kSetUp) {
      if (blocks.size() >= kMostRecords) continue;
      const auto recordSize = static_cast<std::uint32_t>(bytes.size());
      blocks.push_back(std::make_unique<SceneGraph::SceneGraphTest::FakeHandle>(std::move(bytes)));
      auto* node = new SceneGraph::Resource::DefaultResourceNode(kNames[op / 11 % 4], kTypes[op % 11],
                                                                 blocks.back().get(), recordSize);
      h.chara->GetResourceRoot()->AddChild(SceneGraph::Held<SceneGraph::DagNode>(node));
    } else if (op == kSetUp) {
      setUp();
    } else if (op == kFrame) {
      frame();
    } else if (op == kMove) {
      for (auto& block : blocks) block->Move();
    } else if (op >= kFirstCommand) {
      h.chara->Dispatch(op - kFirstCommand, bytes.empty() ? nullptr : bytes.data(),
                        static_cast<std::uint32_t>(bytes.size()));
    }
  }
  setUp();
  for (int i = 0; i < kClosingFrames; ++i) {
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    h.chara->OnTick({});
  }
  return 0;
}
