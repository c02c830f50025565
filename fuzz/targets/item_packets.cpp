// Item messages of any size and order for four actors through the per-actor
// item command queue into the actors' item managers: records of a selector
// byte (low two bits the actor, 0xFF a frame), the message kind and the
// payload length (both 16-bit little-endian), then that payload. The queue
// refuses what does not fit its layout and never reads past a payload; every
// filed batch reaches its manager and finishes within bounded frames.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"

namespace IQ = Application::Lua::Script::Client::ItemQueue;
namespace Item = Application::Lua::Script::Client::Item;
namespace GE = Component::Lua::GameEngine;

namespace {

constexpr GE::IndividualIndex kFirstActor = 0x20000001u;
constexpr int kActors = 4;
constexpr int kMostFrames = 1000;
constexpr int kDrainFrames = 4096;
constexpr std::uint8_t kFrameSelector = 0xFF;

class Host final : public Item::ItemScriptHost {
 public:
  void CallItem(const Item::Item&, std::string_view) override {}
  void CallTradingItem(GE::IndividualIndex, std::int64_t) override {}
  void CallPackageUpdate(GE::IndividualIndex, std::int64_t, const std::vector<std::int64_t>&) override {}
  bool HasControl(GE::IndividualIndex) const override { return true; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    if (listener != nullptr) listener->Execute(Yorb::Misc::Utf8String(path.c_str()));
  }
  void Report(std::string_view) override {}
};

// Catalog ids with bit 0 set have a row; the others lie in no range.
class Sheet final : public Item::ItemSheetRows {
 public:
  Lookup Find(std::uint32_t catalogId, Item::ItemSheetRow& row) override {
    if ((catalogId & 1u) == 0) return Lookup::kNoRange;
    row = {"Normal/A", 1, 0};
    return Lookup::kFound;
  }
};

class Directory : public IQ::ItemTargetDirectory {
 public:
  Presence Find(GE::IndividualIndex index, IQ::ItemTarget*& target) override {
    const std::size_t at = index - kFirstActor;
    target = at < targets.size() ? targets[at].get() : nullptr;
    return target != nullptr ? Presence::kControl : Presence::kGone;
  }
  void Run() {
    for (auto& target : targets) target->Update();
  }
  std::vector<std::unique_ptr<IQ::ActorItemTarget>> targets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Host host;
  Sheet sheet;
  Application::Lua::Script::Client::SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  Application::Lua::Script::Client::ItemReferenceRegistry important{GE::LuaGameEngine{}};
  Application::Lua::Script::Client::ItemPackageCursor partner;
  Item::ItemContext context;
  context.host = &host;
  context.sheet = &sheet;
  context.normalStore = &normal;
  context.importantStore = &important;
  context.tradePartner = &partner;
  context.localPlayer = kFirstActor;
  Directory directory;
  for (int i = 0; i < kActors; ++i)
    directory.targets.push_back(std::make_unique<IQ::ActorItemTarget>(context, kFirstActor + i));
  context.localPlayerManager = [&directory] { return &directory.targets[0]->GetManager(); };

  IQ::ItemCommandQueue queue([] { return kFirstActor; });
  std::size_t at = 0;
  int frames = 0;
  while (at + 5 <= size) {
    const std::uint8_t selector = data[at];
    const auto kind = static_cast<std::uint16_t>(data[at + 1] | (data[at + 2] << 8));
    const std::size_t length = std::min<std::size_t>(data[at + 3] | (data[at + 4] << 8), size - at - 5);
    const std::span<const std::uint8_t> payload(data + at + 5, length);
    at += 5 + length;
    if (selector == kFrameSelector) {
      if (++frames > kMostFrames) break;
      queue.Update(directory);
      directory.Run();
      continue;
    }
    queue.Receive(kFirstActor + (selector & 3u), kind, payload);
  }
  for (int i = 0; i < kDrainFrames; ++i) {
    queue.Update(directory);
    directory.Run();
  }
  for (int i = 0; i < kActors; ++i)
    if (queue.CountFinished(kFirstActor + i) != 0) std::abort();
  return 0;
}
