// Item packets of any size into the item command queue: records of a
// selector byte (low nibble the operation, the next two bits the actor), a
// 16-bit little-endian length and that payload, in any order. The queue
// refuses what does not fit its variant and never reads past a payload;
// every finished transaction reaches its character in the end.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"

namespace IQ = Application::Lua::Script::Client::ItemQueue;
using Component::Lua::GameEngine::IndividualIndex;

namespace {

constexpr IndividualIndex kFirstActor = 0x20000001u;

class Character : public IQ::ItemTarget {
 public:
  bool IsItemTargetActive() const override { return true; }
  bool IsItemManagerIdle() const override { return !busy; }
  void TakeItemCommands(IQ::ItemCommandList commands) override {
    // Every handed transaction is ended: its last command is the end.
    if (commands.empty() || commands.back()->GetKind() != IQ::ItemCommandKind::kUpdateEnd) std::abort();
    busy = true;
    ++taken;
  }
  bool busy = false;
  int taken = 0;
};

class Directory : public IQ::ItemTargetDirectory {
 public:
  Presence Find(IndividualIndex index, IQ::ItemTarget*& target) override {
    const auto it = characters.find(index);
    target = it == characters.end() ? nullptr : &it->second;
    return target != nullptr ? Presence::kControl : Presence::kGone;
  }
  std::map<IndividualIndex, Character> characters;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IQ::ItemCommandQueue queue([] { return kFirstActor; });
  Directory directory;
  for (IndividualIndex i = 0; i < 4; ++i) directory.characters[kFirstActor + i];
  std::size_t at = 0;
  int frames = 0;
  while (at + 3 <= size) {
    const std::uint8_t selector = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    const std::span<const std::uint8_t> payload(data + at + 3, length);
    at += 3 + length;
    const IndividualIndex actor = kFirstActor + ((selector >> 4) & 3);
    const auto variant = static_cast<IQ::BatchVariant>((selector >> 6) % 5);
    switch (selector & 0x0F) {
      case 0:
        queue.StartTransaction(actor, {payload.begin(), payload.end()});
        break;
      case 1:
        queue.AddPackageUpdateStart(actor, payload.empty() ? 253 : payload[0], {});
        break;
      case 2:
        queue.AddItemUpdate(actor, variant, payload);
        break;
      case 3:
        queue.AddItemLinkUpdate(actor, variant, payload);
        break;
      case 4:
        queue.AddItemClear(actor, variant, payload);
        break;
      case 5:
        queue.EndTransaction(actor);
        break;
      case 6:
        queue.AddWorkTransaction(actor, {}, {payload.begin(), payload.end()});
        break;
      case 7:
        queue.RemoveActor(actor);
        break;
      default:
        if (++frames > 1000) return 0;
        queue.Update(directory);
        for (auto& [index, character] : directory.characters) character.busy = false;
        break;
    }
  }
  // Drains in bounded frames: one per actor per frame.
  for (int i = 0; i < 4096; ++i) {
    queue.Update(directory);
    for (auto& [index, character] : directory.characters) character.busy = false;
  }
  for (IndividualIndex i = 0; i < 4; ++i)
    if (queue.CountFinished(kFirstActor + i) != 0) std::abort();
  return 0;
}
