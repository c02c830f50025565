#pragma once

// The model visual of a character: it works out every file of an
// appearance (skeletons, face, hair, equipment and accessory models,
// textures, sound and action data), requests the ones that exist in five
// phases, waits for the three data sheets that choose texture numbers and
// colours, has the model dressed and tells the character when phase 3 is
// done. Phases: 0 common data and rows, 1 models and textures, 2 action data,
// 3 dressing, 4 an action set changed later.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
}

namespace Application::Scene {
class TalmereResourceContext;
}

namespace Application::Scene::Actor {
class ISheetSource;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// Where an appearance attribute lives: the (category, index) of the id that
// holds it and the bits it takes of that id (32 from bit 0: the whole id).
struct AppearanceAttributeField {
  std::int32_t category;
  std::int32_t index;
  std::uint32_t first;
  std::uint32_t count;
};
// Attributes 6-46; nothing for other numbers.
std::optional<AppearanceAttributeField> MapAppearanceAttribute(std::int32_t attribute);

class CharaVisual : public Chara::Visual::CharaVisualPhaseListener {
 public:
  // Visual kinds: 0 player race, 1 monster, 2 weapon, 3 background object.
  enum VisualKind : std::int32_t { kPlayer = 0, kMonster = 1, kWeapon = 2, kObject = 3 };

  static constexpr std::int32_t kSlotCount = 55;
  static constexpr std::int32_t kSheetCount = 3;
  static constexpr std::int32_t kSheetEquip = 0;
  static constexpr std::int32_t kSheetTexPath = 1;
  static constexpr std::int32_t kSheetWeapon = 2;
  static constexpr std::int32_t kEquipRows = 11;
  static constexpr std::int32_t kTexPathRows = 6;
  static constexpr std::int32_t kWeaponRows = 1;
  static constexpr std::uint8_t kAllMask = 15;
  static constexpr std::int32_t kFirstActionSetSlot = 49;
  static constexpr std::int32_t kNoActionSet = 7;
  static constexpr std::int32_t kWeaponSlots = 9;
  static constexpr std::int32_t kActionNames = 5;
  static constexpr std::uint32_t kUnpairedGroup = 0x7FFFFFFF;
  static constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

  // Slots of the phases.
  enum Slot : std::int32_t {
    kSlotCommon = 0,
    kSlotSkeleton = 1,
    kSlotFirstModel = 2,  // face, hair, head, top, bottom, gloves, shoes, belt-pouch
    kSlotSkeleton9999 = 10,
    kSlotFace9999 = 11,
    kSlotHair9999 = 12,
    kSlotSkeleton9998 = 13,
    kSlotFace9998 = 14,
    kSlotFaceTexture = 15,
    kSlotHairTexture = 16,
    kSlotFirstEquipTexture = 17,  // head, top, bottom, gloves, shoes, belt-pouch
    kSlotFirstAccessory = 23,
    kSlotLibrary = 32,
    kSlotFirstB = 33,
    kSlotFirstC = 38,
    kSlotFirstD = 43,
  };

  // The character's visual over the world's resources (or, without them,
  // a visual whose files never resolve) and data sheets (null: every sheet
  // completes without rows).
  CharaVisual(CharaActor* owner, TalmereResourceContext* resources, ISheetSource* sheets = nullptr);
  // A visual over the given host and owner (not owned), for tests and tools.
  CharaVisual(Chara::Visual::CharaVisualHost* host, Chara::Visual::CharaVisualOwner* owner);
  ~CharaVisual() override;
  CharaVisual(const CharaVisual&) = delete;
  CharaVisual& operator=(const CharaVisual&) = delete;

  void Reset();
  void SetAppearance(const Chara::Visual::AppearanceRecord& record);
  void SetActionNumber(std::int32_t number) { actionNumber_ = static_cast<std::uint16_t>(number); }
  // Stores the wanted action set; true when it differs from the loaded one.
  bool RequestActionSet(std::int32_t selector);
  void ApplyActionSet();
  void Unload();
  bool IsLoaded() const { return (flags_ & kFlagLoaded) != 0; }

  std::int32_t GetVisualKind() const { return kind_; }
  std::int32_t GetModelNumber() const { return number_; }
  // "c%03d", "m%03d" or "w%03d" of the model number for kinds 0, 1 and 2;
  // "c000" for any other kind; written into the caller's buffer (a number
  // of four digits needs 6 bytes).
  void GetModelCode(char* out, std::size_t size) const;
  std::string GetModelCode() const;
  const char* GetActionName1() const { return actionNames_[1].data(); }
  const char* GetActionName(std::int32_t index) const;
  // For the components that decode the record.
  void SetModel(std::int32_t kind, std::int32_t number) {
    kind_ = kind;
    number_ = number;
  }
  TalmereResourceContext* GetResourceContext() const { return resources_; }

