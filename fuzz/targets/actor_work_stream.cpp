// An actor's work data streams as the server sends them (first byte: bit 0
// the local player's large sync, bit 1 whether the actor was started; then
// streams of a length byte and that many bytes) into an actor work sync
// with three writers. Items cut short end a stream; unknown keys are
// skipped; requests sent back never exceed the message's 32-byte field.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"

namespace ActorWork = Application::Lua::Script::Client::ActorWork;
namespace GE = Component::Lua::GameEngine;

namespace {

constexpr GE::IndividualIndex kActor = 0xA0100001u;
constexpr std::uint32_t kKeys[] = {1, 2, 0x01020304};

// Complete after two pieces, as a chunked value would be.
class Writer final : public GE::SyncWriterInterface {
 public:
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const GE::SyncWriterLargeDataCheckerInterface* checker) override {
    if (size != 0 && data == nullptr) std::abort();
    if (checker != nullptr && size != 0) (void)checker->IsLastChunk(data, size);
    ++pieces;
  }
  void SetPartial(std::uint32_t, std::uint32_t, const GE::SyncWriterLargeDataCheckerInterface*) override {}
  bool IsReady() override { return pieces >= 2; }
  void Flush() override { pieces = 0; }
  int pieces = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Application::Lua::Script::Client::WorkUpdateQueue pending;
  ActorWork::ActorWorkSync sync(
      kActor, (data[0] & 1u) != 0,
      [](GE::IndividualIndex, ActorWork::Bytes wire) {
        if (wire.size() > ActorWork::kRequestFieldSize) std::abort();
        return true;
      },
      &pending);
  for (const std::uint32_t key : kKeys) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                                   static_cast<std::uint8_t>(key >> 16),
                                   static_cast<std::uint8_t>(key >> 24)};
    sync.AddWriter(std::make_unique<Writer>(), bytes);
  }
  if ((data[0] & 2u) != 0) sync.Start(GE::LuaGameEngine{});
  std::size_t at = 1;
  while (at < size) {
    std::size_t length = data[at++];
    if (length > size - at) length = size - at;
    sync.ApplyData(GE::LuaGameEngine{}, std::span<const std::uint8_t>(data + at, length));
    at += length;
  }
  return 0;
}
