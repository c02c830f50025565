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
// stays current after the bounded updates. The boot screens' name readers
// get the records as they came (names may fill every byte, unterminated):
// the texts stay within their records, and a name kept for deletion is at
// most 99 bytes and ends on a character boundary.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Application/Main/Bootup/AccountSelectionPhase.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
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
Record Take(const std::uint8_t*& data, std::size_t& size, Record* raw) {
  Record record;
  const std::size_t n = std::min(size, Record::kSize);
  if (n > 0) std::memcpy(record.bytes.data(), data, n);
  *raw = record;
  // The lists hold terminated names and texts, as the lobby client keeps them.
  record.bytes[Record::kSize - 1] = 0;
  data += n;
  size -= n;
  return record;
}

void CheckScreenNames(const L::LobbyRecord& account, const L::CharacterRecord& character) {
  const std::size_t accountText =
      static_cast<std::size_t>(B::AccountSelectionPhase::AccountText(account).GetLength());
  Check(accountText <= 10 + 1 + (L::LobbyRecord::kSize - B::AccountSelectionPhase::kNameOffset));
  const auto name = B::CharacterSelectionPhase::SlotName(character);
  Check(static_cast<std::size_t>(name.GetLength()) <=
        L::CharacterRecord::kSize - B::CharacterSelectionPhase::kNameOffset);
  B::CharacterRequest request;
  request.SetName(name.GetBuffer(), static_cast<std::size_t>(name.GetLength()));
  const std::size_t kept = strnlen(request.name.data(), request.name.size());
  Check(kept < B::CharacterRequest::kNameSize);
  Check(std::memcmp(request.name.data(), name.GetBuffer(), kept) == 0);
  // On a character boundary, unless the text is no UTF-8 there (a run of
  // more than three continuation bytes is kept up to the limit).
  const auto continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(name.GetBuffer()[i]) & 0xC0u) == 0x80u;
  };
  if (kept < static_cast<std::size_t>(name.GetLength()) && continuation(kept))
    Check(kept == B::CharacterRequest::kNameSize - 1 && continuation(kept - 1) && continuation(kept - 2) &&
          continuation(kept - 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t accounts = data[0] & 7u;
  const std::size_t characters = (data[0] >> 3) & 15u;
  ++data;
  --size;
  L::LobbyList accountList;
  L::LobbyList rawAccounts(accounts);
  for (std::size_t i = 0; i < accounts; ++i)
    accountList.push_back(Take<L::LobbyRecord>(data, size, &rawAccounts[i]));
  L::CharacterList characterList;
  L::CharacterList rawCharacters(characters);
  for (std::size_t i = 0; i < characters; ++i)
    characterList.push_back(Take<L::CharacterRecord>(data, size, &rawCharacters[i]));
  for (std::size_t i = 0; i < std::max(accounts, characters); ++i)
    CheckScreenNames(i < accounts ? rawAccounts[i] : L::LobbyRecord{},
                     i < characters ? rawCharacters[i] : L::CharacterRecord{});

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
