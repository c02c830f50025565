#pragma once

// The fixed character-creation tables: races, tribes, classes, start cities,
// months, tribe actions and the screen-title keys. Lookups answer the row or
// null; the boot manager turns a miss into its first row (and, where asked,
// an error report).

#include <array>
#include <cstdint>
#include <span>

namespace Application::Main::Bootup {

struct RaceRow {
  std::int32_t index;
  const char* buttonName;
  const char* labelName;
  std::int32_t firstTribeRow;
  std::int32_t nameText;
  std::int32_t descriptionText;
  std::int32_t tribeCount;
};

struct TribeRow {
  std::int32_t row;
  std::int32_t tribeId;
  std::int32_t bodyModel;
  std::int32_t tribeIdAgain;
  std::int32_t race;
  std::int32_t sex;  // 0 male, 1 female
  std::int32_t indexInRace;
  std::array<std::int32_t, 4> texts;
};

struct ClassRow {
  std::int32_t row;
  std::int32_t classId;
  std::int32_t group;
  std::int32_t indexInGroup;
  std::int32_t maleEquipmentKey;
  std::array<std::int32_t, 4> texts;
};

struct StartCityRow {
  std::int32_t cityId;
  std::int32_t nameText;
  std::int32_t descriptionText;
  std::int32_t value;
  std::uint32_t musicCue;
};

struct MonthTexts {
  std::int32_t nameText;
  std::int32_t descriptionText;
};

struct KeyText {
  std::int32_t key;
  std::int32_t text;
};

namespace Tables {

inline constexpr std::int32_t kRaceCount = 5;
inline constexpr std::int32_t kTribeCount = 15;
inline constexpr std::int32_t kClassCount = 18;
inline constexpr std::int32_t kClassGroupCount = 4;
inline constexpr std::int32_t kStartCityCount = 3;
inline constexpr std::int32_t kTribeActionCount = 8;
inline constexpr std::int32_t kFemaleKeyOffset = 1000000;
inline constexpr std::int32_t kFirstGuardianText = 100624;

std::span<const RaceRow> Races();
std::span<const TribeRow> Tribes();
std::span<const ClassRow> Classes();
std::span<const StartCityRow> StartCities();
std::span<const KeyText> KeyTexts();

const RaceRow* FindRace(std::int32_t raceIndex);
const TribeRow* FindTribeById(std::int32_t tribeId);
const TribeRow* FindTribeByRow(std::int32_t row);
const TribeRow* FindTribe(std::int32_t raceIndex, std::int32_t indexInRace);
const ClassRow* FindClassByRow(std::int32_t row);
const ClassRow* FindClassById(std::int32_t classId);
const ClassRow* FindClassByGroup(std::int32_t group, std::int32_t indexInGroup);
std::int32_t CountClassesInGroup(std::int32_t group);
// The male key, or the male key + 1000000 for a female.
std::int32_t EquipmentKey(const ClassRow& row, bool female);
const StartCityRow* FindStartCityById(std::int32_t cityId);
const StartCityRow* FindStartCityByIndex(std::int32_t index);
// The action value for preview action 0-7, -1 when the tribe or the action
// index is unknown.
std::int32_t TribeAction(std::int32_t tribeId, std::int32_t action);
// Month 1-12; false outside.
bool GetMonthTexts(std::int32_t month, MonthTexts& out);
// The first pair with the key (the table holds key 17 twice; the first wins).
const KeyText* FindKeyText(std::int32_t key);
// Index 0-11 gives 100624 + index; -1 outside.
std::int32_t GuardianText(std::int32_t index);

}  // namespace Tables

}  // namespace Application::Main::Bootup
