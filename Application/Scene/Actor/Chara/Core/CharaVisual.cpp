#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaEquipmentDressing.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/PhysicsController.h"

namespace Application::Scene::Actor::Chara::Core {

namespace VP = Visual::Paths;

namespace {

using Visual::Paths::Format;
using Visual::Paths::kDataExtension;
using Visual::Paths::kNoRow;
using Visual::Paths::kSoundExtension;

// "var_equip" columns.
constexpr std::uint32_t kColumnTexPath = 108;
constexpr std::uint32_t kColumnTexture = 109;
constexpr std::uint32_t kColumnCategory = 110;
constexpr std::uint32_t kColumnWeaponTexture = 203;
constexpr std::int32_t kOtherCategory = 6;

// Equipment order of the record: head, top, bottom, gloves, shoes, belt-pouch.
enum Piece : std::int32_t { kHead = 0, kTop = 1, kBottom = 2, kGloves = 3, kShoes = 4, kPouch = 5 };
// "var_equip" entries 0..5 take the pieces in this order.
constexpr std::array<std::int32_t, 6> kEntryPiece{kTop, kBottom, kGloves, kShoes, kPouch, kHead};
constexpr std::int32_t kPouchEntry = 4;
constexpr std::int32_t kFaceEntry = 6;
constexpr std::int32_t kHairEntry = 7;
constexpr std::int32_t kFirstColourEntry = 8;
// The category of piece p comes from the row of this entry.
constexpr std::array<std::int32_t, 6> kPieceEntry{5, 0, 1, 2, 3, 4};
constexpr std::array<std::uint8_t, 6> kCategoryWeight{11, 32, 18, 21, 16, 23};
constexpr std::array<const char*, 6> kPieceCodes{"met", "top", "dwn", "glv", "sho", "pch"};
// Texture slots by entry (top, bottom, gloves, shoes, belt-pouch, head).
constexpr std::array<std::int32_t, 6> kEntryTextureSlot{18, 19, 20, 21, 22, 17};
constexpr std::array<const char*, 4> kKindTexts{"pc/c", "mon/m", "wep/w", "bgobj/b"};

struct ModelFolder {
  const char* prefix;
  const char* subFolder;
};
// Face, hair, then the six pieces.
constexpr std::array<ModelFolder, 8> kModelFolders{{{"kao/f", "fac_mdl/"},
                                                    {"kao/h", "hir_mdl/"},
                                                    {"equ/e", "met_mdl/"},
                                                    {"equ/e", "top_mdl/"},
                                                    {"equ/e", "dwn_mdl/"},
                                                    {"equ/e", "glv_mdl/"},
                                                    {"equ/e", "sho_mdl/"},
                                                    {"equ/e", "pch_mdl/"}}};
constexpr std::array<const char*, 9> kAccessoryFolders{"nek_mdl/", "ear_mdl/", "eal_mdl/",
                                                       "wrr_mdl/", "wrl_mdl/", "idr_mdl/",
                                                       "idl_mdl/", "rir_mdl/", "ril_mdl/"};
constexpr std::array<std::int32_t, 4> kCategoryBounds{6, 9, 6, 9};
constexpr Chara::Visual::PartCode kEmptyCode{'e', 'm', 'p', '\0'};

struct ActionSet {
  const char* folder;  // null: the B, C or D name
  std::int32_t named;  // 1 B, 2 C, 3 D
  const char* code;
};
constexpr std::array<ActionSet, 7> kActionSets{{{"cmn", 0, "fid"},
                                                {nullptr, 1, "bid"},
                                                {nullptr, 2, "cid"},
                                                {nullptr, 3, "pid"},
                                                {"cmn", 0, "sid"},
                                                {"cmn", 0, "gid"},
                                                {"cmn", 0, "wid"}}};

std::string CodeText(const Chara::Visual::PartCode& code) {
  return std::string(code.data(), strnlen(code.data(), code.size()));
}

const Chara::Visual::CharaRowSet* SetOf(const Chara::Visual::CharaRowSet* const* sets, std::int32_t sheet) {
  return sets != nullptr ? sets[sheet] : nullptr;
}

// The character's side of the visual.
class ActorVisualOwner : public Chara::Visual::CharaVisualOwner {
 public:
  explicit ActorVisualOwner(CharaActor* actor) : actor_(actor) {}
  bool FindPartCodes(std::uint32_t number, std::array<Chara::Visual::PartCode, 4>& out) const override {
    auto* root = actor_->GetActorResourceRoot();
    auto* node =
        root != nullptr ? dynamic_cast<Cib::RecordNode*>(root->FindByType(Cib::kTypeCibp, true)) : nullptr;
    if (node == nullptr) return false;
    const Cib::Cibp record(node);
    for (std::uint32_t part = 0; part < Cib::Cibp::kParts; ++part) {
      Cib::Cibp::Code code{};
      if (!record.GetPartCode(part, number, code)) return false;
      // An unprepared record writes nothing: its codes stay "emp".
      if (code[0] == '\0') return false;
      std::memcpy(out[part].data(), code, sizeof code);
    }
    return true;
  }
  std::uint32_t GetVisualGroupId() const override { return actor_->GetGroupId(); }
  // The top's sound-id file fills part `set` of the sound table.
  void SetSoundData(std::int32_t set, const std::string& path) override {
    actor_->GetSound().LoadTablePart(set, path);
  }
  void OnVisualReady(std::uint32_t scaleEntry) override {
    actor_->OnModelReady();
    actor_->SetScaleValue(scaleEntry);
  }
  void OnVisualActionSetChanged() override { actor_->OnActionSetChanged(); }
  bool IsVisualOwnerReady() const override { return actor_->IsCharaReady(); }
  // The model's schedules, effects and model go (the actor's own release:
  // the character does not reach its visual from there).
  void DropModelAndSchedule() override { actor_->ReleaseModel(); }
  // The model-part nodes become the character's model, built on its model
  // object (hidden until the set-up shows it), then dressed by the
  // equipment rules and the sheet colours.
  void DressModel(const Chara::Visual::CharaRowSet* const* sets, std::int32_t sheetCount) override {
    YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model = actor_->GetModelObject();
    const auto nodes = actor_->GetVisual().GetModelPartNodes();
    if (model == nullptr || nodes.empty()) return;
    if (!CharaVisual::BuildPartModel(*model, nodes)) return;
    ApplyEquipmentAttributes(*actor_, sets, sheetCount);
  }

