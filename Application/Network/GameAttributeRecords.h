#pragma once

// The three attribute records the client exchanges with the lobby: the
// character-creation record (Player), the character-selection record
// (ClientSelectData) and the zone-login record (ZoneInitData). Each is a
// handle over a heap record class of the attribute framework; typed getters
// answer a pointer to the value, typed setters chain.

#include <cstdint>

#include "Component/source/GAM/RecordHandle.h"

namespace Application::Network::GameAttributeManager::Data {

using Component::GAM::Array;
using Component::GAM::CompileTimeParameter;
using Component::GAM::CompileTimeParameterCollection;
using Component::GAM::NULL_PARAM;
using Yorb::Misc::Utf8String;

namespace PlayerNames {
inline constexpr char CLASSNAME[] = "Player";
inline constexpr char PARAMNAME_101[] = "size";
inline constexpr char PARAMNAME_108[] = "tribe";
inline constexpr char PARAMNAME_109[] = "hair";
inline constexpr char PARAMNAME_110[] = "hairOption1";
inline constexpr char PARAMNAME_111[] = "hairOption2";
inline constexpr char PARAMNAME_112[] = "face";
inline constexpr char PARAMNAME_113[] = "faceOption1";
inline constexpr char PARAMNAME_114[] = "faceOption2";
inline constexpr char PARAMNAME_115[] = "faceBrow";
inline constexpr char PARAMNAME_116[] = "faceIris";
inline constexpr char PARAMNAME_117[] = "faceEye";
inline constexpr char PARAMNAME_118[] = "faceNose";
inline constexpr char PARAMNAME_119[] = "faceCheek";
inline constexpr char PARAMNAME_120[] = "faceMouth";
inline constexpr char PARAMNAME_121[] = "faceJaw";
inline constexpr char PARAMNAME_122[] = "haircolor";
inline constexpr char PARAMNAME_123[] = "skintone";
inline constexpr char PARAMNAME_124[] = "eyes";
inline constexpr char PARAMNAME_125[] = "voice";
inline constexpr char PARAMNAME_127[] = "equipSet";
inline constexpr char PARAMNAME_128[] = "bonusItem";
inline constexpr char PARAMNAME_129[] = "guardian";
inline constexpr char PARAMNAME_130[] = "birthMonth";
inline constexpr char PARAMNAME_131[] = "birthDay";
inline constexpr char PARAMNAME_132[] = "startCity";
inline constexpr char PARAMNAME_134[] = "mainSkill";
}  // namespace PlayerNames

namespace ClientSelectDataNames {
inline constexpr char CLASSNAME[] = "ClientSelectData";
inline constexpr char PARAMNAME_100[] = "displayName";
inline constexpr char PARAMNAME_102[] = "graphics";
inline constexpr char PARAMNAME_103[] = "loginFlag";
inline constexpr char PARAMNAME_104[] = "mainSkill";
inline constexpr char PARAMNAME_105[] = "mainSkillLevel";
inline constexpr char PARAMNAME_106[] = "physicalLevel";
inline constexpr char PARAMNAME_107[] = "tribe";
inline constexpr char PARAMNAME_108[] = "zoneName";
inline constexpr char PARAMNAME_109[] = "territoryName";
}  // namespace ClientSelectDataNames

namespace ZoneInitDataNames {
inline constexpr char CLASSNAME[] = "ZoneInitData";
inline constexpr char PARAMNAME_100[] = "zoneId";
inline constexpr char PARAMNAME_101[] = "zoneName";
inline constexpr char PARAMNAME_102[] = "startCity";
}  // namespace ZoneInitDataNames

inline constexpr int kPlayerClassId = 1043;
inline constexpr int kClientSelectDataClassId = 1062;
inline constexpr int kZoneInitDataClassId = 1063;
inline constexpr std::uint32_t kBonusItemDefaultLength = 2;

// clang-format off
#define CORVANE_PLAYER_PARAMETERS(X)                 \
  X(108, Tribe, std::int8_t)                         \
  X(101, Size, std::int8_t)                          \
  X(109, Hair, std::int16_t)                         \
  X(110, HairOption1, std::int8_t)                   \
  X(111, HairOption2, std::int8_t)                   \
  X(112, Face, std::int8_t)                          \
  X(113, FaceOption1, std::int8_t)                   \
  X(114, FaceOption2, std::int8_t)                   \
  X(115, FaceBrow, std::int8_t)                      \
  X(116, FaceIris, std::int8_t)                      \
  X(117, FaceEye, std::int8_t)                       \
  X(118, FaceNose, std::int8_t)                      \
  X(119, FaceCheek, std::int8_t)                     \
  X(120, FaceMouth, std::int8_t)                     \
  X(121, FaceJaw, std::int8_t)                       \
  X(122, Haircolor, std::int16_t)                    \
  X(123, Skintone, std::int16_t)                     \
  X(124, Eyes, std::int16_t)                         \
  X(125, Voice, std::int8_t)                         \
  X(134, MainSkill, std::int8_t)                     \
  X(127, EquipSet, std::int8_t)                      \
  X(128, BonusItem, PlayerBonusItems)                \
  X(129, Guardian, std::int8_t)                      \
  X(130, BirthMonth, std::int8_t)                    \
  X(131, BirthDay, std::int8_t)                      \
  X(132, StartCity, std::int8_t)

#define CORVANE_CLIENT_SELECT_PARAMETERS(X)          \
  X(100, DisplayName, Utf8String)                    \
  X(102, Graphics, SelectGraphics)                   \
  X(103, LoginFlag, std::uint64_t)                   \
  X(104, MainSkill, std::int8_t)                     \
  X(105, MainSkillLevel, std::int8_t)                \
  X(106, PhysicalLevel, std::int8_t)                 \
  X(107, Tribe, std::int8_t)                         \
  X(108, ZoneName, Utf8String)                       \
  X(109, TerritoryName, Utf8String)

#define CORVANE_ZONE_INIT_PARAMETERS(X)              \
  X(100, ZoneId, std::int32_t)                       \
  X(101, ZoneName, Utf8String)                       \
  X(102, StartCity, std::int8_t)
// clang-format on

using PlayerBonusItems = Array<std::int32_t, kBonusItemDefaultLength>;
using SelectGraphics = Array<std::int32_t, 0>;

#define CORVANE_GAM_PARAM_TYPE(NS, ID, NAME, T) \
  using Param##NAME = CompileTimeParameter<ID, NS::PARAMNAME_##ID, T>;
#define CORVANE_GAM_ACCESSORS(ID, NAME, T)                \
  T* GetParam##NAME() {                                   \
    return Value<Param##NAME>();                          \
  }                                                       \
  const T* GetParam##NAME() const {                       \
    return const_cast<Self*>(this)->Value<Param##NAME>(); \
  }                                                       \
  Self& SetParam##NAME(const T& value) {                  \
    return Set<Param##NAME>(value);                       \
  }

