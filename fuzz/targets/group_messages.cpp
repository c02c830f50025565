// Group messages of any size, in any order, into the group packet processor
// and the group table over a recording host: every payload is either read
// within its layout or refused, and the groups stay consistent.
//
// Input: records of a selector byte, a 16-bit little-endian length and that
// many payload bytes. The selector picks the opcode (323, 378, 380-391,
// 395) or, past them, a client step: an update, names delivered, an actor
// forgotten.

#include <cstdint>
#include <cstring>
#include <span>

#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"

namespace {

namespace G = Application::Lua::Script::Client::Group;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr std::uint16_t kOpcodes[] = {323, 378, 380, 381, 382, 383, 384, 385,
                                      386, 387, 388, 389, 390, 391, 395};
constexpr std::size_t kMaxRecords = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  G::test_support::RecordingHost host;
  G::test_support::MemorySheet sheet;
  for (std::int32_t kind = 1; kind <= 4; ++kind) {
    sheet.AddKind(kind, "K" + std::to_string(kind), kind == 3 ? 0 : 15, 15, kind == 2 ? 1 : 0,
                  kind == 4 ? 8 : 0);
    host.loadedScripts.insert("/Group/K" + std::to_string(kind));
  }
  host.writerKeys["K4"] = {1, 2};
  for (std::uint32_t index = 0x100; index < 0x104; ++index) host.AddChara(index, "c", index != 0x103);
  host.elements.insert(0x104);
  G::GroupPart part(host, &sheet);
  part.Update();

  std::size_t at = 0;
  for (std::size_t records = 0; records < kMaxRecords && at + 3 <= size; ++records) {
    const std::uint8_t selector = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    const std::span<const std::uint8_t> payload(data + at + 3, length);
    at += 3 + length;
    if (selector < std::size(kOpcodes)) {
      part.OnPacket(kOpcodes[selector], 0, 0, payload);
    } else if (selector == 0xF0) {
      host.DeliverNames("n");
    } else if (selector == 0xF1 && !payload.empty()) {
      part.ForgetActor(0x100u + payload[0] % 8);
    } else if (selector == 0xF2) {
      part.Reset();
    } else {
      part.Update();
    }
  }
  for (int i = 0; i < 4; ++i) part.Update();

  part.Manager().ForEachEntry([](G::GroupId id, const G::Entry& entry) {
    Check(id != 0);
    Check(entry.IsComplete());
    Check(entry.MemberCount() == entry.GetExpectedCount());
    for (const G::MemberSlot& slot : entry.Members()) Check(slot.kind <= G::MemberSlot::kAbsent);
  });
  part.Shutdown();
  Check(part.Manager().CountEntries() == 0);
  return 0;
}