 private:
  CharaActor* actor_;
};

}  // namespace

CharaVisual::CharaVisual(CharaActor* owner, TalmereResourceContext* resources, ISheetSource* sheets)
    : actor_(owner),
      resources_(resources),
      ownedHost_(std::make_unique<Chara::Visual::CharaVisualEvent>(
          owner, kSlotCount, sheets,
          std::vector<Chara::Visual::CharaVisualEvent::SheetSpec>{
              {"var_equip", kEquipRows}, {"var_tex_path", kTexPathRows}, {"var_wep", kWeaponRows}})),
      ownedOwner_(std::make_unique<ActorVisualOwner>(owner)),
      host_(ownedHost_.get()),
      owner_(ownedOwner_.get()) {
  host_->SetListener(this);
  Reset();
}

CharaVisual::CharaVisual(Chara::Visual::CharaVisualHost* host, Chara::Visual::CharaVisualOwner* owner)
    : host_(host), owner_(owner) {
  host_->SetListener(this);
  Reset();
}

CharaVisual::~CharaVisual() {
  if (host_ != nullptr) host_->SetListener(nullptr);
}

std::int32_t CharaVisual::SignedNibble(std::uint32_t shift) const {
  const auto nibble = static_cast<std::int32_t>((flags_ >> shift) & 0xFu);
  return nibble >= 8 ? nibble - 16 : nibble;
}

void CharaVisual::SetNibble(std::uint32_t shift, std::int32_t value) {
  flags_ = (flags_ & ~(0xFu << shift)) | ((static_cast<std::uint32_t>(value) & 0xFu) << shift);
}

void CharaVisual::Reset() {
  flags_ &= ~(1u | kFlagLoaded | kFlagTextureSet | kFlagExtra9998 | (0xFFu << 12));
  SetNibble(2, kNoActionSet);
  SetNibble(6, kNoActionSet);
  kind_ = kPlayer;
  base_.fill(0);
  weapons_.fill(0);
  equipment_.fill(0);
  accessories_.fill(0);
  for (auto& codes : partCodes_) codes.fill(Chara::Visual::PartCode{});
  for (auto& name : actionNames_) name.fill('\0');
  std::memcpy(actionNames_[0].data(), "base", 5);
  actionNumber_ = 0;
  bName_ = cName_ = dName_ = "emp_emp";
  categories_.fill(0);
  modelParts_ = 0;
  dirty_ = false;
}

void CharaVisual::Unload() {
  TraceCharaCall(actor_, "Visual.Unload");
  if (owner_->IsVisualOwnerReady()) owner_->DropModelAndSchedule();
  const std::array<std::int32_t, kSheetCount> rows{kEquipRows, kTexPathRows, kWeaponRows};
  for (std::int32_t sheet = 0; sheet < kSheetCount; ++sheet) {
    for (std::int32_t entry = 0; entry < rows[static_cast<std::size_t>(sheet)]; ++entry)
      host_->SetRow(sheet, entry, kNoRow);
  }
  host_->ReleaseFrom(0);
  Reset();
}

bool CharaVisual::Request(std::int32_t slot, const std::string& base, const char* extension,
                          std::int32_t kind) {
  std::string path;
  if (!host_->ResolvePath(base, extension, path)) return false;
  host_->SetResource(slot, path, kind);
  if (kind == Chara::Visual::CharaVisualHost::kModelPart && slot >= 0 && slot < kSlotCount)
    modelParts_ |= std::uint64_t{1} << slot;
  return true;
}

bool CharaVisual::BuildPartModel(
    YORB::Ulka::Engine::Fw::SceneObject::ModelObject& model,
    const std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*>& parts) {
  constexpr std::uint32_t kAllDrawLayers = 0xFFFFFFFFu;
  if (parts.empty() ||
      !model.CreateModel(parts.data(), static_cast<std::int32_t>(parts.size()), false, kAllDrawLayers, false))
    return false;
  // The model object hands over only nodes that are physics data themselves;
  // a part package holds its physics files below its root.
  for (auto* part : parts)
    if (YORB::Ulka::Engine::Fw::SceneObject::Controllers::PhysicsController::HasPhysicsData(part))
      model.CreatePhysicsController(part);
  return true;
}

std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*> CharaVisual::GetModelPartNodes()
    const {
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*> nodes;
  const auto* event = dynamic_cast<const Chara::Visual::CharaVisualEvent*>(host_);
  if (event == nullptr) return nodes;
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (!IsModelPartSlot(slot)) continue;
    if (auto* node = event->GetNode(slot)) nodes.push_back(node);
  }
  return nodes;
}

