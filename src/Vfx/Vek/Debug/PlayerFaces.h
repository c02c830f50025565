#pragma once

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

class IPlayerEffect;

// What the debug player hears of the effect it plays.
class IPlayerEffectListener {
 public:
  virtual ~IPlayerEffectListener() = default;
  virtual void OnEffectStarted(IPlayerEffect* effect) = 0;
  virtual void OnEffectLoopEnd(IPlayerEffect* effect) = 0;
  virtual void OnEffectEnded(IPlayerEffect* effect) = 0;
  virtual void OnEffectReleased(IPlayerEffect* effect) = 0;
};

// The effect operations the debug player uses.
class IPlayerEffect {
 public:
  virtual ~IPlayerEffect() = default;
  virtual void AddListener(IPlayerEffectListener* listener) = 0;
  virtual void RemoveListener(IPlayerEffectListener* listener) = 0;
  virtual void Hook44(std::int32_t value) = 0;
  virtual void RequestEnd(std::int32_t value) = 0;
  virtual void Play() = 0;
  virtual void Kill(bool immediately) = 0;
};

// An external resource that can make an effect (the effect of a package).
class IPlayableResource {
 public:
  virtual ~IPlayableResource() = default;
  // Null when no effect can be made.
  virtual IPlayerEffect* CreateEffect(void* resolver) = 0;
};

// The resource node made for a loaded package entry.
class IEntryNode {
 public:
  virtual ~IEntryNode() = default;
  virtual void ProcessNow() = 0;
  // The node's external resource; null when it has none yet.
  virtual IPlayableResource* GetResource() = 0;
};

// Makes the resource node of an entry's file image by kind index (2 effect,
// 3 model, 5 texture); null for another kind or when it cannot be made.
class IEntryNodeFactory {
 public:
  virtual ~IEntryNodeFactory() = default;
  virtual IEntryNode* MakeNode(std::uint8_t kindIndex, const std::vector<char>& image) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
