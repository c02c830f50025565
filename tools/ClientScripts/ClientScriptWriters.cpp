#include "tools/ClientScripts/ClientScriptWriters.h"

#include <algorithm>

#include "yorb/Crypt/SimpleString.h"

namespace Tools::ClientScripts {

namespace {

constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kPackedBytes = 192;

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutName(std::vector<std::uint8_t>& out, const std::string& name) {
  const std::size_t length = std::min(name.size(), kNameBytes - 1);
  out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
  out.insert(out.end(), kNameBytes - length, 0);
}

}  // namespace

std::vector<std::uint8_t> WriteStaticActorTable(const std::vector<StaticActor>& actors) {
  std::vector<std::uint8_t> out;
  PutBigEndian(out, static_cast<std::uint32_t>(actors.size()));
  for (const StaticActor& actor : actors) {
    PutBigEndian(out, actor.number);
    out.insert(out.end(), actor.name.begin(), actor.name.end());
    out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> WrapSane(std::span<const std::uint8_t> plain, std::uint32_t statedLength) {
  std::vector<std::uint8_t> out = {'s', 'a', 'n', 'e'};
  PutBigEndian(out, statedLength);
  std::vector<std::uint8_t> enciphered(plain.size() + 1);
  const Yorb::Crypt::SimpleString cipher;
  const std::int32_t written =
      cipher.Encode(plain.data(), static_cast<std::uint32_t>(plain.size()), enciphered.data(),
                    static_cast<std::uint32_t>(enciphered.size()));
  if (written > 0) enciphered.resize(static_cast<std::size_t>(written));
  out.insert(out.end(), enciphered.begin(), enciphered.end());
  return out;
}

std::vector<std::uint8_t> WriteSaneStaticActorTable(const std::vector<StaticActor>& actors) {
  const std::vector<std::uint8_t> plain = WriteStaticActorTable(actors);
  return WrapSane(plain, static_cast<std::uint32_t>(plain.size()));
}

std::vector<std::uint8_t> WriteInitializationRecord(std::uint32_t areaId, const std::string& instanceName,
                                                    const std::string& className,
                                                    std::span<const std::uint8_t> packedBlock) {
  std::vector<std::uint8_t> out;
  out.reserve(kInitializationRecordSize);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(areaId >> shift));
  PutName(out, instanceName);
  PutName(out, className);
  const std::size_t length = std::min(packedBlock.size(), kPackedBytes);
  out.insert(out.end(), packedBlock.begin(), packedBlock.begin() + static_cast<std::ptrdiff_t>(length));
  out.insert(out.end(), kPackedBytes - length, 0);
  return out;
}

}  // namespace Tools::ClientScripts
