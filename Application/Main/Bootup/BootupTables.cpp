#include "Application/Main/Bootup/BootupTables.h"

namespace Application::Main::Bootup::Tables {

namespace {

constexpr RaceRow kRaces[] = {
    {0, "Button_Aldren", "Label_Aldren_Tribes", 0, 100601, 101002, 3},
    {1, "Button_Thessa", "Label_Thessa_Tribes", 3, 100602, 101003, 4},
    {2, "Button_Kobbinar", "Label_Kobbinar_Tribes", 7, 100603, 101004, 4},
    {3, "Button_Sarrow", "Label_Sarrow_Tribes", 11, 100604, 101005, 2},
    {4, "Button_Vornasky", "Label_Vornasky_Tribes", 13, 100605, 101006, 2},
};

constexpr TribeRow kTribes[] = {
    {0, 1, 1, 1, 0, 0, 0, {100636, 100606, 101102, 100806}},
    {1, 2, 2, 2, 0, 1, 1, {100636, 100607, 101103, 100806}},
    {2, 3, 1, 3, 0, 0, 2, {100637, 100608, 101104, 100807}},
    {3, 4, 3, 4, 1, 0, 0, {100638, 100609, 101105, 100808}},
    {4, 5, 4, 5, 1, 1, 1, {100638, 100610, 101106, 100808}},
    {5, 6, 3, 6, 1, 0, 2, {100639, 100611, 101107, 100809}},
    {6, 7, 4, 7, 1, 1, 3, {100639, 100612, 101108, 100809}},
    {7, 8, 5, 8, 2, 0, 0, {100640, 100613, 101109, 100810}},
    {8, 9, 6, 9, 2, 1, 1, {100640, 100614, 101110, 100810}},
    {9, 10, 5, 10, 2, 0, 2, {100641, 100615, 101111, 100811}},
    {10, 11, 6, 11, 2, 1, 3, {100641, 100616, 101112, 100811}},
    {11, 12, 8, 12, 3, 1, 0, {100642, 100617, 101113, 100812}},
    {12, 13, 8, 13, 3, 1, 1, {100643, 100618, 101114, 100813}},
    {13, 14, 7, 14, 4, 0, 0, {100644, 100619, 101115, 100814}},
    {14, 15, 7, 15, 4, 0, 1, {100645, 100620, 101116, 100815}},
};

constexpr ClassRow kClasses[] = {
    {0, 3, 0, 0, 1000201, {100701, 101201, 100723, 101302}},
    {1, 4, 0, 1, 1000301, {100701, 101201, 100724, 101303}},
    {2, 2, 0, 2, 1000101, {100701, 101201, 100722, 101301}},
    {3, 7, 0, 3, 1000601, {100701, 101201, 100725, 101304}},
    {4, 8, 0, 4, 1000701, {100701, 101201, 100726, 101305}},
    {5, 22, 1, 0, 1001001, {100702, 101202, 100728, 101307}},
    {6, 23, 1, 1, 1001101, {100702, 101202, 100727, 101306}},
    {7, 41, 2, 0, 1002301, {100703, 101203, 100731, 101310}},
    {8, 40, 2, 1, 1002201, {100703, 101203, 100730, 101309}},
    {9, 39, 2, 2, 1002101, {100703, 101203, 100729, 101308}},
    {10, 29, 3, 0, 1001301, {100704, 101204, 100732, 101311}},
    {11, 30, 3, 1, 1001401, {100704, 101204, 100733, 101312}},
    {12, 31, 3, 2, 1001501, {100704, 101204, 100734, 101313}},
    {13, 32, 3, 3, 1001601, {100704, 101204, 100735, 101314}},
    {14, 33, 3, 4, 1001701, {100704, 101204, 100736, 101315}},
    {15, 34, 3, 5, 1001801, {100704, 101204, 100737, 101316}},
    {16, 35, 3, 6, 1001901, {100704, 101204, 100738, 101317}},
    {17, 36, 3, 7, 1002001, {100704, 101204, 100739, 101318}},
};

constexpr StartCityRow kStartCities[] = {
    {1, 100621, 101501, 51, 0x07FE0046},
    {2, 100622, 101502, 52, 0x07FE0046},
    {3, 100623, 101503, 54, 0x07FE0046},
};

// Tribe id, then the eight action values.
constexpr std::int32_t kTribeActions[kTribeCount][1 + kTribeActionCount] = {
    {1, 5, 16, 34, 20, 30, 2, 49, 45},   {2, 5, 16, 6, 37, 30, 42, 11, 24},
    {3, 5, 16, 34, 20, 35, 44, 11, 47},  {4, 5, 16, 12, 41, 30, 28, 11, 48},
    {5, 5, 16, 7, 41, 35, 8, 11, 38},    {6, 5, 16, 12, 41, 41, 42, 12, 37},
    {7, 5, 16, 7, 41, 41, 42, 10, 6},    {8, 5, 16, 17, 26, 27, 2, 11, 45},
    {9, 5, 16, 11, 38, 35, 42, 11, 24},  {10, 5, 16, 17, 26, 4, 28, 22, 48},
    {11, 5, 16, 11, 38, 41, 37, 10, 47}, {12, 5, 16, 39, 34, 30, 2, 49, 27},
    {13, 5, 16, 39, 34, 41, 37, 12, 47}, {14, 5, 16, 1, 10, 9, 44, 11, 24},
    {15, 5, 16, 1, 10, 30, 8, 22, 45},
};

// Key 17 appears twice as the game data has it; lookups take the first pair.
constexpr KeyText kKeyTexts[] = {
    {5, 100309},  {8, 100302},  {9, 100303},  {10, 100304}, {11, 100305}, {12, 100305}, {13, 100306},
    {14, 100306}, {15, 100307}, {17, 100308}, {16, 100302}, {17, 100301}, {18, 100309},
};

constexpr std::int32_t kMonthNameBase = 100837;
constexpr std::int32_t kMonthDescriptionBase = 101400;
constexpr std::int32_t kGuardianCount = 12;

template <class Row, class Match>
const Row* FindIn(std::span<const Row> rows, Match match) {
  for (const Row& row : rows)
    if (match(row)) return &row;
  return nullptr;
}

}  // namespace

std::span<const RaceRow> Races() {
  return kRaces;
}
std::span<const TribeRow> Tribes() {
  return kTribes;
}
std::span<const ClassRow> Classes() {
  return kClasses;
}
std::span<const StartCityRow> StartCities() {
  return kStartCities;
}
std::span<const KeyText> KeyTexts() {
  return kKeyTexts;
}

const RaceRow* FindRace(std::int32_t raceIndex) {
  return FindIn(Races(), [&](const RaceRow& r) { return r.index == raceIndex; });
}
const TribeRow* FindTribeById(std::int32_t tribeId) {
  return FindIn(Tribes(), [&](const TribeRow& r) { return r.tribeId == tribeId; });
}
const TribeRow* FindTribeByRow(std::int32_t row) {
  return FindIn(Tribes(), [&](const TribeRow& r) { return r.row == row; });
}
const TribeRow* FindTribe(std::int32_t raceIndex, std::int32_t indexInRace) {
  return FindIn(Tribes(),
                [&](const TribeRow& r) { return r.race == raceIndex && r.indexInRace == indexInRace; });
}
const ClassRow* FindClassByRow(std::int32_t row) {
  return FindIn(Classes(), [&](const ClassRow& r) { return r.row == row; });
}
const ClassRow* FindClassById(std::int32_t classId) {
  return FindIn(Classes(), [&](const ClassRow& r) { return r.classId == classId; });
}
const ClassRow* FindClassByGroup(std::int32_t group, std::int32_t indexInGroup) {
  return FindIn(Classes(),
                [&](const ClassRow& r) { return r.group == group && r.indexInGroup == indexInGroup; });
}
std::int32_t CountClassesInGroup(std::int32_t group) {
  std::int32_t count = 0;
  for (const ClassRow& row : Classes()) count += row.group == group ? 1 : 0;
  return count;
}
std::int32_t EquipmentKey(const ClassRow& row, bool female) {
  return female ? row.maleEquipmentKey + kFemaleKeyOffset : row.maleEquipmentKey;
}
const StartCityRow* FindStartCityById(std::int32_t cityId) {
  return FindIn(StartCities(), [&](const StartCityRow& r) { return r.cityId == cityId; });
}
const StartCityRow* FindStartCityByIndex(std::int32_t index) {
  if (index < 0 || index >= kStartCityCount) return nullptr;
  return &kStartCities[index];
}
std::int32_t TribeAction(std::int32_t tribeId, std::int32_t action) {
  if (action < 0 || action >= kTribeActionCount) return -1;
  for (const auto& row : kTribeActions)
    if (row[0] == tribeId) return row[1 + action];
  return -1;
}
bool GetMonthTexts(std::int32_t month, MonthTexts& out) {
  if (month < 1 || month > 12) return false;
  out = {kMonthNameBase + month, kMonthDescriptionBase + month};
  return true;
}
const KeyText* FindKeyText(std::int32_t key) {
  return FindIn(KeyTexts(), [&](const KeyText& k) { return k.key == key; });
}
std::int32_t GuardianText(std::int32_t index) {
  if (index < 0 || index >= kGuardianCount) return -1;
  return kFirstGuardianText + index;
}

}  // namespace Application::Main::Bootup::Tables
