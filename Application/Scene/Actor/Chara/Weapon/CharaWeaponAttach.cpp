#include "Application/Scene/Actor/Chara/Weapon/CharaWeaponAttach.h"

#include "Application/Scene/Actor/Chara/Cib/Ciba.h"

namespace Application::Scene::Actor::Chara::Weapon {

std::uint32_t WeaponAttachClass(std::uint32_t slot) {
  switch (slot) {
    case 1:
    case 6:
    case 8:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    default:
      return 0;
  }
}

bool FindWeaponAttach(const Cib::Ciba* table, std::uint32_t slot, bool variant, const char* code,
                      WeaponAttach& out) {
  if (table == nullptr || code == nullptr) return false;
  Cib::AttachParameter found;
  if (!table->FindAttach(WeaponAttachClass(slot), variant ? 1u : 0u, code, found)) return false;
  // A stored index past the table names no joint: the slot keeps its own.
  if (found.index >= kWeaponAttachJoints.size()) return false;
  out.joint = kWeaponAttachJoints[found.index];
  out.position = {found.position[0], found.position[1], found.position[2], 1.0f};
  out.rotation = {found.rotation[0], found.rotation[1], found.rotation[2], 0.0f};
  out.scale = found.scale;
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Weapon
