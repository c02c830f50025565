#include "Component/source/Tovi/StyleTable.h"

#include "Component/source/Tovi/Common.h"

namespace Tovi {
namespace {

constexpr std::string_view kFramePartName = "Frame";
constexpr std::string_view kErrorStyleName = "error";
constexpr std::string_view kDefaultStyleName = "default";
constexpr std::string_view kCapitalDefaultStyleName = "Default";
constexpr std::string_view kPartDelimiters = ":,";
constexpr char kSetDelimiter = ':';
constexpr char kSecondSetDelimiter = ',';
constexpr int kMaxNestedGroups = 64;

int ToPosition(std::size_t index) {
  return index == std::string_view::npos ? kPathEnd : static_cast<int>(index);
}

// "default", then "Default", then the table's first record, saying each miss.
const StyleRecord* FindDefaultRecord(const StyleRecordTable& table) {
  if (const StyleRecord* record = table.FindRecord(kDefaultStyleName)) {
    return record;
  }
  DebugPrint(__FILE__, __LINE__, "Find", "not found [default]\n");
  if (const StyleRecord* record = table.FindRecord(kCapitalDefaultStyleName)) {
    return record;
  }
  DebugPrint(__FILE__, __LINE__, "Find", "not found [Default]\n");
  return table.FirstRecord();
}

const StyleRecord* ChooseRecord(const StyleRecordTable& table, std::string_view styleName) {
  if (styleName.empty()) {
    return FindDefaultRecord(table);
  }
  if (const StyleRecord* record = table.FindRecord(styleName)) {
    return record;
  }
  if (const StyleRecord* record = table.FindRecord(kErrorStyleName)) {
    return record;
  }
  // The name travels as an argument, never as the format.
  DebugPrint(__FILE__, __LINE__, "Find", "invalid style name :[%.*s]\n", static_cast<int>(styleName.size()),
             styleName.data());
  return FindDefaultRecord(table);
}

void FillSkins(const StylePart& part, SkinSet& set) {
  for (std::size_t i = 0; i < kSkinStateCount; ++i) {
    set.skins[i] = part.FindSkin(kSkinNames[i]);
  }
  auto& skins = set.skins;
  constexpr auto at = [](SkinState state) { return static_cast<std::size_t>(state); };
  if (skins[at(SkinState::kReserved)] == kMissingSkin) {
    skins[at(SkinState::kReserved)] = skins[at(SkinState::kActive)];
  }
  if (skins[at(SkinState::kAnchored)] == kMissingSkin) {
    skins[at(SkinState::kAnchored)] = skins[at(SkinState::kFocused)];
  }
}

}  // namespace

void StyleLookupResult::Clear() {
  sets = {};
  directValue.value = nullptr;
  directValue.reserved = {};
  floats = {};
}

int ReadSkinSet(const StyleRecord& record, std::string_view path, int position, SkinSet& set) {
  const StylePartGroup* group = &record;
  // A used-up path keeps reading "Frame" in each nested group, so groups
  // that refer to each other would never end the walk: the depth is bounded.
  for (int depth = 0; depth < kMaxNestedGroups; ++depth) {
    std::string_view name = kFramePartName;
    int end = kPathEnd;
    if (position >= 0 && static_cast<std::size_t>(position) < path.size()) {
      const std::size_t start = static_cast<std::size_t>(position) + 1;
      const std::size_t stop = path.find_first_of(kPartDelimiters, start);
      name = path.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
      end = ToPosition(stop);
    }
    const StylePart* part = group->FindPart(name);
    if (part == nullptr) {
      return end;
    }
    if (!part->IsNested()) {
      FillSkins(*part, set);
      return end;
    }
    group = part->NestedGroup();
    if (group == nullptr) {
      return kPathEnd;
    }
    position = end;
  }
  DebugPrint(__FILE__, __LINE__, "ReadSkinSet", "nested parts deeper than %d\n", kMaxNestedGroups);
  return kPathEnd;
}

bool StyleTable::Find(const StyleRegistry* registry, std::string_view valueName, std::string_view partPath,
                      std::string_view styleName, StyleLookupResult& result) {
  if (registry == nullptr || (valueName.empty() && partPath.empty())) {
    return false;
  }
  if (!valueName.empty()) {
    result.directValue.value = registry->FindValue(valueName);
    result.directValue.reserved = {};
    result.floats = {};
    for (SkinSet& set : result.sets) {
      set.skins.fill(&result.directValue);
    }
    return result.directValue.value != nullptr;
  }
  result.Clear();
  const std::size_t setEnd = partPath.find(kSetDelimiter);
  const StyleRecordTable* table = registry->FindStyleTable(partPath.substr(0, setEnd));
  if (table == nullptr || styleName == kNullStyleName) {
    return true;
  }
  const StyleRecord* record = ChooseRecord(*table, styleName);
  if (record == nullptr) {
    return true;
  }
  result.floats = record->Floats();
  const int next = ReadSkinSet(*record, partPath, ToPosition(setEnd), result.sets[0]);
  if (next != kPathEnd) {
    const std::size_t second = partPath.find(kSecondSetDelimiter, static_cast<std::size_t>(next));
    if (second != std::string_view::npos) {
      ReadSkinSet(*record, partPath, static_cast<int>(second), result.sets[1]);
    }
  }
  return true;
}

}  // namespace Tovi
