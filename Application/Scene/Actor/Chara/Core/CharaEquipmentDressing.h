#pragma once

// The dressing of the character's built model at the end of its loading:
// the equipment rules from the actor's 'cibb', 'cibf' and 'cibh' records and
// its "EquipParam" table, the face shape keys, and the sheet colours, applied
// to the model's drawable; then the drawn meshes and shapes follow.

#include <cstdint>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// Does nothing without a built model. Answers whether a model was dressed.
bool ApplyEquipmentAttributes(CharaActor& actor, const Chara::Visual::CharaRowSet* const* sets,
                              std::int32_t sheetCount);

}  // namespace Application::Scene::Actor::Chara::Core
