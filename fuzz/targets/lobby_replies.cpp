// Lobby messages of any size into the reply matching and the list merges.
// The first byte picks which requests wait (bit 0 lobby login, 1 service
// login, 2 character operation, 3 game login); then messages follow as
// {u16 opcode, u16 length, bytes}. Character records must keep their final
// NUL and the lists their places.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Network/LobbyOperations.h"

namespace {

namespace Lobby = Application::Network::LobbyClient;

constexpr int kMaxMessages = 64;
constexpr std::uint16_t kMaxLength = 2048;

class SilentCallback : public Lobby::LobbyRequestCallback {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SilentCallback callback;
  Lobby::LobbyClientMixin mixin;
  const std::uint8_t waiting = data[0];
  if ((waiting & 1) != 0) {
    mixin.AwaitReply(std::make_unique<Lobby::LobbyLoginOperation>(mixin, 60, &callback),
                     Lobby::kLobbyLoginReply);
  }
  if ((waiting & 2) != 0) {
    mixin.AwaitReply(std::make_unique<Lobby::ServiceLoginOperation>(mixin, 60, &callback),
                     Lobby::kServiceLoginReply);
  }
  if ((waiting & 4) != 0) {
    mixin.AwaitReply(std::make_unique<Lobby::CharaMakeOperation>(mixin, 60, &callback), Lobby::kCharaReply);
  }
  if ((waiting & 8) != 0) {
    mixin.AwaitReply(std::make_unique<Lobby::GameLoginOperation>(mixin, 60, &callback),
                     Lobby::kGameLoginReply);
  }
  std::size_t at = 1;
  for (int n = 0; n < kMaxMessages && at + 4 <= size; ++n) {
    std::uint16_t opcode = 0;
    std::uint16_t length = 0;
    std::memcpy(&opcode, data + at, 2);
    std::memcpy(&length, data + at + 2, 2);
    at += 4;
    length = static_cast<std::uint16_t>(std::min<std::size_t>({length, kMaxLength, size - at}));
    // Exactly the message's bytes, so that any read past them is caught.
    const std::vector<std::uint8_t> payload(data + at, data + at + length);
    at += length;
    mixin.DispatchReply(opcode, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
  if (mixin.GetLobbyList().size() > 64 * Lobby::kLobbyListPlaces) std::abort();
  for (const auto* list : {&mixin.GetCharacterList(), &mixin.GetCharacterResultList()}) {
    for (const auto& record : *list) {
      if (record.bytes.back() != 0) std::abort();
    }
  }
  if (mixin.GetCharacterResultList().size() > Lobby::kCharacterPlaces) std::abort();
  return 0;
}