void CharaVisual::SetRow(std::int32_t sheet, std::int32_t entry, std::int64_t id) {
  host_->SetRow(sheet, entry, static_cast<std::int32_t>(id));
}

const char* CharaVisual::TextureFolder() const {
  return VP::GetTextureSetFolder((flags_ & kFlagTextureSet) != 0 ? 1 : 0);
}

void CharaVisual::StartPhase(std::int32_t phase) {
  phase_ = phase;
  host_->StartLoad(kAllMask, phase);
}

void CharaVisual::SetAppearance(const Chara::Visual::AppearanceRecord& record) {
  TraceCharaCall(actor_, "Visual.SetAppearance");
  const std::uint32_t recordFlags = record.words[Chara::Visual::AppearanceRecord::kFlagsWord];
  flags_ = (flags_ & ~(kFlagTextureSet | kFlagExtra9998)) | ((recordFlags & 1u) != 0 ? kFlagTextureSet : 0) |
           ((recordFlags & 2u) != 0 ? kFlagExtra9998 : 0);
  std::copy_n(record.words.begin(), 6, base_.begin());
  std::copy_n(record.words.begin() + 6, 7, weapons_.begin());
  std::copy_n(record.words.begin() + 13, 6, equipment_.begin());
  std::copy_n(record.words.begin() + 19, 9, accessories_.begin());
  const VP::ModelKindNumber decoded = VP::DecodeModelCode(base_[0]);
  kind_ = decoded.kind;
  number_ = decoded.number;

  Request(kSlotCommon, VP::GetCharaRootPath(kind_, -1) + "cmn/0001", kDataExtension,
          Chara::Visual::CharaVisualHost::kActorResource);

  if (kind_ == kWeapon) {
    const std::uint32_t weapon = equipment_[kTop];
    const std::uint32_t model = VP::ModelNumberOf(weapon);
    if (number_ > 0 && model > 0) {
      if (const auto row = VP::WeaponRow(number_, model, VP::Bits(weapon, 0, 10)))
        SetRow(kSheetWeapon, 0, *row);
    }
  } else if (kind_ != kObject) {
    for (std::int32_t entry = 0; entry < 6; ++entry) {
      if (entry == kPouchEntry) {
        SetRow(kSheetEquip, entry, 0);
        continue;
      }
      const std::uint32_t piece =
          equipment_[static_cast<std::size_t>(kEntryPiece[static_cast<std::size_t>(entry)])];
      if (VP::ModelNumberOf(piece) == 0) continue;
      const auto row =
          kind_ == kMonster ? VP::MonsterEquipRow(number_, piece, entry) : VP::PlayerEquipRow(piece, entry);
      if (row) SetRow(kSheetEquip, entry, *row);
    }
    if (number_ >= 0) {
      if (VP::FaceNumberOf(base_[3]) > 0) {
        if (const auto row = VP::FaceRow(number_, base_[3])) SetRow(kSheetEquip, kFaceEntry, *row);
      }
      if (VP::ModelNumberOf(base_[4]) > 0) {
        if (const auto row = VP::HairRow(number_, base_[4])) SetRow(kSheetEquip, kHairEntry, *row);
      }
      const std::array<std::uint32_t, 3> colours{VP::Bits(base_[2], 0, 10), VP::Bits(base_[2], 20, 10),
                                                 VP::Bits(base_[2], 10, 10)};
      for (std::int32_t k = 0; k < 3; ++k) {
        if (const auto row = VP::ColourRow(number_, k, colours[static_cast<std::size_t>(k)]))
          SetRow(kSheetEquip, kFirstColourEntry + k, *row);
      }
    }
  }
  StartPhase(0);
}

