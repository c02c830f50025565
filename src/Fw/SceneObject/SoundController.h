#pragma once

#include <cstdint>
#include <vector>

#include "src/Fw/Base/ISoundController.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// The sound facade as the sound controller uses it (serialised by the
// facade's own lock).
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // The bank handle a sound-bank node holds, 0 for none.
  virtual std::uintptr_t GetBankHandle(ResourceNode* bank) = 0;
  // Creates the sound (volume 1.0), sets its volume with no fade and its
  // position, starts it and returns its id; 0 without a sound driver.
  virtual std::uint32_t PlaySoundAt(std::uintptr_t bankHandle, std::int32_t soundIndex, float volume,
                                    const Math::Vector& position) = 0;
};

// Keeps the sound banks a model's resources bring and plays their sounds at
// a position.
class SoundController : public Common::ISceneObject::ISoundController, public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";

  SoundController(ModelObject* model, ISoundPlayer* player) : model_(model), player_(player) {}
  ~SoundController() override;
  SoundController(const SoundController&) = delete;
  SoundController& operator=(const SoundController&) = delete;

  // Takes a reference on the node; its bank index.
  std::int32_t AddBank(ResourceNode* bank) override;
  void ReleaseBanks() override;
  // 0 (nothing plays) for a bank index the controller does not have.
  std::uint32_t PlaySoundAt(std::int32_t soundIndex, std::int32_t bankIndex, float volume,
                            const Math::Vector& position) override;
  std::uintptr_t GetBankHandle(std::int32_t bankIndex) const override;
  std::int32_t GetBankCount() const override { return static_cast<std::int32_t>(banks_.size()); }
  ModelObject* GetModel() const { return model_; }

 private:
  ModelObject* model_;
  ISoundPlayer* player_;
  std::vector<ResourceNode*> banks_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
