#pragma once

// The character's attach table for its weapons: which joint of the
// character a weapon slot attaches to, and with what offsets and scale,
// looked up in the character's "ciba" record by the slot's class, the
// attach variant and the weapon's three-letter code.

#include <array>
#include <cstdint>

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Cib {
class Ciba;
}  // namespace Application::Scene::Actor::Chara::Cib

namespace Application::Scene::Actor::Chara::Weapon {

struct WeaponAttach {
  const char* joint = "";  // one of kWeaponAttachJoints
  YORB::Ulka::Engine::Math::Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  YORB::Ulka::Engine::Math::Vector rotation{0.0f, 0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
};

// The joints an attach point index names (0-14).
inline constexpr std::array<const char*, 15> kWeaponAttachJoints = {
    "n_buki_r",      "n_buki_l",      "n_buki_tate_r", "n_buki_tate_l",  "j_ude_b_r",
    "j_ude_b_l",     "j_buki_kosi_r", "j_buki_kosi_l", "j_buki2_kosi_r", "j_buki2_kosi_l",
    "j_buki_sebo_r", "j_buki_sebo_l", "n_throw",       "EID_BS_TABLE",   "n_gen"};

// The class of a weapon slot in the attach table: slots 1, 6 and 8 share
// class 1, slot 2 is class 2, slot 3 class 3, every other slot class 0.
std::uint32_t WeaponAttachClass(std::uint32_t slot);

// The attach entry of the slot's class and the variant (0 or 1) in the
// record named by the weapon code. False without a record, for a code the
// record does not have, or for an attach point index past the joint table.
bool FindWeaponAttach(const Cib::Ciba* table, std::uint32_t slot, bool variant, const char* code,
                      WeaponAttach& out);

}  // namespace Application::Scene::Actor::Chara::Weapon
