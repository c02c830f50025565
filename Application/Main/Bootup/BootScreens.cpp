#include "Application/Main/Bootup/BootScreens.h"

#include "Application/Main/Bootup/AccountSelectionPhase.h"
#include "Application/Main/Bootup/AppearancePhase.h"
#include "Application/Main/Bootup/BirthdayPhase.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterDeletePhase.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
#include "Application/Main/Bootup/ChoicePhases.h"
#include "Application/Main/Bootup/LocationDecisionPhases.h"
#include "Application/Main/Bootup/NamePhase.h"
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
    case BootupManager::kRace:
      return std::make_unique<RacePhase>(owner);
    case BootupManager::kTribe:
      return std::make_unique<TribePhase>(owner);
    case BootupManager::kTemplate:
      return std::make_unique<TemplatePhase>(owner);
    case BootupManager::kAppearance:
      return std::make_unique<AppearancePhase>(owner);
    case BootupManager::kClassType:
      return std::make_unique<ClassTypePhase>(owner);
    case BootupManager::kClassId:
      return std::make_unique<ClassIdPhase>(owner);
    case BootupManager::kBirthday:
      return std::make_unique<BirthdayPhase>(owner);
    case BootupManager::kName:
      return std::make_unique<NamePhase>(owner);
    case BootupManager::kLocation:
      return std::make_unique<LocationPhase>(owner);
    case BootupManager::kDecision:
      return std::make_unique<DecisionPhase>(owner);
    default:
      return nullptr;
  }
}

}  // namespace Application::Main::Bootup
