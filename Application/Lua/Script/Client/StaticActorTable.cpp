#include "Application/Lua/Script/Client/StaticActorTable.h"

#include <cstring>

#include "yorb/Crypt/SimpleString.h"

namespace Application::Lua::Script::Client {

namespace {

// The smallest entry: a number and an empty name's terminator.
constexpr std::size_t kMinEntryBytes = 5;

std::uint32_t ReadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::optional<std::vector<StaticActorEntry>> Refuse(std::string* problem, const char* why) {
  if (problem != nullptr) *problem = why;
  return std::nullopt;
}

std::optional<std::vector<StaticActorEntry>> ReadPlain(std::span<const std::uint8_t> table,
                                                       std::string* problem) {
  if (table.size() < 4) return Refuse(problem, "no entry count");
  const std::uint32_t count = ReadBigEndian(table.data());
  const std::size_t room = table.size() - 4;
  if (count > StaticActorTable::kMaxEntries || std::size_t{count} > room / kMinEntryBytes) {
    return Refuse(problem, "more entries than the table holds");
  }
  std::vector<StaticActorEntry> entries;
  entries.reserve(count);
  std::size_t at = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (table.size() - at < kMinEntryBytes) return Refuse(problem, "an entry runs past the table");
    StaticActorEntry entry;
    entry.number = ReadBigEndian(table.data() + at);
    at += 4;
    const auto* start = reinterpret_cast<const char*>(table.data() + at);
    const void* end = std::memchr(start, 0, table.size() - at);
    if (end == nullptr) return Refuse(problem, "a name without its terminator");
    const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
    entry.name.assign(start, length);
    at += length + 1;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

bool StaticActorTable::IsWrapped(std::span<const std::uint8_t> file) {
  return file.size() > kWrapperHeader && std::memcmp(file.data(), kWrapperTag, sizeof kWrapperTag) == 0;
}

std::optional<std::vector<StaticActorEntry>> StaticActorTable::Read(std::span<const std::uint8_t> file,
                                                                    std::string* problem) {
  if (!IsWrapped(file)) return ReadPlain(file, problem);
  const std::uint32_t length = ReadBigEndian(file.data() + 4);
  const std::span<const std::uint8_t> enciphered = file.subspan(kWrapperHeader);
  // The cipher's text is its marker byte and one byte per plain byte.
  if (enciphered.size() != std::size_t{length} + 1)
    return Refuse(problem, "a wrapper length that does not match");
  std::vector<std::uint8_t> plain(length);
  const Yorb::Crypt::SimpleString cipher;
  const std::int32_t written =
      cipher.Decode(enciphered.data(), static_cast<std::uint32_t>(enciphered.size()), plain.data(), length);
  if (written < 0 || static_cast<std::uint32_t>(written) != length)
    return Refuse(problem, "a wrapper that does not decipher");
  return ReadPlain(plain, problem);
}

}  // namespace Application::Lua::Script::Client
