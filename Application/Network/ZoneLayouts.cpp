#include "Application/Network/ZoneLayouts.h"

#include <algorithm>
#include <iterator>

namespace Application::Network::ZoneProtoChannel {

namespace {

template <std::size_t N>
std::optional<PayloadSize> FindSize(const PayloadSize (&table)[N], std::uint32_t opcode) {
  const auto* found =
      std::lower_bound(std::begin(table), std::end(table), opcode,
                       [](const PayloadSize& entry, std::uint32_t key) { return entry.opcode < key; });
  if (found == std::end(table) || found->opcode != opcode) return std::nullopt;
  return *found;
}

}  // namespace

std::optional<PayloadSize> ZoneDownPayloadSize(std::uint32_t opcode) {
  return FindSize(kZoneDownPayloadSizes, opcode);
}

std::optional<PayloadSize> ZoneUpPayloadSize(std::uint32_t opcode) {
  return FindSize(kZoneUpPayloadSizes, opcode);
}

bool ZoneMessageReader::IsComplete(const DownHolder& holder) {
  const auto* buffer = holder.Get();
  if (buffer == nullptr || buffer->GetLength() < Component::Network::IpcChannel::kMessageHeaderSize) {
    ++dropped_;
    return false;
  }
  const auto size = ZoneDownPayloadSize(
      Component::Network::IpcChannel::MessageOpcode(buffer->GetBytes(), buffer->GetLength()));
  if (!size || buffer->GetLength() - Component::Network::IpcChannel::kMessageHeaderSize < size->size) {
    ++dropped_;
    return false;
  }
  return true;
}

}  // namespace Application::Network::ZoneProtoChannel
