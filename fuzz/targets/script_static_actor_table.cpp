// The script client's static-actor table ("/StaticActor" ".san", plain or in
// the "sane" wrapper): every input either reads into entries whose names
// came from inside the file, or is refused with a named fault.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "Application/Lua/Script/Client/StaticActorTable.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Application::Lua::Script::Client::StaticActorTable;
  const std::span<const std::uint8_t> file(data, size);
  std::string fault;
  const auto entries = StaticActorTable::Read(file, &fault);
  if (!entries) {
    Check(!fault.empty());
    return 0;
  }
  // Each entry takes at least five bytes of the (deciphered) table, so the
  // names together cannot be longer than the file.
  std::size_t names = 0;
  for (const auto& entry : *entries) {
    Check(entry.name.find('\0') == std::string::npos);
    names += entry.name.size() + 5;
  }
  Check(names + 4 <= size || StaticActorTable::IsWrapped(file));
  return 0;
}
