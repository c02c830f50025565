#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Debug/PlayerFaces.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player {
class VeffbinPlayer;
}
namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {
class ExEffectResource;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

// An effect the debug player plays. Made for each effect an entry's resource
// creates; it hears the effect and hands its notices on, and it goes with the
// effect's release (the context owns the effect).
class PlayerEffectAdapter final : public Vfx::Vek::Debug::IPlayerEffect, public Vfx::Vek::IEffectListener {
 public:
  // Null for no effect.
  static PlayerEffectAdapter* Adopt(Vfx::Vek::Effect* effect);
  PlayerEffectAdapter(const PlayerEffectAdapter&) = delete;
  PlayerEffectAdapter& operator=(const PlayerEffectAdapter&) = delete;

  void AddListener(Vfx::Vek::Debug::IPlayerEffectListener* listener) override;
  void RemoveListener(Vfx::Vek::Debug::IPlayerEffectListener* listener) override;
  // The engine effect has no counterpart of this setting.
  void Hook44(std::int32_t /*value*/) override {}
  void RequestEnd(std::int32_t value) override { effect_.RequestEnd(static_cast<std::uint32_t>(value)); }
  void Play() override { effect_.Play(); }
  void Kill(bool immediately) override { effect_.Kill(immediately); }
  Vfx::Vek::Effect& effect() const { return effect_; }

  // IEffectListener
  void OnEffectReleased(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectStarted(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectLoopEnd(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectEnded(Vfx::Vek::BaseUpdatableEffect* effect) override;

 private:
  explicit PlayerEffectAdapter(Vfx::Vek::Effect& effect);
  ~PlayerEffectAdapter() override;
  template <class Call>
  void Tell(Call call);

  Vfx::Vek::Effect& effect_;
  std::vector<Vfx::Vek::Debug::IPlayerEffectListener*> listeners_;
};

// The effect resource of a loaded entry: makes effects of its own leaf.
class PlayableEffectResource final : public Vfx::Vek::Debug::IPlayableResource {
 public:
  explicit PlayableEffectResource(Vfx::Vek::ExResource::ExEffectResource& resource) : resource_(resource) {}
  Vfx::Vek::Debug::IPlayerEffect* CreateEffect(void* resolver) override;

 private:
  Vfx::Vek::ExResource::ExEffectResource& resource_;
};

// The resource node made for an entry's file image; holds one reference.
class EntryNodeAdapter final : public Vfx::Vek::Debug::IEntryNode {
 public:
  explicit EntryNodeAdapter(Resource::BaseResourceSgnode* node);
  ~EntryNodeAdapter() override;
  EntryNodeAdapter(const EntryNodeAdapter&) = delete;
  EntryNodeAdapter& operator=(const EntryNodeAdapter&) = delete;

  void ProcessNow() override { node_->RequestProcess(); }
  // The effect resource once built; null for models and textures.
  Vfx::Vek::Debug::IPlayableResource* GetResource() override;
  Resource::BaseResourceSgnode* node() const { return node_; }

 private:
  Resource::BaseResourceSgnode* node_;
  std::unique_ptr<PlayableEffectResource> playable_;
};

// The reference through which the player's entry nodes find each other: the
// player's loaded entries first, then whatever the base reference searches.
// It holds nothing itself.
class PlayerResourceReference final : public Resource::UlkaResourceReference {
 public:
  explicit PlayerResourceReference(Vfx::Vek::ExResource::ExResourceManager& manager)
      : UlkaResourceReference(manager, true) {}
  void SetPlayer(const Vfx::Vek::Debug::Player::VeffbinPlayer* player) { player_ = player; }
  Dw::SceneGraph::Resource::ResourceNode* FindResource(std::uint32_t tag,
                                                       const Vfx::Vek::ExResource::ResourceId& id) override;

 private:
  const Vfx::Vek::Debug::Player::VeffbinPlayer* player_ = nullptr;
};

// Makes the effect, model and texture nodes of entries, resolving through
// the player's reference.
class EntryNodeFactory final : public Vfx::Vek::Debug::IEntryNodeFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Vfx.Vek";
  static constexpr std::uint8_t kEffectKind = 2;
  static constexpr std::uint8_t kModelKind = 3;
  static constexpr std::uint8_t kTextureKind = 5;

  explicit EntryNodeFactory(PlayerResourceReference& reference) : reference_(reference) {}
  Vfx::Vek::Debug::IEntryNode* MakeNode(std::uint8_t kindIndex, const std::vector<char>& image) override;

 private:
  PlayerResourceReference& reference_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
