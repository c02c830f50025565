// The lobby's account and character lists into the boot manager: the bytes
// are split into records and handed over as the lobby callback receives
// them, then the character lineup is built from the characters' selection
// texts.
//
// Byte 0: the account count (low 3 bits) and the character count (next 4
// bits); then that many 40-byte account records and 720-byte character
// records (missing bytes read as zero).
//
// Checked: the manager keeps exactly the records it got; the lineup has its
// 8 places; a character whose text yields nothing is unreadable; no command
// stays current after the bounded updates.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/TalmereLobbyCallback.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"

namespace {

namespace B = Application::Main::Bootup;
namespace L = Application::Network::LobbyClient;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

template <class Record>
Record Take(const std::uint8_t*& data, std::size_t& size) {
  Record record;
  const std::size_t n = std::min(size, Record::kSize);
  if (n > 0) std::memcpy(record.bytes.data(), data, n);
  // The lists hold terminated names and texts, as the lobby client keeps them.
  record.bytes[Record::kSize - 1] = 0;
  data += n;
  size -= n;
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t accounts = data[0] & 7u;
  const std::size_t characters = (data[0] >> 3) & 15u;
  ++data;
  --size;
  L::LobbyList accountList;
  for (std::size_t i = 0; i < accounts; ++i) accountList.push_back(Take<L::LobbyRecord>(data, size));
  L::CharacterList characterList;
  for (std::size_t i = 0; i < characters; ++i) characterList.push_back(Take<L::CharacterRecord>(data, size));

  Application::Misc::SystemConfig config;
  Application::Main::Element::TalmereElementContainer container(nullptr, config, nullptr);
  B::BootupServices services;
  services.tickCount = [] { return std::uint64_t{1}; };
  services.templateSeed = 1;
  services.log = [](const char*) {};
  {
    B::BootupManager manager(container, 0, std::move(services));
    manager.ClearCommands();
    manager.GetLobbyCallback()->onLobbyLogin(accountList, nullptr);
    Check(manager.GetAccountList().size() == accounts);
    manager.ClearCommands();
    manager.GetLobbyCallback()->onServiceLogin(characterList);
    Check(manager.GetCharacterList().size() == characters);
    for (int i = 0; i < 16 && (manager.GetCurrentCommand() != 0 || !manager.GetQueue().empty()); ++i)
      manager.Update();
    Check(manager.GetCurrentCommand() == 0);
    Check(manager.GetLineup(0).size() == 8);
    for (std::size_t i = 0; i < characters && i < 8; ++i)
      if (characterList[i].GetTextLength() == 0)
        Check(!manager.IsCharacterReadable(static_cast<std::int32_t>(i)));
  }
  container.Shutdown();
  return 0;
}
