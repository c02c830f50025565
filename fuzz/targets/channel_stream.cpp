// What a channel server sends: stream bytes in arbitrary chunks into a
// granted connection of the chat, zone or lobby protocol, through framing,
// segment handling, dispatch and the typed zone readers. The first byte picks
// the protocol, the second the chunk sizes. Every message handed out must lie
// within its buffer, and every buffer must go back to its pool.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Application/Network/ChatClient.h"
#include "Application/Network/LobbyClient.h"
#include "Application/Network/ZoneClient.h"
#include "Application/Network/ZoneLayouts.h"
#include "fuzz/ChannelFuzzWorld.h"

namespace {

namespace Chat = Application::Network::ChatProtoChannel;
namespace Zone = Application::Network::ZoneProtoChannel;
namespace Lobby = Application::Network::LobbyProtoChannel;

constexpr int kMaxSteps = 4096;

template <typename Up, typename Down, typename Callback, typename Read>
void Run(const std::uint8_t* data, std::size_t size, std::uint8_t chunkSeed, Read read) {
  Fuzz::Channel::StreamManager<Up, Down> manager;
  std::size_t fed = 0;
  std::size_t chunk = 1 + chunkSeed % 97;
  for (int step = 0; step < kMaxSteps && !manager.connection->closed; ++step) {
    const std::size_t take = fed + chunk > size ? size - fed : chunk;
    manager.connection->stream.insert(manager.connection->stream.end(), data + fed, data + fed + take);
    fed += take;
    chunk = 1 + (chunk * 31 + 7) % 211;
    Component::Network::IpcChannel::PacketBufferTmpl<Down> holder;
    while (manager.NextReceived(holder)) {
      const auto* buffer = holder.Get();
      if (buffer->GetLength() > buffer->GetCapacity() || buffer->GetLength() > Down::kDefaultCapacity)
        std::abort();
      Callback callback;
      callback.onRecv(0, holder);
      read(holder);
      holder.Release();
    }
    manager.connections.Update();
    if (fed == size && manager.connection->next == manager.connection->stream.size()) break;
  }
  if (manager.GetDownPool().InUseCount() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t protocol = data[0] % 3;
  const std::uint8_t chunkSeed = data[1];
  data += 2;
  size -= 2;
  const auto none = [](const auto&) {};
  switch (protocol) {
    case 0:
      Run<Chat::TChatProtoUp, Chat::TChatProtoDown,
          Application::Network::ChatClient::ChatProtoDownDummyCallback>(data, size, chunkSeed, none);
      break;
    case 1:
      Run<Zone::TZoneProtoUp, Zone::TZoneProtoDown,
          Application::Network::ZoneClient::ZoneProtoDownDummyCallback>(
          data, size, chunkSeed, [](const Zone::DownHolder& holder) {
            Zone::ZoneMessageReader reader;
            if (const auto* map = reader.Read<Zone::ZoneDown5>(holder)) (void)map->mapId;
            if (const auto* sub = reader.Read<Zone::ZoneDown13>(holder)) (void)(sub->subId + sub->value);
            if (const auto* times = reader.Read<Zone::ZoneDown318>(holder)) (void)times->last;
            reader.IsComplete(holder);
          });
      break;
    default:
      Run<Lobby::TLobbyProtoUp, Lobby::TLobbyProtoDown,
          Application::Network::LobbyClient::LobbyProtoDownDummyCallback>(data, size, chunkSeed, none);
      break;
  }
  return 0;
}
