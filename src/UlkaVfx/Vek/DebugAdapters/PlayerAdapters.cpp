#include "src/UlkaVfx/Vek/DebugAdapters/PlayerAdapters.h"

#include <algorithm>

#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {
namespace {

// The name the entry nodes carry (the entry keeps the path).
constexpr const char* kEntryNodeName = "veffbin entry";

}  // namespace

// ---- effects ----

PlayerEffectAdapter* PlayerEffectAdapter::Adopt(Vfx::Vek::Effect* effect) {
  return effect != nullptr ? new PlayerEffectAdapter(*effect) : nullptr;
}

PlayerEffectAdapter::PlayerEffectAdapter(Vfx::Vek::Effect& effect) : effect_(effect) {
  effect_.AddListener(this);
}

PlayerEffectAdapter::~PlayerEffectAdapter() = default;

void PlayerEffectAdapter::AddListener(Debug::IPlayerEffectListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void PlayerEffectAdapter::RemoveListener(Debug::IPlayerEffectListener* listener) {
  std::erase(listeners_, listener);
}

template <class Call>
void PlayerEffectAdapter::Tell(Call call) {
  const std::vector<Debug::IPlayerEffectListener*> listeners = listeners_;
  for (Debug::IPlayerEffectListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(listener);
  }
}

void PlayerEffectAdapter::OnEffectStarted(Vfx::Vek::BaseUpdatableEffect* effect) {
  if (effect == &effect_) Tell([this](Debug::IPlayerEffectListener* l) { l->OnEffectStarted(this); });
}

void PlayerEffectAdapter::OnEffectLoopEnd(Vfx::Vek::BaseUpdatableEffect* effect) {
  if (effect == &effect_) Tell([this](Debug::IPlayerEffectListener* l) { l->OnEffectLoopEnd(this); });
}

void PlayerEffectAdapter::OnEffectEnded(Vfx::Vek::BaseUpdatableEffect* effect) {
  if (effect == &effect_) Tell([this](Debug::IPlayerEffectListener* l) { l->OnEffectEnded(this); });
}

void PlayerEffectAdapter::OnEffectReleased(Vfx::Vek::BaseUpdatableEffect* effect) {
  if (effect != &effect_) return;
  Tell([this](Debug::IPlayerEffectListener* l) { l->OnEffectReleased(this); });
  effect_.RemoveListener(this);
  delete this;
}

Debug::IPlayerEffect* PlayableEffectResource::CreateEffect(void* /*resolver*/) {
  Vfx::Vek::Effect* effect = resource_.CreateEffect();
  if (effect != nullptr) effect->BindReservedControls();
  return PlayerEffectAdapter::Adopt(effect);
}

// ---- entry nodes ----

EntryNodeAdapter::EntryNodeAdapter(Resource::BaseResourceSgnode* node) : node_(node) {
  node_->AddRef();
}

EntryNodeAdapter::~EntryNodeAdapter() {
  playable_.reset();
  node_->Release();
}

Debug::IPlayableResource* EntryNodeAdapter::GetResource() {
  auto* effect = dynamic_cast<ExR::ExEffectResource*>(node_->GetExResource());
  if (effect == nullptr || !effect->IsBuilt()) return nullptr;
  if (!playable_) playable_ = std::make_unique<PlayableEffectResource>(*effect);
  return playable_.get();
}

Dw::SceneGraph::Resource::ResourceNode* PlayerResourceReference::FindResource(std::uint32_t tag,
                                                                              const ExR::ResourceId& id) {
  if (player_ != nullptr) {
    if (auto* entry = dynamic_cast<EntryNodeAdapter*>(player_->FindResource(&tag, &id))) return entry->node();
  }
  return UlkaResourceReference::FindResource(tag, id);
}

Debug::IEntryNode* EntryNodeFactory::MakeNode(std::uint8_t kindIndex, const std::vector<char>& image) {
  const void* data = image.data();
  const auto size = static_cast<std::uint32_t>(image.size());
  Resource::BaseResourceSgnode* node = nullptr;
  switch (kindIndex) {
    case kEffectKind:
      node = new (kCategory) Resource::EffectResourceSgnode(kEntryNodeName, data, size, &reference_);
      break;
    case kModelKind:
      node = new (kCategory) Resource::ModelResourceSgnode(kEntryNodeName, data, size, &reference_);
      break;
    case kTextureKind:
      node = new (kCategory) Resource::TextureResourceSgnode(kEntryNodeName, data, size, &reference_);
      break;
    default:
      return nullptr;
  }
  return node != nullptr ? new EntryNodeAdapter(node) : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