namespace PlayerParams {
#define CORVANE_PLAYER_PARAM_TYPE(ID, NAME, T) CORVANE_GAM_PARAM_TYPE(PlayerNames, ID, NAME, T)
CORVANE_PLAYER_PARAMETERS(CORVANE_PLAYER_PARAM_TYPE)
#undef CORVANE_PLAYER_PARAM_TYPE
}  // namespace PlayerParams
namespace ClientSelectDataParams {
#define CORVANE_SELECT_PARAM_TYPE(ID, NAME, T) CORVANE_GAM_PARAM_TYPE(ClientSelectDataNames, ID, NAME, T)
CORVANE_CLIENT_SELECT_PARAMETERS(CORVANE_SELECT_PARAM_TYPE)
#undef CORVANE_SELECT_PARAM_TYPE
}  // namespace ClientSelectDataParams
namespace ZoneInitDataParams {
#define CORVANE_ZONE_PARAM_TYPE(ID, NAME, T) CORVANE_GAM_PARAM_TYPE(ZoneInitDataNames, ID, NAME, T)
CORVANE_ZONE_INIT_PARAMETERS(CORVANE_ZONE_PARAM_TYPE)
#undef CORVANE_ZONE_PARAM_TYPE
}  // namespace ZoneInitDataParams

#define CORVANE_GAM_LIST_TYPE(ID, NAME, T) , Param##NAME

namespace PlayerParams {
using Chain = Component::GAM::ChainOf<NULL_PARAM CORVANE_PLAYER_PARAMETERS(CORVANE_GAM_LIST_TYPE)>::type;
using RecordClass = CompileTimeParameterCollection<kPlayerClassId, PlayerNames::CLASSNAME, Chain>;
}  // namespace PlayerParams
namespace ClientSelectDataParams {
using Chain =
    Component::GAM::ChainOf<NULL_PARAM CORVANE_CLIENT_SELECT_PARAMETERS(CORVANE_GAM_LIST_TYPE)>::type;
using RecordClass =
    CompileTimeParameterCollection<kClientSelectDataClassId, ClientSelectDataNames::CLASSNAME, Chain>;
}  // namespace ClientSelectDataParams
namespace ZoneInitDataParams {
using Chain = Component::GAM::ChainOf<NULL_PARAM CORVANE_ZONE_INIT_PARAMETERS(CORVANE_GAM_LIST_TYPE)>::type;
using RecordClass = CompileTimeParameterCollection<kZoneInitDataClassId, ZoneInitDataNames::CLASSNAME, Chain>;
}  // namespace ZoneInitDataParams

class Player : public Component::GAM::RecordHandle<Player, PlayerParams::RecordClass> {
  using Self = Player;

 public:
#define CORVANE_PLAYER_ACCESSORS(ID, NAME, T)    \
  using Param##NAME = PlayerParams::Param##NAME; \
  CORVANE_GAM_ACCESSORS(ID, NAME, T)
  CORVANE_PLAYER_PARAMETERS(CORVANE_PLAYER_ACCESSORS)
#undef CORVANE_PLAYER_ACCESSORS
};

class ClientSelectData
    : public Component::GAM::RecordHandle<ClientSelectData, ClientSelectDataParams::RecordClass> {
  using Self = ClientSelectData;

 public:
#define CORVANE_SELECT_ACCESSORS(ID, NAME, T)              \
  using Param##NAME = ClientSelectDataParams::Param##NAME; \
  CORVANE_GAM_ACCESSORS(ID, NAME, T)
  CORVANE_CLIENT_SELECT_PARAMETERS(CORVANE_SELECT_ACCESSORS)
#undef CORVANE_SELECT_ACCESSORS
};

class ZoneInitData : public Component::GAM::RecordHandle<ZoneInitData, ZoneInitDataParams::RecordClass> {
  using Self = ZoneInitData;

 public:
#define CORVANE_ZONE_ACCESSORS(ID, NAME, T)            \
  using Param##NAME = ZoneInitDataParams::Param##NAME; \
  CORVANE_GAM_ACCESSORS(ID, NAME, T)
  CORVANE_ZONE_INIT_PARAMETERS(CORVANE_ZONE_ACCESSORS)
#undef CORVANE_ZONE_ACCESSORS
};

#undef CORVANE_GAM_LIST_TYPE
#undef CORVANE_GAM_ACCESSORS
#undef CORVANE_GAM_PARAM_TYPE

}  // namespace Application::Network::GameAttributeManager::Data
