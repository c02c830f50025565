#include "Application/Scene/Actor/Chara/Motion/CharaReactionNames.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Application::Scene::Actor::Chara::Motion::Reaction {

namespace {

constexpr std::array<std::int32_t, 16> kSectorDirections{1, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1};
constexpr std::array<const char*, 3> kPrefixes{"atk", "rac", "lst"};
constexpr std::int32_t kSectors = 16;
constexpr std::uint32_t kSectorMask = 0xF;
constexpr std::size_t kNameSize = 32;

constexpr std::array<const char*, 8> kGkac{"gkac_nq", "gkac_hq1",  "gkac_hq2",  "gkac_hq3",
                                           "gkac_cf", "gkac_half", "gkac_resu", "gkac_refa"};
constexpr std::array<const char*, 16> kGkhp{
    "gkhp_fire", "gkhp_ice",  "gkhp_wind", "gkhp_eart", "gkhp_thun", "gkhp_wate", "gkhp_ligh", "gkhp_dark",
    "gkhp_bfir", "gkhp_bice", "gkhp_bwin", "gkhp_bear", "gkhp_bthu", "gkhp_bwat", "gkhp_blig", "gkhp_bdar"};
constexpr std::array<const char*, 23> kGkra{
    "gkra_succ", "gkra_grea", "gkra_faul", "gkra_fafa", "gkra_to",   "gkra_sutu", "gkra_sure", "gkra_gs01",
    "gkra_gs01", "gkra_gs02", "gkra_gs03", "gkra_gs04", "gkra_gs05", "gkra_gs06", "gkra_gs07", "gkra_gs08",
    "gkra_gs09", "gkra_gs10", "gkra_gs12", "gkra_gs13", "gkra_gs14", "gkra_gs15", "gkra_gs16"};

template <std::size_t N>
const char* Pick(const std::array<const char*, N>& table, std::int32_t oneBased) {
  if (oneBased < 1 || oneBased > static_cast<std::int32_t>(N)) return nullptr;
  return table[static_cast<std::size_t>(oneBased - 1)];
}

std::string AttackName(std::int32_t prefix, std::int32_t d, std::int32_t n, std::int32_t category) {
  char buffer[kNameSize];
  std::snprintf(buffer, sizeof buffer, "%s%d%d_%d_%d", kPrefixes[static_cast<std::size_t>(prefix)], d, 0,
                n + 1, category);
  return buffer;
}

std::string Stance(bool battle, const char* action) {
  return std::string(battle ? "cbbm_" : "cbnm_") + action;
}

std::string Additive(bool battle, const char* action) {
  return std::string(battle ? "cbba_" : "cbna_") + action;
}

}  // namespace

std::int32_t AttackDirection(float bearing, float facing) {
  const auto sector =
      static_cast<std::int32_t>((bearing - facing) * kSectors / (2.0f * std::numbers::pi_v<float>));
  return kSectorDirections[static_cast<std::uint32_t>(sector) & kSectorMask];
}

std::vector<std::string> AttackCandidates(std::int32_t prefix, std::int32_t direction, std::int32_t variation,
                                          std::int32_t category) {
  std::vector<std::string> names;
  if (prefix < 0 || prefix >= static_cast<std::int32_t>(kPrefixes.size())) prefix = 0;
  // Variations down to 0, then the front direction with the variation
  // restored, then (for "rac" and "lst") the same under "atk".
  for (std::int32_t n = variation; n >= 0; --n) names.push_back(AttackName(prefix, direction, n, category));
  names.push_back(AttackName(prefix, 1, variation, category));
  if (prefix != 0) names.push_back(AttackName(0, direction, variation, category));
  return names;
}

const char* ItemEffectName(std::int32_t family, std::int32_t kind) {
  if (family == 1) return Pick(kGkac, kind);
  if (family == 2) return Pick(kGkhp, kind);
  return nullptr;
}

const char* ItemResultName(std::int32_t kind) {
  return Pick(kGkra, kind);
}

const char* StrikeName(std::int32_t size) {
  if (size == 2) return "skpv_s";
  if (size == 3) return "skpv_m";
  if (size == 4) return "skpv_l";
  return nullptr;
}