void CharaVisual::OnAllReady(const Chara::Visual::CharaRowSet* const* sets, std::int32_t sheetCount,
                             std::int32_t phase) {
  if (sheetCount < kSheetCount) sets = nullptr;
  switch (phase) {
    case 0:
      CompletePhase0(sets);
      break;
    case 1:
      CompletePhase1(sets);
      break;
    case 2:
      CompletePhase2();
      break;
    case 3:
      CompletePhase3(sets);
      break;
    case 4:
      owner_->OnVisualActionSetChanged();
      break;
    default:
      break;
  }
}

void CharaVisual::CompletePhase0(const Chara::Visual::CharaRowSet* const* sets) {
  const Chara::Visual::CharaRowSet* equip = SetOf(sets, kSheetEquip);
  if (equip == nullptr) {
    CompletePhase1(sets);
    return;
  }
  for (std::size_t piece = 0; piece < 6; ++piece) {
    const Chara::Visual::CharaSheetRow* row = equip->Row(kPieceEntry[piece]);
    std::int32_t category = kOtherCategory;
    if (row != nullptr) {
      const std::int32_t value = row->GetInt(kColumnCategory) - 1;
      if (value >= 0 && value <= kOtherCategory) category = value;
    }
    categories_[piece] = static_cast<std::uint8_t>(category);
  }
  dirty_ = true;
  for (std::int32_t entry = 0; entry < 6; ++entry) {
    if (entry == kPouchEntry) continue;
    const Chara::Visual::CharaSheetRow* row = equip->Row(entry);
    if (row != nullptr && row->GetInt(kColumnTexPath) > 0)
      SetRow(kSheetTexPath, entry, row->GetInt(kColumnTexPath));
  }
  StartPhase(1);
}

void CharaVisual::LoadPartCodes(std::int32_t first, std::int32_t end) {
  first = std::max(first, 0);
  end = std::min(end, kWeaponSlots);
  for (std::int32_t slot = first; slot < end; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    for (auto& codes : partCodes_) codes[s] = kEmptyCode;
    const std::uint32_t id = weapons_[s];
    if (VP::WeaponModelOf(id) == 0 || VP::ModelNumberOf(id) == 0) continue;
    std::array<Chara::Visual::PartCode, 4> found{};
    if (!owner_->FindPartCodes(VP::WeaponModelOf(id), found)) continue;
    for (std::size_t part = 0; part < 4; ++part) partCodes_[part][s] = found[part];
  }
}

