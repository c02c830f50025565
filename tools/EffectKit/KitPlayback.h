#pragma once

// The kit's files read back through the effects engine's own readers: each
// file made into its external resource (model, texture, effect, leaf table)
// over one context with the engine's control modules, references resolved
// among the loaded files, and effects made from an effect file or from a
// leaf table's item and played frame by frame with their live unit counts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::Vek {
class Manager;
class Context;
class Effect;
namespace ExResource {
class ExBaseResource;
class ExResourceManager;
}  // namespace ExResource
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace Corvane::Tools::EffectKit {

class KitPlayback {
 public:
  KitPlayback();
  ~KitPlayback();
  KitPlayback(const KitPlayback&) = delete;
  KitPlayback& operator=(const KitPlayback&) = delete;

  // Makes the kit file `fileId` (a row of KitRows) into its resource and
  // builds it. Files are best loaded in the order resources are named
  // (textures, models, effects, leaf tables); a resource built before what it
  // names is built again when that arrives. Empty, or why it was refused.
  std::string Load(std::uint32_t fileId, const std::uint8_t* bytes, std::size_t size);

  // Empty when the loaded file is built and everything it names is loaded
  // and built (a model or texture not standing in as the placeholder), else
  // the first problem.
  std::string CheckBuilt(std::uint32_t fileId) const;
  // The texture image of a loaded texture file (empty when none).
  std::vector<std::uint8_t> TextureImage(std::uint32_t fileId) const;

  struct Trace {
    std::string error;                 // why no effect was made
    std::vector<std::uint32_t> units;  // live units after each frame
    // Live particles of the effect's emitters after each frame, and the
    // lowest height any of them stood at.
    std::vector<std::uint32_t> particles;
    float lowestParticle = 0.0f;
    // Units that had more than one particle at once.
    std::uint32_t crowdedUnits = 0;
    bool ended = false;  // the effect ended by itself within the frames
  };
  // Plays the effect of an effect file, or of item LeafItemId(item) of a
  // leaf table, for at most `frames` 60-Hz frames (until it ends; with
  // `untilEmpty`, also once its units, having risen, are all gone); the
  // effect is killed afterwards.
  Trace PlayEffectFile(std::uint32_t fileId, int frames, bool untilEmpty = false);
  Trace PlayLeafItem(std::uint32_t leafFile, std::uint32_t item, int frames);

 private:
  struct Provider;
  struct Loaded;
  Trace Play(YORB::Ulka::Engine::Vfx::Vek::Effect* effect, int frames, bool untilEmpty,
             const std::string& what);
  void Frame();
  const Loaded* Find(std::uint32_t fileId) const;

  std::unique_ptr<YORB::Ulka::Engine::Vfx::Vek::Manager> manager_;
  YORB::Ulka::Engine::Vfx::Vek::Context* context_ = nullptr;
  std::unique_ptr<YORB::Ulka::Engine::Vfx::Vek::ExResource::ExResourceManager> resources_;
  std::unique_ptr<Provider> provider_;
  std::vector<std::unique_ptr<Loaded>> loaded_;
};

}  // namespace Corvane::Tools::EffectKit
