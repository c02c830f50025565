#include "src/Lay/Default/External/Dw/LayDrawEnvWindManipulator.h"

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Context/WindPowerSetBuilder.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dw::DrawEnv {

namespace R = Engine::Dw::Renderer;
namespace A = Engine::Dw::Animation;

namespace {
constexpr std::uint32_t kWindAnimationType = Engine::Dw::SceneGraph::Resource::MakeTypeCode("btm");

class ResourceWindAnimation final : public IWindAnimation {
 public:
  explicit ResourceWindAnimation(A::AnimationResourceNode* node) : node_(node) {}
  std::vector<R::WindPowerSet*> BuildPowerSets() const override {
    node_->EnsureBuilt();
    const A::MotionCurveContainer* container = node_->GetContainer();
    return container != nullptr ? R::WindPowerSetBuilder::CreateAll(*container)
                                : std::vector<R::WindPowerSet*>{};
  }

 private:
  Engine::Dw::SceneGraph::Held<A::AnimationResourceNode> node_;
};

void DeleteSets(std::vector<R::WindPowerSet*>& sets) {
  for (R::WindPowerSet* set : sets) delete set;
  sets.clear();
}
}  // namespace

std::unique_ptr<IWindAnimation> MakeResourceWindAnimation(const void* data, std::uint32_t size) {
  if (data == nullptr || size == 0) return nullptr;
  auto* node = new A::AnimationResourceNode("", kWindAnimationType, data, size);
  return std::make_unique<ResourceWindAnimation>(node);
}

LayDrawEnvWindManipulator::LayDrawEnvWindManipulator(WindAnimationFactory factory) : factory_(factory) {}

LayDrawEnvWindManipulator::~LayDrawEnvWindManipulator() = default;

bool LayDrawEnvWindManipulator::SetSlotAnimation(std::uint32_t slot, const void* data, std::uint32_t size) {
  if (slot >= kSlots) return false;
  slots_[slot] = factory_ != nullptr ? factory_(data, size) : nullptr;
  return slots_[slot] != nullptr;
}

bool LayDrawEnvWindManipulator::SetCommonAnimation(const void* data, std::uint32_t size) {
  common_ = factory_ != nullptr ? factory_(data, size) : nullptr;
  return common_ != nullptr;
}

bool LayDrawEnvWindManipulator::SetSlotOverride(std::uint32_t slot, const IWindAnimation* animation) {
  if (slot >= kSlots) return false;
  slots_[slot].reset();
  overrides_[slot] = animation;
  return animation != nullptr;
}

bool LayDrawEnvWindManipulator::SetAnimation(std::uint32_t index, Parvel::Layout::ResourceNode* node) {
  auto* animation = dynamic_cast<A::AnimationResourceNode*>(node);
  if (index >= kSlots || animation == nullptr) return false;
  // The slot holds its own reference on the node; its power sets are built
  // from the node's curves each time the wind is applied.
  slots_[index] = std::make_unique<ResourceWindAnimation>(animation);
  overrides_[index] = nullptr;
  return true;
}

const IWindAnimation* LayDrawEnvWindManipulator::SlotAnimation(std::uint32_t slot) const {
  return overrides_[slot] != nullptr ? overrides_[slot] : slots_[slot].get();
}

void LayDrawEnvWindManipulator::Apply(Parvel::Layout::Kinds::IKindDrawEnvObject* object,
                                      const Math::Vector& windVector) {
  Apply(dynamic_cast<Parvel::LayoutDrawEnvObject*>(object), windVector);
}

void LayDrawEnvWindManipulator::Apply(Parvel::LayoutDrawEnvObject* object, const Math::Vector& direction) {
  R::DrawEnv* env = object != nullptr ? object->GetDrawEnv() : nullptr;
  if (env == nullptr) return;
  R::WindParameter* wind = env->GetWindParameter();
  if (wind->GetPowerSetCount() == 0) {
    std::uint32_t used = 0;
    for (std::uint32_t s = 0; s < kSlots; ++s) used += SlotAnimation(s) != nullptr ? 1 : 0;
    wind->ResizePowerSets(used);
  }
  std::uint32_t applied = 0;
  for (std::uint32_t s = 0; s < kSlots && applied < wind->GetPowerSetCount(); ++s) {
    const IWindAnimation* animation = SlotAnimation(s);
    if (animation == nullptr) continue;
    std::vector<R::WindPowerSet*> sets = animation->BuildPowerSets();
    if (sets.size() == 1) {
      // The wind holds the set from now on (and deletes the one it replaces when it owns its sets).
      wind->SetPowerSet(applied, sets.front(), true);
      sets.clear();
      if (applied == 0) wind->SetDirection(direction);
      ++applied;
    }
    DeleteSets(sets);
  }
  if (applied != 0 || common_ == nullptr) return;
  std::vector<R::WindPowerSet*> sets = common_->BuildPowerSets();
  for (std::uint32_t j = 0; j < sets.size(); ++j) {
    // The common animation fills the list as far as it reaches.
    if (j >= wind->GetPowerSetCount()) break;
    wind->SetPowerSet(j, sets[j], true);
    sets[j] = nullptr;
    if (j == 0) wind->SetDirection(direction);
  }
  DeleteSets(sets);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw::DrawEnv