void CharaVisual::CompletePhase1(const Chara::Visual::CharaRowSet* const* sets) {
  LoadPartCodes(0, kWeaponSlots);
  const auto& b = partCodes_[1];
  const auto& c = partCodes_[2];
  const auto& d = partCodes_[3];
  auto pair = [](const Chara::Visual::PartCode& first, const Chara::Visual::PartCode& second) {
    const std::string other = CodeText(second) == "emp" ? CodeText(first) : CodeText(second);
    return CodeText(first) + "_" + other;
  };
  bName_ = CodeText(b[0]) + "_" + CodeText(b[1]);
  cName_ = pair(c[0], c[1]);
  dName_ = pair(d[0], d[1]);

  rootPath_ = VP::GetCharaRootPath(kind_, number_);
  const std::string skeleton = rootPath_ + "skl/";
  Request(kSlotSkeleton, skeleton + "0001", kDataExtension, Chara::Visual::CharaVisualHost::kActorResource);
  Request(kSlotSkeleton9999, skeleton + "9999", kDataExtension,
          Chara::Visual::CharaVisualHost::kActorResource);
  if ((flags_ & kFlagExtra9998) != 0)
    Request(kSlotSkeleton9998, skeleton + "9998", kDataExtension,
            Chara::Visual::CharaVisualHost::kActorResource);
  RequestModels();
  RequestTextures(sets);
  StartPhase(2);
}

void CharaVisual::RequestModels() {
  const std::array<std::uint32_t, 8> ids{base_[3],      base_[4],      equipment_[0], equipment_[1],
                                         equipment_[2], equipment_[3], equipment_[4], equipment_[5]};
  for (std::size_t index = 0; index < ids.size(); ++index) {
    if (ids[index] == 0) continue;
    const std::uint32_t number = index == 0 ? VP::FaceNumberOf(ids[index]) : VP::ModelNumberOf(ids[index]);
    const std::string folder =
        rootPath_ + Format("%s%03u/%s", kModelFolders[index].prefix, number, kModelFolders[index].subFolder);
    const auto slot = kSlotFirstModel + static_cast<std::int32_t>(index);
    if (!Request(slot, folder + "0001", kDataExtension, Chara::Visual::CharaVisualHost::kModelPart)) continue;
    if (index == 0) {
      Request(kSlotFace9999, folder + "9999", kDataExtension, Chara::Visual::CharaVisualHost::kModelPart);
      if ((flags_ & kFlagExtra9998) != 0)
        Request(kSlotFace9998, folder + "9998", kDataExtension, Chara::Visual::CharaVisualHost::kModelPart);
    } else if (index == 1) {
      Request(kSlotHair9999, folder + "9999", kDataExtension, Chara::Visual::CharaVisualHost::kModelPart);
    }
  }
  for (std::size_t i = 0; i < accessories_.size(); ++i) {
    if (accessories_[i] == 0) continue;
    Request(kSlotFirstAccessory + static_cast<std::int32_t>(i),
            rootPath_ + Format("acc/a%03u/%s0001", VP::ModelNumberOf(accessories_[i]), kAccessoryFolders[i]),
            kDataExtension, Chara::Visual::CharaVisualHost::kModelPart);
  }
}