  std::uint32_t GetAppearanceValue(std::int32_t category, std::int32_t index) const;
  void SetAppearanceValue(std::int32_t category, std::int32_t index, std::uint32_t value);
  // The field of the id that MapAppearanceAttribute names; 0xFFFFFFFF for
  // an attribute it does not know.
  std::uint32_t GetAppearanceAttribute(std::int32_t attribute) const;
  // The attributes a pack list's character paths take: value attribute i is
  // appearance attribute i (6: the model code); text attribute 1 is the face
  // folder ("f%03d" of the face number), 2 the hair folder ("h%03d"), others
  // empty.
  std::uint32_t GetValueAttribute(std::int32_t index) const { return GetAppearanceAttribute(index); }
  std::string GetTextAttribute(std::int32_t index) const;
  std::int32_t GetDominantEquipmentCategory();
  std::int32_t GetShoeCategory() const { return categories_[4]; }
  std::int32_t GetBodyCategory() const;
  std::int32_t GetBodyClass() const;
  std::int32_t GetModelGroupIndex() const;
  void LoadPartCodes(std::int32_t first, std::int32_t end);
  // The weapon code of a slot: part code A of its entry ("emp" until the
  // codes are loaded); empty for slots above 8.
  std::string GetWeaponCode(std::uint32_t slot) const {
    return slot < static_cast<std::uint32_t>(kWeaponSlots) ? std::string(partCodes_[0][slot].data())
                                                           : std::string();
  }

  const std::string& GetRootPath() const { return rootPath_; }
  const std::string& GetBName() const { return bName_; }
  const std::string& GetCName() const { return cName_; }
  const std::string& GetDName() const { return dName_; }
  std::int32_t GetPhase() const { return phase_; }
  std::int32_t GetLoadedActionSet() const { return SignedNibble(6); }
  std::int32_t GetWantedActionSet() const { return SignedNibble(2); }
  const std::array<std::uint8_t, 6>& GetEquipmentCategories() const { return categories_; }
  // The nodes that arrived in the slots requested as model parts, in slot
  // order (what the character's model is built from); none over a host that
  // is not the world's resource event.
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*> GetModelPartNodes() const;
  // The character's model built on `model` from its part nodes (hidden until
  // shown, on every draw layer); a part that carries physics data (the cape
  // and hair chains travel with the part holding the skeleton) gives the
  // model its physics controller. False when no model was built.
  static bool BuildPartModel(
      YORB::Ulka::Engine::Fw::SceneObject::ModelObject& model,
      const std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*>& parts);
  bool IsModelPartSlot(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount && ((modelParts_ >> slot) & 1u) != 0;
  }

  void OnAllReady(const Chara::Visual::CharaRowSet* const* sets, std::int32_t sheetCount,
                  std::int32_t phase) override;

 private:
  static constexpr std::uint32_t kFlagLoaded = 1u << 1;
  static constexpr std::uint32_t kFlagTextureSet = 1u << 10;
  static constexpr std::uint32_t kFlagExtra9998 = 1u << 11;

  std::int32_t SignedNibble(std::uint32_t shift) const;
  void SetNibble(std::uint32_t shift, std::int32_t value);
  // Requests base + extension into the slot when a file exists for it.
  bool Request(std::int32_t slot, const std::string& base, const char* extension, std::int32_t kind);
  void SetRow(std::int32_t sheet, std::int32_t entry, std::int64_t id);
  const char* TextureFolder() const;
  void StartPhase(std::int32_t phase);
  void CompletePhase0(const Chara::Visual::CharaRowSet* const* sets);
  void CompletePhase1(const Chara::Visual::CharaRowSet* const* sets);
  void CompletePhase2();
  void CompletePhase3(const Chara::Visual::CharaRowSet* const* sets);
  void RequestModels();
  void RequestTextures(const Chara::Visual::CharaRowSet* const* sets);
  void RequestActionSetFiles(std::int32_t selector);
  std::string ActionPath(const std::string& folder, const char* code, const char* name,
                         const char* number) const;

  CharaActor* actor_ = nullptr;
  TalmereResourceContext* resources_ = nullptr;
  std::unique_ptr<Chara::Visual::CharaVisualHost> ownedHost_;
  std::unique_ptr<Chara::Visual::CharaVisualOwner> ownedOwner_;
  Chara::Visual::CharaVisualHost* host_;
  Chara::Visual::CharaVisualOwner* owner_;

  std::uint32_t flags_ = 0;
  bool dirty_ = false;
  std::int32_t kind_ = kPlayer;
  std::int32_t number_ = -1;
  std::array<std::uint32_t, 6> base_{};
  std::array<std::uint32_t, 9> weapons_{};
  std::array<std::uint32_t, 6> equipment_{};
  std::array<std::uint32_t, 9> accessories_{};
  std::int32_t phase_ = 0;
  std::string rootPath_;
  std::string bName_, cName_, dName_;
  std::array<std::array<Chara::Visual::PartCode, kWeaponSlots>, 4> partCodes_{};
  std::array<std::array<char, 5>, kActionNames> actionNames_{};
  std::uint16_t actionNumber_ = 0;
  std::array<std::uint8_t, 6> categories_{};
  // Bit n: slot n was requested as a model part since the last reset.
  std::uint64_t modelParts_ = 0;
  static_assert(kSlotCount <= 64);
};

}  // namespace Application::Scene::Actor::Chara::Core
