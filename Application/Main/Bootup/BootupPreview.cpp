// The boot manager's preview stage: the preview characters and their
// lineups, the appearance blocks, the character-creation sheets and the
// table lookups.

#include <algorithm>
#include <cstring>
#include <string>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/PreviewEvents.h"
#include "Application/Main/Element/BootElements.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/GameAttributeRecords.h"

namespace Application::Main::Bootup {

using Element::CharaElement;
using Yorb::Misc::Utf8String;

namespace {

// The character element's appearance words the block fills: model, size,
// colour, face, hair, voice, then the 22 equipment values.
constexpr int kElementModel = 0;
constexpr int kElementSize = 1;
constexpr int kElementColour = 2;
constexpr int kElementFace = 3;
constexpr int kElementHair = 4;
constexpr int kElementVoice = 5;
constexpr int kElementFirstEquipment = 6;
constexpr std::uint32_t kFlagFromServer = 1u << 1;
constexpr std::uint32_t kFlagDisplayOption = 1u << 2;
constexpr std::uint32_t kFlagHighResolution = 1u << 0;
constexpr std::int32_t kLineupSizes[BootupManager::kLineupKinds] = {8, 5, 0, 4, 2, 4, 0, 1, 1, 1};
constexpr std::int32_t kFirstClassOfGroup[Tables::kClassGroupCount] = {0, 5, 7, 10};
constexpr std::int32_t kPartsCells = 23;
constexpr std::int32_t kTemplateCells = 8;
constexpr std::int32_t kLookCells = 41;
constexpr std::int32_t kEquipmentLists = 4;
constexpr float kFadeDepth = -10.0f;

std::int32_t ToInt(const Utf8String& text) {
  const std::string value(text.GetBuffer(), text.GetByteLength());
  try {
    return static_cast<std::int32_t>(std::stol(value, nullptr, 10));
  } catch (...) {
    return 0;
  }
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \r\n\t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \r\n\t");
  return text.substr(first, last - first + 1);
}

template <class T>
void SendValue(CharaElement& element, std::int32_t code, const T& value) {
  element.SendCharacterEvent(code, &value, sizeof value);
}

}  // namespace

// ---- Tables

const ClassRow& BootupManager::FindClassByRow(std::int32_t row) {
  if (const ClassRow* found = Tables::FindClassByRow(row)) return *found;
  ShowError(kTableMiss);
  return Tables::Classes().front();
}
const ClassRow& BootupManager::FindClassById(std::int32_t classId) {
  if (const ClassRow* found = Tables::FindClassById(classId)) return *found;
  ShowError(kTableMiss);
  return Tables::Classes().front();
}
const ClassRow& BootupManager::FindClassByGroup(std::int32_t group, std::int32_t indexInGroup) {
  if (const ClassRow* found = Tables::FindClassByGroup(group, indexInGroup)) return *found;
  ShowError(kTableMiss);
  return Tables::Classes().front();
}
bool BootupManager::HasClass(std::int32_t group, std::int32_t indexInGroup) const {
  return Tables::FindClassByGroup(group, indexInGroup) != nullptr;
}
std::int32_t BootupManager::GetEquipmentKey(std::int32_t classRow, bool female) {
  if (const ClassRow* found = Tables::FindClassByRow(classRow)) return Tables::EquipmentKey(*found, female);
  ShowError(kTableMiss);
  return Tables::Classes().front().maleEquipmentKey;
}
const RaceRow& BootupManager::FindRace(std::int32_t raceIndex) const {
  const RaceRow* found = Tables::FindRace(raceIndex);
  return found != nullptr ? *found : Tables::Races().front();
}
bool BootupManager::FindRace(std::int32_t raceIndex, RaceRow& out) const {
  const RaceRow* found = Tables::FindRace(raceIndex);
  if (found != nullptr) out = *found;
  return found != nullptr;
}
const TribeRow& BootupManager::FindTribeById(std::int32_t tribeId) const {
  const TribeRow* found = Tables::FindTribeById(tribeId);
  return found != nullptr ? *found : Tables::Tribes().front();
}
const TribeRow& BootupManager::FindTribeByRow(std::int32_t row) const {
  const TribeRow* found = Tables::FindTribeByRow(row);
  return found != nullptr ? *found : Tables::Tribes().front();
}
const TribeRow& BootupManager::FindTribe(std::int32_t raceIndex, std::int32_t indexInRace) const {
  const TribeRow* found = Tables::FindTribe(raceIndex, indexInRace);
  return found != nullptr ? *found : Tables::Tribes().front();
}
bool BootupManager::FindTribe(std::int32_t raceIndex, std::int32_t indexInRace, TribeRow& out) const {
  const TribeRow* found = Tables::FindTribe(raceIndex, indexInRace);
  if (found != nullptr) out = *found;
  return found != nullptr;
}
const StartCityRow& BootupManager::FindStartCity(std::int32_t cityId) const {
  const StartCityRow* found = Tables::FindStartCityById(cityId);
  return found != nullptr ? *found : Tables::StartCities().front();
}
const StartCityRow& BootupManager::FindStartCityByIndex(std::int32_t index) const {
  const StartCityRow* found = Tables::FindStartCityByIndex(index);
  return found != nullptr ? *found : Tables::StartCities().front();
}
const KeyText& BootupManager::FindKeyText(std::int32_t key) const {
  const KeyText* found = Tables::FindKeyText(key);
  return found != nullptr ? *found : Tables::KeyTexts().front();
}

// ---- Template order and sheets

void BootupManager::DrawTemplateOrder(std::uint32_t seed) {
  std::mt19937 generator(seed);
  for (auto& order : templateOrder_) {
    order = {0, 1, 2, 3};
    for (std::size_t position = 0; position < 3; ++position) {
      std::uniform_int_distribution<std::size_t> pick(position, order.size() - 1);
      std::swap(order[position], order[pick(generator)]);
    }
  }
}

std::int32_t BootupManager::GetTemplateOrder(std::int32_t tribeRow, std::int32_t position) const {
  if (tribeRow < 0 || tribeRow >= Tables::kTribeCount || position < 0 || position >= 4) return 0;
  return templateOrder_[static_cast<std::size_t>(tribeRow)][static_cast<std::size_t>(position)];
}

std::vector<std::int32_t> BootupManager::ParsePartsCell(const Utf8String& cell) {
  std::vector<std::int32_t> values;
  const std::string text(cell.GetBuffer(), cell.GetByteLength());
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = text.find(',', from);
    const std::string item =
        Trim(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!item.empty()) {
      const std::size_t slash = item.rfind('/');
      if (slash == std::string::npos)
        values.push_back(ToInt(Utf8String(item.c_str())));
      else
        values.push_back(ToInt(Utf8String(item.substr(slash + 1).c_str())) + 1);
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return values;
}

void BootupManager::RunSheetRead() {
  const std::int32_t id = current_.id;
  const std::int32_t sheet = id - Command::kReadParts;
  bool* readFlag = id == Command::kReadParts       ? &partsRead_
                   : id == Command::kReadTemplates ? &templatesRead_
                   : id == Command::kReadLooks     ? &looksRead_
                                                   : nullptr;
  if (step_ == kStepFailed || (readFlag != nullptr && *readFlag && step_ == 0)) {
    FinishCommand();
    return;
  }
  if (id == Command::kReadParts) HoldTargetCommands(true);
  BootSheets* sheets = services_.sheets;
  const char* name = kSheetNames[sheet];
  if (sheets == nullptr) {
    Note("no data sheets: %s is not read", name);
    FinishCommand();
    return;
  }
  if (!(sheetsHeld_ & (1 << sheet))) {
    const BootSheets::State state = sheets->Acquire(name);
    if (state == BootSheets::State::kLoading) return;
    if (state == BootSheets::State::kFailed) {
      Note("the sheet %s can't be had", name);
      FinishCommand();
      return;
    }
    sheetsHeld_ |= 1 << sheet;
  }
  std::vector<Utf8String> cells;
  auto cell = [&](std::int32_t i) {
    return i < static_cast<std::int32_t>(cells.size()) ? cells[static_cast<std::size_t>(i)] : Utf8String();
  };
  switch (id) {
    case Command::kReadParts: {
      if (!sheets->ReadRow(name, subStep_ + 1, cells)) return;
      for (std::int32_t c = 0; c < kPartsCells; ++c)
        parts_[static_cast<std::size_t>(subStep_)][static_cast<std::size_t>(c)] = ParsePartsCell(cell(c));
      if (++subStep_ < Tables::kTribeCount) return;
      break;
    }
    case Command::kReadTemplates: {
      if (!sheets->ReadRow(name, subStep_ + 1, cells)) return;
      for (std::int32_t c = 0; c < kTemplateCells; ++c)
        templateKeys_[static_cast<std::size_t>(subStep_)][static_cast<std::size_t>(c)] = ToInt(cell(c));
      if (++subStep_ < Tables::kTribeCount) return;
      break;
    }
    case Command::kReadLooks: {
      // As many as are found in one update, in order.
      while (subStep_ < Tables::kTribeCount * 4) {
        const auto row = static_cast<std::size_t>(subStep_ / 4);
        const auto templateIndex = static_cast<std::size_t>(subStep_ % 4);
        if (!sheets->ReadRow(name, templateKeys_[row][templateIndex * 2], cells)) return;
        for (std::int32_t c = 0; c < kLookCells; ++c)
          looks_[row][templateIndex][static_cast<std::size_t>(c)] = ToInt(cell(c));
        lookLengths_[row][templateIndex] = std::min(cells.size(), static_cast<std::size_t>(kLookCells));
        ++subStep_;
      }
      break;
    }
    default: {
      const bool female = Tables::FindTribeByRow(ChosenTribeRow()) != nullptr &&
                          Tables::FindTribeByRow(ChosenTribeRow())->sex == 1;
      while (subStep_ < Tables::kClassCount * kEquipmentLists) {
        const std::int32_t classRow = subStep_ / kEquipmentLists;
        const std::int32_t key = Tables::EquipmentKey(*Tables::FindClassByRow(classRow), female);
        if (!sheets->ReadRow(name, key, cells)) return;
        for (std::size_t v = 0; v < AppearanceBlock::kEquipmentCount; ++v)
          equipment_[static_cast<std::size_t>(classRow)][static_cast<std::size_t>(subStep_ % kEquipmentLists)]
                    [v] = ToInt(cell(static_cast<std::int32_t>(v)));
        ++subStep_;
        if (subStep_ < Tables::kClassCount * kEquipmentLists) return;  // one list per update
      }
      break;
    }
  }
  if (readFlag != nullptr) *readFlag = true;
  FinishCommand();
}

// ---- Appearance blocks

std::int32_t BootupManager::ChosenTribeRow() const {
  const TribeRow* row = Tables::FindTribe(chosen_[1], chosen_[2]);
  return row != nullptr ? row->row : 0;
}

void BootupManager::LoadTemplate(std::int32_t tribeRow, std::int32_t templateIndex,
                                 AppearanceBlock& block) const {
  block = AppearanceBlock::Default();
  const TribeRow* tribe = Tables::FindTribeByRow(tribeRow);
  if (tribe == nullptr) return;
  block.words[AppearanceBlock::kBodyModel] = static_cast<std::uint32_t>(tribe->bodyModel);
  const std::int32_t permuted = GetTemplateOrder(tribeRow, std::clamp(templateIndex, 0, 3));
  const auto& look = looks_[static_cast<std::size_t>(tribeRow)][static_cast<std::size_t>(permuted)];
  if (look[0] != 0) block.words[AppearanceBlock::kBodyModel] = static_cast<std::uint32_t>(look[0]);
  using K = AppearanceKind;
  const std::pair<K, int> fields[] = {{K::kSize, 1},        {K::kHair, 2},      {K::kHairOption1, 3},
                                      {K::kHairOption2, 4}, {K::kFace, 5},      {K::kFaceOption1, 6},
                                      {K::kFaceOption2, 7}, {K::kFaceBrow, 8},  {K::kFaceIris, 9},
                                      {K::kFaceEye, 10},    {K::kFaceNose, 11}, {K::kFaceCheek, 12},
                                      {K::kFaceMouth, 13},  {K::kFaceJaw, 14},  {K::kHaircolor, 15},
                                      {K::kSkintone, 16},   {K::kEyes, 17},     {K::kVoice, 18}};
  for (const auto& [kind, index] : fields)
    block.Set(kind, static_cast<std::uint32_t>(look[static_cast<std::size_t>(index)]));
  for (std::size_t e = 0; e < AppearanceBlock::kEquipmentCount; ++e)
    block.SetEquipment(e, static_cast<std::uint32_t>(look[19 + e]));
}

void BootupManager::ApplyBlockToElement(CharaElement& element, const AppearanceBlock& block) {
  element.SetAppearanceWord(kElementModel, block.words[AppearanceBlock::kBodyModel]);
  element.SetAppearanceWord(kElementSize, block.words[AppearanceBlock::kSize]);
  element.SetAppearanceWord(kElementColour, block.ColourWord());
  element.SetAppearanceWord(kElementVoice, block.words[AppearanceBlock::kVoice]);
  element.SetAppearanceWord(kElementFace, block.words[AppearanceBlock::kFaceWord]);
  element.SetAppearanceWord(kElementHair, block.words[AppearanceBlock::kHairWord]);
  for (std::size_t e = 0; e < AppearanceBlock::kEquipmentCount; ++e)
    element.SetAppearanceWord(kElementFirstEquipment + static_cast<int>(e), block.GetEquipment(e));
  std::uint32_t flags = element.GetAppearanceWord(Element::ActorAppearanceRecord::kFlagsWord);
  flags = (flags & ~kFlagFromServer) | kFlagDisplayOption;
  const bool high =
      container_.GetSystemConfig().GetInt(Misc::SystemConfigKeys::kCharacterTextureResolution, 0) != 0;
  flags = high ? (flags | kFlagHighResolution) : (flags & ~kFlagHighResolution);
  element.SetAppearanceWord(Element::ActorAppearanceRecord::kFlagsWord, flags);
  const std::uint8_t on = 1;
  element.SendCharacterEvent(PreviewEvents::kAppearanceFlags, &on, sizeof on);
}

void BootupManager::DressWithClass(AppearanceBlock& block, std::int32_t classRow) const {
  if (classRow < 0 || classRow >= Tables::kClassCount) return;
  const auto& list = equipment_[static_cast<std::size_t>(classRow)][1];
  for (std::size_t e = 0; e < AppearanceBlock::kEquipmentCount; ++e)
    block.SetEquipment(e, static_cast<std::uint32_t>(list[e]));
}

bool BootupManager::ApplySelectText(CharaElement& element,
                                    const Network::LobbyClient::CharacterRecord& record) {
  Network::GameAttributeManager::Data::ClientSelectData select;
  if (record.GetTextLength() == 0) return false;
  if (!select.FromBase64String(Utf8String(record.GetText(), static_cast<int>(record.GetTextLength()))))
    return false;
  const auto* graphics = select.GetParamGraphics();
  if (graphics == nullptr || graphics->size() == 0) return false;
  const std::size_t count =
      std::min<std::size_t>(graphics->size(), Element::ActorAppearanceRecord::kFlagsWord);
  for (std::size_t i = 0; i < count; ++i)
    element.SetAppearanceWord(static_cast<int>(i), static_cast<std::uint32_t>((*graphics)[i]));
  return true;
}

void BootupManager::SetAppearanceValue(std::int32_t kind, std::int32_t value, std::int32_t preview) {
  const std::int32_t tribeRow = ChosenTribeRow();
  const auto& look = looks_[static_cast<std::size_t>(tribeRow)][0];
  for (std::size_t e = 0; e < AppearanceBlock::kEquipmentCount; ++e)
    currentBlock_.SetEquipment(e, static_cast<std::uint32_t>(look[19 + e]));
  if (!currentBlock_.Set(static_cast<AppearanceKind>(kind), static_cast<std::uint32_t>(value))) return;
  register_.SetAppearance(static_cast<AppearanceKind>(kind), value);
  if (CharaElement* member = Member(4, preview)) ApplyBlockToElement(*member, currentBlock_);
  appearanceBlock_ = currentBlock_;
}

void BootupManager::RunApplyAppearance() {
  if (appearanceChanges_.empty()) {
    FinishCommand();
    return;
  }
  // Work on the preview that is not shown.
  const std::int32_t hidden = selection_[4] == 0 ? 1 : 0;
  CharaElement* preview = Member(4, hidden);
  const auto& changes = appearanceChanges_.front();
  switch (step_) {
    case 0:
    case 2:
      for (const auto& [kind, value] : changes) SetAppearanceValue(kind, value, hidden);
      ++step_;
      return;
    case 1:
      if (preview != nullptr && !preview->IsReady()) return;
      SelectLineupMember(hidden, 4);
      step_ = 2;
      return;
    default:
      if (preview != nullptr && !preview->IsReady()) return;
      appearanceChanges_.pop_front();
      FinishCommand();
      return;
  }
}

// ---- Preview elements

void BootupManager::CreatePreviews() {
  previewsMade_ = true;
  for (std::int32_t i = 0; i < kPreviewCount; ++i) {
    const std::uint32_t id = container_.FindFreeId(kFirstPreviewId, kPreviewIdEnd);
    if (id == 0) continue;
    auto* element =
        dynamic_cast<CharaElement*>(container_.CreateElementWithId(Element::ElementKind::kChara, id));
    if (element == nullptr) continue;
    element->SetActive(false);
    SendValue(*element, PreviewEvents::kStartScale, PreviewEvents::kStartScaleValue);
    for (std::int32_t code : PreviewEvents::kStartStates) SendValue(*element, code, std::uint32_t{0});
    const float origin[4] = {0, 0, 0, 1};
    element->SendCharacterEvent(PreviewEvents::kPosition, origin, sizeof origin);
    previewIds_.push_back(id);
    reuse_.push_back(element);
  }
}

CharaElement* BootupManager::TakePreview() {
  if (!previewsMade_) CreatePreviews();
  CharaElement* element = nullptr;
  if (!reuse_.empty()) {
    element = reuse_.front();
    reuse_.pop_front();
  } else if (!inUse_.empty()) {
    // Every preview is in a lineup: the one in use longest moves over.
    element = inUse_.front();
    inUse_.pop_front();
    for (Lineup& lineup : lineups_)
      for (CharaElement*& member : lineup.members)
        if (member == element) member = nullptr;
    SetVisible(element, false);
    Note("all %d preview characters are in use; the oldest is reused", kPreviewCount);
  }
  if (element != nullptr) inUse_.push_back(element);
  return element;
}

void BootupManager::GiveBack(CharaElement* element) {
  if (element == nullptr) return;
  inUse_.erase(std::remove(inUse_.begin(), inUse_.end(), element), inUse_.end());
  reuse_.push_back(element);
}

CharaElement* BootupManager::Member(std::int32_t kind, std::int32_t index) const {
  if (kind < 0 || kind >= kLineupKinds || index < 0) return nullptr;
  const auto& members = lineups_[static_cast<std::size_t>(kind)].members;
  return static_cast<std::size_t>(index) < members.size() ? members[static_cast<std::size_t>(index)]
                                                          : nullptr;
}

float BootupManager::MemberX(std::int32_t kind, std::int32_t index) const {
  return start_[static_cast<std::size_t>(kind)] + kMemberSpacing * static_cast<float>(index);
}

void BootupManager::SetVisible(CharaElement* element, bool visible) {
  if (element == nullptr) return;
  const std::uint8_t value = visible ? 1 : 0;
  element->SendCharacterEvent(PreviewEvents::kVisibility, &value, sizeof value);
}

void BootupManager::PlayAction(CharaElement* element, std::int32_t kind, std::int32_t action) {
  if (element == nullptr) return;
  PreviewEvents::ActionRecord record;
  record.kind = kind;
  record.action = action;
  element->SendCharacterEvent(PreviewEvents::kAction, &record, sizeof record);
}

void BootupManager::Highlight(CharaElement* member, std::int32_t flag) {
  Element::BootupElement* boot = GetBootupElement();
  if (boot != nullptr) {
    boot->Event3(1);
    boot->Event4(1);
    boot->Event5(member->GetId(), static_cast<std::uint32_t>(flag));
  }
  container_.SetActiveElement(member);
  PlayAction(member, 0, PreviewEvents::kSelectAction);
  if (boot != nullptr) boot->Event7();
}

const std::vector<CharaElement*>& BootupManager::GetLineup(std::int32_t kind) const {
  static const std::vector<CharaElement*> kNone;
  if (kind < 0 || kind >= kLineupKinds) return kNone;
  return lineups_[static_cast<std::size_t>(kind)].members;
}

std::int32_t BootupManager::GetLineupSize(std::int32_t kind) const {
  if (kind < 0 || kind >= kLineupKinds) return 0;
  if (kind == 2) return FindRace(chosen_[1]).tribeCount;
  if (kind == 6) return Tables::CountClassesInGroup(chosen_[5]);
  return kLineupSizes[kind];
}

float BootupManager::GetLineupX(std::int32_t kind) const {
  return kind >= 0 && kind < kLineupKinds ? start_[static_cast<std::size_t>(kind)] : 0.0f;
}

std::int32_t BootupManager::GetSelectedMember(std::int32_t kind) const {
  return kind >= 0 && kind < kLineupKinds ? selection_[static_cast<std::size_t>(kind)] : -1;
}

std::int32_t BootupManager::GetSelectedTribeRow() const {
  if (currentLineup_ < 0) return -1;
  const auto& lineup = lineups_[static_cast<std::size_t>(currentLineup_)];
  const std::int32_t selected = selection_[static_cast<std::size_t>(currentLineup_)];
  if (selected < 0 || static_cast<std::size_t>(selected) >= lineup.tribeRows.size()) return -1;
  return lineup.tribeRows[static_cast<std::size_t>(selected)];
}

const std::vector<std::int32_t>& BootupManager::GetPartsList(std::int32_t cell) const {
  static const std::vector<std::int32_t> kNone;
  if (cell < 0 || cell >= kPartsCells) return kNone;
  return parts_[static_cast<std::size_t>(ChosenTribeRow())][static_cast<std::size_t>(cell)];
}

const std::array<std::int32_t, 41>& BootupManager::GetLookRow(std::int32_t templateIndex) const {
  return looks_[static_cast<std::size_t>(ChosenTribeRow())]
               [static_cast<std::size_t>(std::clamp(templateIndex, 0, 3))];
}

std::span<const std::int32_t> BootupManager::GetTemplateList(std::int32_t position) const {
  const auto row = static_cast<std::size_t>(ChosenTribeRow());
  const auto permuted =
      static_cast<std::size_t>(GetTemplateOrder(static_cast<std::int32_t>(row), std::clamp(position, 0, 3)));
  return std::span<const std::int32_t>(looks_[row][permuted].data(), lookLengths_[row][permuted]);
}

bool BootupManager::IsCharacterReadable(std::int32_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < unreadable_.size() &&
         !unreadable_[static_cast<std::size_t>(index)];
}

// ---- Lineups

void BootupManager::SelectLineupMember(std::int32_t index, std::int32_t kind) {
  if (kind < 0 || kind >= kLineupKinds) return;
  if (index != -1 && Member(kind, index) == nullptr) return;
  currentLineup_ = kind;
  auto& selected = selection_[static_cast<std::size_t>(kind)];
  if (kind == 4) {
    if (index == selected) return;
    SetVisible(Member(4, selected), false);
    if (CharaElement* preview = Member(4, index)) {
      Highlight(preview, 1);
      SetVisible(preview, true);
    }
    chosen_[4] = index;
    selected = index;
    return;
  }
  if (selected != -1 && selected != index) {
    if (CharaElement* previous = Member(kind, selected)) SendValue(*previous, PreviewEvents::kRotation, 0.0f);
  }
  selected = index;
  if (index == -1) return;
  if (kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6) {
    const float x = MemberX(kind, index);
    if (kind + 1 < kLineupKinds) start_[static_cast<std::size_t>(kind + 1)] = x;
    MoveCamera(x, 8.0f);
    SetCameraMode(4);
    CharaElement* member = Member(kind, index);
    if (Element::BootupElement* boot = GetBootupElement()) {
      boot->Event3(1);
      boot->Event4(1);
      boot->Event5(member->GetId(), 0);
      boot->Event7();
    }
    if (Element::EffectElement* effect = GetEffectElement()) {
      std::uint8_t name[16] = {'s', 'e', 'l', 'e', 'c', 't'};
      effect->SelectEffect(name);
      const float at[4] = {0, 0, 0, 1};
      effect->Emit(member->GetId(), at, 0, true);
    }
    container_.SetActiveElement(member);
    PlayAction(member, 0, PreviewEvents::kSelectAction);
    chosen_[static_cast<std::size_t>(kind)] = index;
  }
}

void BootupManager::FillMember(std::int32_t kind, std::int32_t i, std::int32_t argument) {
  Lineup& lineup = lineups_[static_cast<std::size_t>(kind)];
  CharaElement*& slot = lineup.members[static_cast<std::size_t>(i)];
  // Member 0 of kinds 2, 3, 4 and 6 is the character chosen in the lineup before.
  const bool takeOver = i == 0 && (kind == 2 || kind == 6 || kind == 4 ||
                                   (kind == 3 && Setting("debug_bootup_autodebug", 0) != 2));
  if (takeOver) {
    const std::int32_t before = kind - 1;
    CharaElement* chosen = Member(before, chosen_[static_cast<std::size_t>(before)]);
    if (chosen != nullptr) {
      auto& previous = lineups_[static_cast<std::size_t>(before)].members;
      std::replace(previous.begin(), previous.end(), chosen, static_cast<CharaElement*>(nullptr));
      if (slot != nullptr && slot != chosen) GiveBack(slot);
      slot = chosen;
      lineup.tribeRows[0] = ChosenTribeRow();
      return;
    }
  }
  if (slot == nullptr) slot = TakePreview();
  if (slot == nullptr) return;
  AppearanceBlock block;
  std::int32_t tribeRow = ChosenTribeRow();
  switch (kind) {
    case 0: {
      if (static_cast<std::size_t>(i) < characters_.size()) {
        const auto& record = characters_[static_cast<std::size_t>(i)];
        const bool readable = ApplySelectText(*slot, record);
        unreadable_[static_cast<std::size_t>(i)] = !readable;
        lineup.tribeRows[static_cast<std::size_t>(i)] = -1;
        return;
      }
      tribeRow = 11;
      LoadTemplate(tribeRow, 0, block);
      break;
    }
    case 1:
      tribeRow = FindRace(i).firstTribeRow;
      LoadTemplate(tribeRow, 0, block);
      break;
    case 2:
      tribeRow = FindTribe(chosen_[1], i).row;
      LoadTemplate(tribeRow, 0, block);
      break;
    case 3:
      LoadTemplate(tribeRow, i, block);
      templateBlock_ = block;
      break;
    case 4:
      LoadTemplate(tribeRow, chosen_[3], block);
      appearanceBlock_ = currentBlock_ = block;
      break;
    case 5:
      if (argument == 0 && i == 0)
        if (Element::BootupElement* boot = GetBootupElement()) {
          boot->Event8();
          boot->Event7();
        }
      block = appearanceBlock_;
      DressWithClass(block, kFirstClassOfGroup[std::clamp(i, 0, 3)]);
      groupBlock_ = block;
      break;
    case 6: {
      block = groupBlock_;
      const ClassRow* row = Tables::FindClassByGroup(chosen_[5], i);
      DressWithClass(block, row != nullptr ? row->row : 0);
      classBlock_ = block;
      break;
    }
    case 9:
      tribeRow = 2;
      LoadTemplate(tribeRow, 1, block);
      break;
    default:
      tribeRow = 1;
      LoadTemplate(tribeRow, 1, block);
      break;
  }
  lineup.tribeRows[static_cast<std::size_t>(i)] = tribeRow;
  ApplyBlockToElement(*slot, block);
}

bool BootupManager::BuildLineup(std::int32_t kind, std::int32_t argument) {
  if (kind < 0 || kind >= kLineupKinds) return true;
  Lineup& lineup = lineups_[static_cast<std::size_t>(kind)];
  const std::int32_t size = GetLineupSize(kind);
  if (step_ == 0) {
    if (static_cast<std::int32_t>(lineup.members.size()) > size)
      for (std::size_t i = static_cast<std::size_t>(size); i < lineup.members.size(); ++i) {
        SetVisible(lineup.members[i], false);
        GiveBack(lineup.members[i]);
      }
    lineup.members.resize(static_cast<std::size_t>(size), nullptr);
    lineup.tribeRows.assign(static_cast<std::size_t>(size), -1);
    if (kind == 0) unreadable_.assign(static_cast<std::size_t>(size), false);
    for (std::int32_t i = 0; i < size; ++i) FillMember(kind, i, argument);
    if (kind == 4) {
      const float at[4] = {start_[4], 0, 0, 1};
      for (CharaElement* member : lineup.members)
        if (member != nullptr) member->SendCharacterEvent(PreviewEvents::kPosition, at, sizeof at);
      SetVisible(Member(4, 1), false);
      SetVisible(Member(4, 0), true);
    } else {
      for (std::int32_t i = 0; i < size; ++i) {
        if (i == 0 && (kind == 2 || kind == 3)) continue;
        SetVisible(Member(kind, i), i == 0 && kind != 5);
      }
    }
    step_ = 1;
    return false;
  }
  for (std::int32_t i = 0; i < size; ++i) {
    CharaElement* member = Member(kind, i);
    if (member == nullptr ||
        (kind == 0 && !IsCharacterReadable(i) && static_cast<std::size_t>(i) < characters_.size()))
      continue;
    if (!member->IsReady()) return false;
  }
  for (std::int32_t i = 0; i < size; ++i) {
    if (kind == 4) break;
    if (i == 0 && !(kind == 5 && argument == 0)) continue;
    if (CharaElement* member = Member(kind, i)) {
      PreviewEvents::TransitionRecord record;
      const float x = MemberX(kind, i);
      record.fromOpacity = 0;
      record.toOpacity = 1;
      const float from[4] = {x, 0, kFadeDepth, 1};
      const float to[4] = {x, 0, 0, 1};
      std::memcpy(record.from, from, sizeof from);
      std::memcpy(record.to, to, sizeof to);
      member->SendCharacterEvent(PreviewEvents::kTransition, &record, sizeof record);
      SetVisible(member, true);
    }
  }
  if (kind == 4) start_[5] = start_[4];
  if (Element::BootupElement* boot = GetBootupElement()) boot->Event7();
  if (argument == 0 && kind != 4) selection_[static_cast<std::size_t>(kind)] = 0;
  currentLineup_ = kind;
  return true;
}

void BootupManager::FadeLineup(std::int32_t kind, std::int32_t index, bool fadeOut) {
  if (kind < 0 || kind >= kLineupKinds) return;
  const auto& members = lineups_[static_cast<std::size_t>(kind)].members;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (static_cast<std::int32_t>(i) == index || members[i] == nullptr) continue;
    const float x = MemberX(kind, static_cast<std::int32_t>(i));
    PreviewEvents::TransitionRecord record;
    record.fromOpacity = fadeOut ? 1.0f : 0.0f;
    record.toOpacity = fadeOut ? 0.0f : 1.0f;
    const float near[4] = {x, 0, 0, 1};
    const float far[4] = {x, 0, kFadeDepth, 1};
    std::memcpy(record.from, fadeOut ? near : far, sizeof near);
    std::memcpy(record.to, fadeOut ? far : near, sizeof near);
    members[i]->SendCharacterEvent(PreviewEvents::kTransition, &record, sizeof record);
    if (!fadeOut) SetVisible(members[i], true);
  }
  if (index == -1)
    if (Element::EffectElement* effect = GetEffectElement()) effect->Stop();
}

void BootupManager::ReleaseLineup(std::int32_t kind) {
  if (kind < 0 || kind >= kLineupKinds) return;
  for (CharaElement*& member : lineups_[static_cast<std::size_t>(kind)].members) {
    if (member == nullptr) continue;
    SetVisible(member, false);
    GiveBack(member);
    member = nullptr;
  }
}

void BootupManager::PlayPreviewAction(std::int32_t action) {
  CharaElement* member = Member(currentLineup_, GetSelectedMember(currentLineup_));
  if (member == nullptr) return;
  const std::int32_t tribeRow = GetSelectedTribeRow();
  const TribeRow* tribe = Tables::FindTribeByRow(tribeRow >= 0 ? tribeRow : ChosenTribeRow());
  const std::int32_t value = GetTribeAction(tribe != nullptr ? tribe->tribeId : 0, action);
  if (value < 0) return;
  PlayAction(member, cameraMode_ == 3 ? PreviewEvents::kActionKindCloseUp : PreviewEvents::kActionKindTribe,
             value);
}

}  // namespace Application::Main::Bootup