void CharaVisual::RequestTextures(const Chara::Visual::CharaRowSet* const* sets) {
  if (kind_ == kObject) {
    for (std::size_t piece = 0; piece < 6; ++piece) {
      Request(kSlotFaceTexture + static_cast<std::int32_t>(piece),
              rootPath_ + Format("equ/e%03u/%s%s0000", VP::ModelNumberOf(equipment_[piece]),
                                 kPieceCodes[piece], TextureFolder()),
              kDataExtension, Chara::Visual::CharaVisualHost::kActorResource);
    }
    return;
  }
  if (kind_ == kWeapon) {
    const Chara::Visual::CharaRowSet* weapon = SetOf(sets, kSheetWeapon);
    const Chara::Visual::CharaSheetRow* row = weapon != nullptr ? weapon->Row(0) : nullptr;
    if (row == nullptr) return;
    Request(kSlotFaceTexture,
            VP::GetCharaRootPath(kWeapon, number_) +
                Format("equ/e%03u/%s%s%04d", VP::ModelNumberOf(equipment_[kTop]), "top", TextureFolder(),
                       row->GetInt(kColumnWeaponTexture)),
            kDataExtension, Chara::Visual::CharaVisualHost::kActorResource);
    return;
  }
  const Chara::Visual::CharaRowSet* equip = SetOf(sets, kSheetEquip);
  if (equip == nullptr) return;
  const Chara::Visual::CharaRowSet* texPath = SetOf(sets, kSheetTexPath);
  const char* kindText = kKindTexts[static_cast<std::size_t>(kind_)];
  for (std::int32_t entry = 0; entry < 6; ++entry) {
    const auto e = static_cast<std::size_t>(entry);
    const std::int32_t piece = kEntryPiece[e];
    std::int32_t number = number_;
    std::int32_t texture = 0;
    if (entry != kPouchEntry) {
      const Chara::Visual::CharaSheetRow* row = equip->Row(entry);
      if (row == nullptr) continue;
      if (row->GetInt(kColumnTexPath) != 0) {
        const Chara::Visual::CharaSheetRow* pathRow = texPath != nullptr ? texPath->Row(entry) : nullptr;
        if (pathRow == nullptr || number_ < 1) continue;
        number = static_cast<std::uint16_t>(pathRow->GetInt(static_cast<std::uint32_t>(number_ - 1)));
      }
      texture = row->GetInt(kColumnTexture);
    }
    const std::uint32_t pieceNumber = VP::ModelNumberOf(equipment_[static_cast<std::size_t>(piece)]);
    const char* code = kPieceCodes[static_cast<std::size_t>(piece)];
    Request(kEntryTextureSlot[e],
            Format("/client/chara/%s%03d/equ/e%03u/%s%s/%04d", kindText, number, pieceNumber, code,
                   TextureFolder(), texture),
            kDataExtension, Chara::Visual::CharaVisualHost::kActorResource);
    if (piece == kTop) {
      std::string path;
      const std::int32_t soundNumber = kind_ == kMonster ? number : 1;
      if (host_->ResolvePath(
              Format("/client/chara/%s%03d/equ/e%03u/%s_snd/0000", kindText, soundNumber, pieceNumber, code),
              kSoundExtension, path))
        owner_->SetSoundData(kind_ == kPlayer ? 1 : 0, path);
    }
  }
  for (std::int32_t j = 0; j < 2; ++j) {
    const Chara::Visual::CharaSheetRow* row = equip->Row(kFaceEntry + j);
    if (row == nullptr) continue;
    const std::string part = j == 0 ? Format("f%03u/fac", VP::FaceNumberOf(base_[3]))
                                    : Format("h%03u/hir", VP::ModelNumberOf(base_[4]));
    Request(kSlotFaceTexture + j,
            Format("/client/chara/%s%03d/kao/%s%s%04d", kindText, number_, part.c_str(), TextureFolder(),
                   row->GetInt(kColumnTexture)),
            kDataExtension, Chara::Visual::CharaVisualHost::kActorResource);
  }
}

std::string CharaVisual::ActionPath(const std::string& folder, const char* code, const char* name,
                                    const char* number) const {
  return rootPath_ + "act/" + folder + "/" + code + "/" + name + "/" + number;
}

void CharaVisual::CompletePhase2() {
  if (kind_ != kWeapon) {
    for (std::int32_t i = 0; i < 4; ++i) {
      std::string code;
      if (!host_->ReadActionCode(kSlotFirstModel + i, code)) continue;
      auto& name = actionNames_[static_cast<std::size_t>(i + 1)];
      name.fill('\0');
      std::memcpy(name.data(), code.data(), std::min<std::size_t>(code.size(), name.size() - 1));
    }
    if (owner_->GetVisualGroupId() == kUnpairedGroup)
      Request(kSlotLibrary, ActionPath("cmn", "lib", actionNames_[0].data(), "0001"), kDataExtension,
              Chara::Visual::CharaVisualHost::kActorResource);
    for (std::int32_t i = 0; i < kActionNames; ++i) {
      const char* name = actionNames_[static_cast<std::size_t>(i)].data();
      if (*name == '\0') continue;
      Request(kSlotFirstB + i, ActionPath(bName_, "bid", name, "0000"), kDataExtension,
              Chara::Visual::CharaVisualHost::kActorResource);
      Request(kSlotFirstC + i, ActionPath(cName_, "cid", name, "0000"), kDataExtension,
              Chara::Visual::CharaVisualHost::kActorResource);
      Request(kSlotFirstD + i, ActionPath(dName_, "pid", name, "0000"), kDataExtension,
              Chara::Visual::CharaVisualHost::kActorResource);
    }
  }
  StartPhase(3);
}

