#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Application::Lua::Script::Client {

// The static-actor table ("/StaticActor" ".san"): a 32-bit big-endian count,
// then per entry a 32-bit big-endian number and a zero-terminated name;
// optionally wrapped as "sane" + plain length + the enciphered table.
struct StaticActorEntry {
  std::uint32_t number = 0;
  std::string name;
};

class StaticActorTable {
 public:
  static constexpr const char kWrapperTag[4] = {'s', 'a', 'n', 'e'};
  static constexpr std::size_t kWrapperHeader = 8;
  // Far more than any client carries; a count past it is refused before
  // anything is reserved.
  static constexpr std::uint32_t kMaxEntries = 0x100000;

  // The entries, or nothing when the table is malformed: a wrapper length
  // that does not match its enciphered data, a count the data cannot hold
  // or a name without its terminator. Bytes after the last entry are left
  // alone. `problem` names the fault.
  static std::optional<std::vector<StaticActorEntry>> Read(std::span<const std::uint8_t> file,
                                                           std::string* problem = nullptr);
  static bool IsWrapped(std::span<const std::uint8_t> file);
};

}  // namespace Application::Lua::Script::Client
