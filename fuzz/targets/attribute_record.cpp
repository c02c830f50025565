// Attribute records from the lobby: bytes or base64url text into the
// player, character-selection and zone-login records. The first byte picks
// the record (low two bits) and the form (bit 2: text). A record that reads
// must write bytes that read back into the same bytes and text; a refused
// input must leave the record at its defaults.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Application/Network/GameAttributeRecords.h"

namespace {

namespace Data = Application::Network::GameAttributeManager::Data;

std::unique_ptr<Component::GAM::ParameterBase> MakeRecord(std::uint8_t kind) {
  switch (kind % 3) {
    case 0:
      return std::make_unique<Data::Player>();
    case 1:
      return std::make_unique<Data::ClientSelectData>();
    default:
      return std::make_unique<Data::ZoneInitData>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const std::uint8_t selector = data[0];
  // The input in a buffer of exactly its size, so that any read past it is caught.
  const std::vector<std::uint8_t> input(data + 1, data + size);
  auto record = MakeRecord(selector & 3);
  const Yorb::Misc::Utf8String defaults = record->ToText();
  bool read = false;
  if ((selector & 4) != 0) {
    read = Component::GAM::FromBase64String(*record, reinterpret_cast<const char*>(input.data()),
                                            static_cast<std::uint32_t>(input.size()));
  } else {
    read = Component::GAM::FromBytes(*record, input.data(), static_cast<std::uint32_t>(input.size()));
  }
  if (!read) {
    if (!(record->ToText() == defaults)) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> bytes = Component::GAM::ToBytes(*record);
  if (bytes.empty()) std::abort();
  auto again = MakeRecord(selector & 3);
  if (!Component::GAM::FromBytes(*again, bytes.data(), static_cast<std::uint32_t>(bytes.size())))
    std::abort();
  if (Component::GAM::ToBytes(*again) != bytes || !(again->ToText() == record->ToText())) std::abort();
  return 0;
}