void CharaVisual::CompletePhase3(const Chara::Visual::CharaRowSet* const* sets) {
  owner_->DressModel(sets, sets != nullptr ? kSheetCount : 0);
  flags_ |= kFlagLoaded;
  owner_->OnVisualReady(base_[1]);
}

bool CharaVisual::RequestActionSet(std::int32_t selector) {
  SetNibble(2, selector);
  return GetWantedActionSet() != GetLoadedActionSet();
}

void CharaVisual::RequestActionSetFiles(std::int32_t selector) {
  if (selector < 0 || selector >= static_cast<std::int32_t>(kActionSets.size())) return;
  const ActionSet& set = kActionSets[static_cast<std::size_t>(selector)];
  const std::string folder = set.folder != nullptr ? std::string(set.folder)
                             : set.named == 1      ? bName_
                             : set.named == 2      ? cName_
                                                   : dName_;
  const std::string number =
      selector == 0 ? Format("%04d", std::max<std::int32_t>(actionNumber_, 1)) : std::string("0001");
  for (std::int32_t i = 0; i < kActionNames; ++i) {
    const char* name = actionNames_[static_cast<std::size_t>(i)].data();
    if (*name == '\0') continue;
    Request(kFirstActionSetSlot + i, ActionPath(folder, set.code, name, number.c_str()), kDataExtension,
            Chara::Visual::CharaVisualHost::kActorResource);
  }
}

void CharaVisual::ApplyActionSet() {
  TraceCharaCall(actor_, "Visual.ApplyActionSet");
  if (!IsLoaded() || GetWantedActionSet() == GetLoadedActionSet()) return;
  const std::int32_t selector = GetWantedActionSet();
  SetNibble(6, selector);
  host_->ReleaseFrom(kFirstActionSetSlot);
  if (selector == kNoActionSet) return;
  RequestActionSetFiles(selector);
  StartPhase(4);
}

void CharaVisual::GetModelCode(char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return;
  std::snprintf(out, size, "%s", GetModelCode().c_str());
}

std::string CharaVisual::GetModelCode() const {
  return VP::ModelCodeText(kind_, number_);
}

const char* CharaVisual::GetActionName(std::int32_t index) const {
  return index >= 0 && index < kActionNames ? actionNames_[static_cast<std::size_t>(index)].data() : "";
}

std::uint32_t CharaVisual::GetAppearanceValue(std::int32_t category, std::int32_t index) const {
  if (category < 0 || category > 3 || index < 0 ||
      index >= kCategoryBounds[static_cast<std::size_t>(category)])
    return kNoValue;
  const auto i = static_cast<std::size_t>(index);
  switch (category) {
    case 0:
      return base_[i];
    case 1:
      return weapons_[i];
    case 2:
      return equipment_[i];
    default:
      return accessories_[i];
  }
}

void CharaVisual::SetAppearanceValue(std::int32_t category, std::int32_t index, std::uint32_t value) {
  if (category < 0 || category > 3 || index < 0 ||
      index >= kCategoryBounds[static_cast<std::size_t>(category)])
    return;
  const auto i = static_cast<std::size_t>(index);
  switch (category) {
    case 0:
      base_[i] = value;
      break;
    case 1:
      weapons_[i] = value;
      break;
    case 2:
      equipment_[i] = value;
      break;
    default:
      accessories_[i] = value;
      break;
  }
}

