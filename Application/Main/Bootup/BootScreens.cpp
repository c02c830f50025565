#include "Application/Main/Bootup/BootScreens.h"

#include "Application/Main/Bootup/AccountSelectionPhase.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterDeletePhase.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
#include "Application/Main/Bootup/TitlePhase.h"

namespace Application::Main::Bootup {

std::unique_ptr<PhaseBase> MakeBootScreen(std::int32_t kind, BootupManager& owner) {
  switch (kind) {
    case BootupManager::kTitle:
      return std::make_unique<TitlePhase>(owner);
    case BootupManager::kAccounts:
      return std::make_unique<AccountSelectionPhase>(owner);
    case BootupManager::kCharacters:
      return std::make_unique<CharacterSelectionPhase>(owner);
    case BootupManager::kDelete:
      return std::make_unique<CharacterDeletePhase>(owner);
    case BootupManager::kDeleting:
      return std::make_unique<CharacterDeletingPhase>(owner);
    default:
      return nullptr;
  }
}

}  // namespace Application::Main::Bootup
