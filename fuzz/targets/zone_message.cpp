// One received zone message: the bytes are the message (header and payload)
// as a zone Down buffer holds it. The dispatch reaches at most one handler
// and the typed readers hand out views only within the message.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Application/Network/ZoneClient.h"
#include "Application/Network/ZoneLayouts.h"

namespace {

namespace Zone = Application::Network::ZoneProtoChannel;

class CountingCallback : public Zone::ZoneProtoDownCallbackInterface {
 public:
  void onMessage5(int, const Zone::DownHolder&, const std::uint8_t* payload) override { Touch(payload); }
  void onMessage13(int, const Zone::DownHolder&, const std::uint8_t* payload) override { Touch(payload); }
  void onMessage502(int, const Zone::DownHolder&, const std::uint8_t* payload) override { Touch(payload); }
  void Touch(const std::uint8_t* payload) {
    ++calls;
    if (payload == nullptr) std::abort();
  }
  int calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > Zone::TZoneProtoDown::kDefaultCapacity) return 0;
  Component::Network::IpcChannel::NetBufferFactoryTmpl_LF<Zone::TZoneProtoDown> pool;
  auto* buffer = pool.Allocate(static_cast<std::uint32_t>(size), 0);
  if (size > 0) std::memcpy(buffer->GetBytes(), data, size);
  buffer->SetLength(static_cast<std::uint32_t>(size));
  Zone::DownHolder holder;
  holder.Set(buffer);
  CountingCallback callback;
  callback.onRecv(0, holder);
  if (callback.calls > 1) std::abort();
  Application::Network::ZoneClient::ZoneProtoDownDummyCallback dummy;
  dummy.onRecv(0, holder);
  Zone::ZoneMessageReader reader;
  const auto within = [&](const void* view, std::size_t length) {
    if (view == nullptr) return;
    const auto* begin = static_cast<const std::uint8_t*>(view);
    if (begin < buffer->GetBytes() + 16 || begin + length > buffer->GetBytes() + buffer->GetLength())
      std::abort();
  };
  within(reader.Read<Zone::ZoneDown2>(holder), sizeof(Zone::ZoneDown2));
  within(reader.Read<Zone::ZoneDown5>(holder), sizeof(Zone::ZoneDown5));
  within(reader.Read<Zone::ZoneDown13>(holder), sizeof(Zone::ZoneDown13));
  within(reader.Read<Zone::ZoneDown216>(holder), sizeof(Zone::ZoneDown216));
  within(reader.Read<Zone::ZoneDown217>(holder), sizeof(Zone::ZoneDown217));
  within(reader.Read<Zone::ZoneDown318>(holder), sizeof(Zone::ZoneDown318));
  reader.IsComplete(holder);
  holder.Release();
  return 0;
}