const char* StrikeResultName(std::int32_t size) {
  if (size == 1) return "skra_l";
  if (size == 2) return "skra_m";
  if (size >= 3 && size <= 9) return "skra_s";
  return nullptr;
}

std::string ImmediateMotion(std::int32_t hitKind, bool battle, bool atRest, std::uint8_t direction) {
  if (hitKind == 3) return atRest && direction == kFront ? Stance(battle, "dmg_brace") : std::string();
  if (hitKind == 7 || hitKind == 9) return "cbbm_grd1_f_1";
  if (hitKind == 8 || hitKind == 10) return "cbbm_grd2_f_1";
  if (hitKind >= 11 && hitKind <= 19) return Stance(battle, "dmg_brace");
  return {};
}

std::vector<std::string> DamageChain(std::uint8_t direction, bool battle) {
  switch (direction) {
    case kFront:
      return {Stance(battle, "dmgm_f"), Additive(battle, "add_dmgh_f")};
    case kRight:
      return {Stance(battle, "dmgm_r"), Stance(battle, "dmgm_f"), Additive(battle, "add_dmgh_r"),
              Additive(battle, "add_dmgh_f")};
    case kBack:
      return {Stance(battle, "dmgm_b"), Stance(battle, "dmgm_f"), Additive(battle, "add_dmgh_b"),
              Additive(battle, "add_dmgh_f")};
    case kLeft:
      return {Stance(battle, "dmgm_l"), Stance(battle, "dmgm_f"), Additive(battle, "add_dmgh_l"),
              Additive(battle, "add_dmgh_f")};
    default:
      return {};
  }
}

std::vector<std::string> AdditiveDamage(std::uint8_t direction, bool battle) {
  switch (direction) {
    case kFront:
      return {Additive(battle, "add_dmg_f")};
    case kRight:
      return {Additive(battle, "add_dmg_r"), Additive(battle, "add_dmg_f")};
    case kBack:
      return {Additive(battle, "add_dmg_b"), Additive(battle, "add_dmg_f")};
    case kLeft:
      return {Additive(battle, "add_dmg_l"), Additive(battle, "add_dmg_f")};
    default:
      return {};
  }
}

const char* KnockScheduleName(std::int32_t hitKind) {
  switch (hitKind) {
    case 1:
      return "dkdt_sway";
    case 3:
      return "dkdt_norm";
    case 4:
      return "dkdt_kill";
    case 5:
      return "dkdt_cove";
    case 6:
      return "dkdt_pier";
    case 7:
      return "dkdt_shdr";
    case 8:
      return "dkdt_shdl";
    case 9:
      return "dkdt_mshr";
    case 10:
      return "dkdt_mshl";
    case 11:
      return "dkdt_kb_1";
    case 12:
    case 16:
    case 18:
      return "dkdt_kb_2";
    case 13:
      return "dkdt_kb_3";
    case 14:
    case 17:
    case 19:
      return "dkdt_kb_4";
    case 15:
      return "dkdt_kb_5";
    case 24:
      return "dkdt_blin";
    case 25:
      return "dkdt_stsk";
    default:
      return nullptr;
  }
}

KnockBack KnockBackOf(std::int32_t hitKind) {
  constexpr std::array<float, 5> kForward{1.0f, 3.0f, 5.0f, 7.0f, 10.0f};
  if (hitKind >= 11 && hitKind <= 15) return {kForward[static_cast<std::size_t>(hitKind - 11)], 1};
  if (hitKind == 16 || hitKind == 17) return {hitKind == 16 ? 2.0f : 5.0f, 3};
  if (hitKind == 18 || hitKind == 19) return {hitKind == 18 ? 2.0f : 5.0f, 2};
  return {};
}

std::int32_t SoundOffset(std::int32_t subKind) {
  switch (subKind) {
    case 1:
      return 0;
    case 2:
      return 10;
    case 3:
      return 20;
    case 4:
      return 30;
    case 5:
      return 10;
    case 15:
      return 40;
    default:
      return subKind;
  }
}

}  // namespace Application::Scene::Actor::Chara::Motion::Reaction
