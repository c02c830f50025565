#include "Application/Scene/Actor/Chara/Core/CharaEquipmentDressing.h"

#include <cstring>
#include <optional>
#include <span>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelDrawable.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Visual/CharaDressRules.h"
#include "Application/Scene/Actor/Chara/Visual/EquipParam.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Memory/ISpace.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::int32_t kEquipmentCategory = 2;
constexpr std::int32_t kAccessoryCategory = 3;
constexpr std::int32_t kNeckAccessory = 0;
constexpr std::int32_t kBaseCategory = 0;
constexpr std::int32_t kFaceField = 3;
constexpr std::int32_t kEquipmentFields = 6;

// The record of that type among the actor's resources; null without one.
Cib::RecordNode* FindRecord(CharaActor& actor, std::uint32_t type) {
  auto* root = actor.GetActorResourceRoot();
  return root != nullptr ? dynamic_cast<Cib::RecordNode*>(root->FindByType(type, true)) : nullptr;
}

// The "EquipParam" table of the actor's resources; none when it is missing,
// unloaded or does not fit its data.
std::optional<Chara::Visual::EquipParamTable> FindEquipParam(CharaActor& actor) {
  auto* root = actor.GetActorResourceRoot();
  auto* node = root != nullptr ? root->FindByType(Chara::Visual::EquipParamTable::kTypeCode, true) : nullptr;
  while (node != nullptr && std::strcmp(node->GetName(), Chara::Visual::EquipParamTable::kName) != 0)
    node = node->FindByType(Chara::Visual::EquipParamTable::kTypeCode, true);
  auto* bound = dynamic_cast<YORB::Ulka::Engine::Dw::SceneGraph::Resource::BindResourceNode*>(node);
  const auto* handle = bound != nullptr ? bound->GetDataHandle() : nullptr;
  if (handle == nullptr || handle->Address() == nullptr) return std::nullopt;
  return Chara::Visual::EquipParamTable::Parse(std::span<const std::uint8_t>(
      static_cast<const std::uint8_t*>(handle->Address()), bound->GetDataSize()));
}

}  // namespace

bool ApplyEquipmentAttributes(CharaActor& actor, const Chara::Visual::CharaRowSet* const* sets,
                              std::int32_t sheetCount) {
  CharaModelDrawable model(actor.GetModelObject());
  DrawableObject* drawable = model.GetDrawable();
  if (drawable == nullptr) return false;
  // The model was just built: its shape-weight list starts from the meshes'
  // own shapes and weights.
  std::vector<std::string> shapes;
  drawable->GetShapeNames(shapes);
  if (shapes.empty()) drawable->CreateShapeWeights();

  const CharaVisual& visual = actor.GetVisual();
  Chara::Visual::DressCharacterInput input;
  input.modelKind = visual.GetVisualKind();
  input.rules.modelNumber = visual.GetModelNumber();
  for (std::int32_t i = 0; i < kEquipmentFields; ++i)
    input.rules.equipment[static_cast<std::size_t>(i)] = visual.GetAppearanceValue(kEquipmentCategory, i);
  input.rules.neckAccessory = visual.GetAppearanceValue(kAccessoryCategory, kNeckAccessory);
  input.faceId = visual.GetAppearanceValue(kBaseCategory, kFaceField);

  const std::optional<Chara::Visual::EquipParamTable> table = FindEquipParam(actor);
  input.rules.table = table ? &*table : nullptr;
  const Cib::Cibb* body = actor.GetCibb();
  input.rules.bodyOptionOn = body != nullptr && body->GetOption(Cib::Cibb::Option::kEquipmentRules) != 0;

  Cib::Cibf face;
  if (Cib::RecordNode* node = FindRecord(actor, Cib::kTypeCibf)) {
    face.Load(node);
    input.rules.faceOptions = face.GetImage().options;
    input.faceCodes = face.GetImage().codes;
    input.faceCodeCount = Cib::Cibf::kCodeCount;
  }
  Cib::Cibh hair;
  if (Cib::RecordNode* node = FindRecord(actor, Cib::kTypeCibh)) {
    hair.Load(node);
    input.rules.hairSwitches = hair.GetSwitches();
  }
  ICharaPhysicsSource* physics = actor.GetPhysicsSwitches().GetPhysicsSource();
  Chara::Visual::DressCharacter(input, sets, sheetCount, model,
                                physics != nullptr ? physics->GetPhysicsInstance() : nullptr);
  model.CommitAttributes();
  model.CommitShapeWeights();
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Core
