// Group work data (message 378 payloads) of any size into a group's work
// synchronisation: items are read within the message, values reach only
// registered writers and a repeated message changes nothing.
//
// Input: payloads, each a length byte and that many bytes of a 378 payload
// (the group id is set to the group's own).

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"
#include "tools/GroupMessage/GroupMessageWriter.h"

namespace {

namespace G = Application::Lua::Script::Client::Group;
namespace GM = Tools::GroupMessage;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr std::size_t kMaxMessages = 64;
constexpr G::GroupId kGroup = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  G::test_support::RecordingHost host;
  G::test_support::MemorySheet sheet;
  sheet.AddKind(4, "Synced", 15, 15, 0, 8);
  host.loadedScripts.insert("/Group/Synced");
  host.writerKeys["Synced"] = {0x11, 0x22, 0x33};
  host.AddChara(0x100, "a");
  G::GroupPart part(host, &sheet);
  part.Update();
  GM::Header header;
  header.listId = kGroup;
  header.reference.group = kGroup;
  header.kind = 4;
  header.memberCount = 1;
  GM::Member member;
  member.index = 0x100;
  part.OnPacket(380, 0, 0, GM::GroupHeader(header));
  part.OnPacket(383, 0, 0, GM::NamedMembers(0, kGroup, {member}));
  part.OnPacket(382, 0, 0, GM::MemberListEnd(0, kGroup));
  for (int i = 0; i < 4; ++i) part.Update();
  Check(part.Manager().FindEntry(kGroup) != nullptr);

  std::size_t at = 0;
  for (std::size_t n = 0; n < kMaxMessages && at < size; ++n) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    std::vector<std::uint8_t> payload(data + at + 1, data + at + 1 + length);
    at += 1 + length;
    if (payload.size() >= 8) std::memcpy(payload.data(), &kGroup, 8);
    std::size_t pieces = 0;
    for (const auto& [key, log] : host.writerLogs) pieces += log.pieces.size();
    part.OnPacket(378, 0, 0, payload);
    std::size_t after = 0;
    for (const auto& [key, log] : host.writerLogs) {
      Check(key == 0x11 || key == 0x22 || key == 0x33);
      after += log.pieces.size();
    }
    // Each value item takes at least five bytes of the message.
    Check(after - pieces <= payload.size() / 5);
    // The same message again applies nothing.
    part.OnPacket(378, 0, 0, payload);
    std::size_t again = 0;
    for (const auto& [key, log] : host.writerLogs) again += log.pieces.size();
    Check(again == after);
    part.Update();
  }
  for (const auto& [id, bytes] : host.sent) Check(bytes.size() <= G::WorkSync::kRequestField);
  part.Shutdown();
  return 0;
}
