#pragma once

// The names the battle reactions play: attack schedules by the target's
// direction, the caster's effect schedules by result, the brace, guard and
// damage motions by hit kind and direction, and the caster's knock-back
// schedules. Pure mappings; the reaction controller queues and plays them.

#include <cstdint>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Chara::Motion::Reaction {

// Hit directions of an action result.
constexpr std::uint8_t kFront = 1;
constexpr std::uint8_t kRight = 2;
constexpr std::uint8_t kBack = 4;
constexpr std::uint8_t kLeft = 8;

// The attack direction 1-8 of a target at bearing b seen from a character
// facing f (radians).
std::int32_t AttackDirection(float bearing, float facing);

// Attack schedules in the order they are tried: prefix 0 "atk", 1 "rac",
// 2 "lst"; n = variation (0-3); each name "%s%d%d_%d_%d".
std::vector<std::string> AttackCandidates(std::int32_t prefix, std::int32_t direction, std::int32_t variation,
                                          std::int32_t category);

// The caster's effect schedules of categories 12 and 13; null: none.
const char* ItemEffectName(std::int32_t family, std::int32_t kind);  // "gkac_" (1), "gkhp_" (2)
const char* ItemResultName(std::int32_t kind);                       // "gkra_", kinds 1-23
const char* StrikeName(std::int32_t size);                           // "skpv_", sizes 2-4
const char* StrikeResultName(std::int32_t size);                     // "skra_", sizes 1-9

// The immediate reaction of categories 1, 2 and 7 by hit kind; empty: none.
std::string ImmediateMotion(std::int32_t hitKind, bool battle, bool atRest, std::uint8_t direction);

// Hit kind 3 at rest with a variation: the damage motions tried in order.
std::vector<std::string> DamageChain(std::uint8_t direction, bool battle);
// Hit kind 3 otherwise: the additive damage motions tried in order.
std::vector<std::string> AdditiveDamage(std::uint8_t direction, bool battle);

// The caster's delayed schedule by hit kind ("dkdt_..."); null: none.
const char* KnockScheduleName(std::int32_t hitKind);
// Knock-back distance and mode by hit kind (0: none).
struct KnockBack {
  float distance = 0.0f;
  std::int32_t mode = 0;
};
KnockBack KnockBackOf(std::int32_t hitKind);

// The weapon-sound index offset m(s) of a sub-kind.
std::int32_t SoundOffset(std::int32_t subKind);

}  // namespace Application::Scene::Actor::Chara::Motion::Reaction