std::optional<AppearanceAttributeField> MapAppearanceAttribute(std::int32_t attribute) {
  constexpr std::uint32_t kWhole = 32;
  struct Bits {
    std::uint32_t first, count;
  };
  // Category 0 holds the model code (0), the id of index 1, the colour triple
  // (2), the face (3), the hair (4) and the id of index 5.
  if (attribute == 6) return AppearanceAttributeField{0, 0, 0, kWhole};
  if (attribute == 7) return AppearanceAttributeField{0, 1, 0, kWhole};
  if (attribute >= 8 && attribute <= 10) {
    constexpr std::array<Bits, 3> kHair{{{10, 10}, {0, 5}, {5, 5}}};
    const Bits b = kHair[static_cast<std::size_t>(attribute - 8)];
    return AppearanceAttributeField{0, 4, b.first, b.count};
  }
  if (attribute >= 11 && attribute <= 20) {
    constexpr std::array<Bits, 10> kFace{
        {{8, 6}, {0, 5}, {5, 3}, {27, 3}, {26, 1}, {23, 3}, {20, 3}, {18, 2}, {16, 2}, {14, 2}}};
    const Bits b = kFace[static_cast<std::size_t>(attribute - 11)];
    return AppearanceAttributeField{0, 3, b.first, b.count};
  }
  if (attribute >= 21 && attribute <= 23) {
    constexpr std::array<std::uint32_t, 3> kColour{10, 0, 20};
    return AppearanceAttributeField{0, 2, kColour[static_cast<std::size_t>(attribute - 21)], 10};
  }
  if (attribute == 24) return AppearanceAttributeField{0, 5, 0, kWhole};
  if (attribute >= 25 && attribute <= 31) return AppearanceAttributeField{1, attribute - 25, 0, kWhole};
  if (attribute >= 32 && attribute <= 37) return AppearanceAttributeField{2, attribute - 32, 0, kWhole};
  if (attribute >= 38 && attribute <= 46) return AppearanceAttributeField{3, attribute - 38, 0, kWhole};
  return std::nullopt;
}

std::uint32_t CharaVisual::GetAppearanceAttribute(std::int32_t attribute) const {
  const std::optional<AppearanceAttributeField> field = MapAppearanceAttribute(attribute);
  if (!field) return kNoValue;
  const std::uint32_t id = GetAppearanceValue(field->category, field->index);
  return field->count >= 32 ? id : VP::Bits(id, field->first, field->count);
}

std::string CharaVisual::GetTextAttribute(std::int32_t index) const {
  if (index == 1) return VP::Format("f%03u", VP::FaceNumberOf(base_[3]));
  if (index == 2) return VP::Format("h%03u", VP::ModelNumberOf(base_[4]));
  return {};
}

std::int32_t CharaVisual::GetDominantEquipmentCategory() {
  if (dirty_) {
    std::array<std::uint8_t, 7> sums{};
    for (std::size_t piece = 0; piece < 6; ++piece) {
      const std::uint8_t category = std::min<std::uint8_t>(categories_[piece], 6);
      sums[category] = static_cast<std::uint8_t>(sums[category] + kCategoryWeight[piece]);
    }
    std::uint32_t best = 0;
    for (std::uint32_t c = 1; c < 6; ++c) {
      if (sums[c] > sums[best]) best = c;
    }
    flags_ = (flags_ & ~(0xFFu << 12)) | (best << 12);
    dirty_ = false;
  }
  return static_cast<std::int32_t>(flags_ >> 12);
}

std::int32_t CharaVisual::GetBodyCategory() const {
  if (kind_ != kPlayer || number_ < 0) return 0;
  if (number_ == 3 || number_ == 7 || number_ == 9) return 3;
  if (number_ == 5 || number_ == 6) return 1;
  return 2;
}

std::int32_t CharaVisual::GetBodyClass() const {
  if (number_ < 0) return 0;
  if (kind_ != kPlayer) return 3;
  switch (number_) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 12:
    case 21:
      return 1;
    case 2:
    case 4:
    case 6:
    case 8:
    case 10:
    case 11:
    case 22:
      return 2;
    default:
      return 3;
  }
}

std::int32_t CharaVisual::GetModelGroupIndex() const {
  if (kind_ == kMonster) return 13;
  if (kind_ != kPlayer) return 0;
  if (number_ >= 1 && number_ <= 7) return number_;
  switch (number_) {
    case 8:
      return 10;
    case 9:
      return 11;
    case 10:
      return 12;
    case 11:
      return 8;
    case 12:
      return 9;
    case 21:
    case 22:
      return 13;
    default:
      return 0;
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
