#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class SwitchResourceContainer;

// The engine side of the one cut the tool works on: for now the holder of
// the data the tool sends (switch resources) and the entry of its parameter
// blocks. Every operation is virtual, so the application's variant answers
// where it overrides.
class CutScenePlayerControl : public LinkObject {
 public:
  using IWorld = Engine::Fw::SceneObject::IWorld;
  // Receives the blocks of kinds the control does not handle.
  using ParameterHook = void (*)(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                 std::size_t size);

  // The parameter-block kinds the control handles.
  static constexpr std::uint32_t kCharacterColourKind = 17;
  static constexpr std::uint32_t kShadowKind = 18;
  static constexpr std::uint32_t kShadowDirectionKind = 19;
  static constexpr std::uint32_t kGroupBKind = 20;
  static constexpr std::uint32_t kGroupCKind = 21;
  static constexpr std::uint32_t kSceneLightsKind = 37;
  static constexpr std::size_t kLightRecordSize = 72;

  CutScenePlayerControl() = default;
  ~CutScenePlayerControl() override;
  CutScenePlayerControl(const CutScenePlayerControl&) = delete;
  CutScenePlayerControl& operator=(const CutScenePlayerControl&) = delete;

  // Applies one parameter block. A block shorter than its kind needs is
  // refused (false) and nothing is read of it; kinds the control does not
  // handle go to the parameter hook when one is set.
  virtual bool SetParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block, std::size_t size);
  virtual SwitchResourceContainer* GetSwitchResourceContainer() { return switchResources_; }
  // The per-frame step of the link's update.
  virtual void FollowCurrentCut() {}

  void SetWorld(IWorld* world) { world_ = world; }
  IWorld* GetWorld() const { return world_; }
  // Takes the container; the previous one is deleted.
  void SetSwitchResourceContainer(SwitchResourceContainer* container);
  void SetParameterHook(ParameterHook hook) { parameterHook_ = hook; }

  // The size a block of a handled kind needs (0 for kinds not handled); a
  // scene-light block needs its count's records.
  static std::size_t RequiredBlockSize(std::uint32_t kind, const std::uint8_t* block, std::size_t size);

 protected:
  // The effect of a handled kind on the scene, with the block's size checked.
  virtual void ApplyParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block, std::size_t size);

 private:
  ParameterHook parameterHook_ = nullptr;
  IWorld* world_ = nullptr;
  SwitchResourceContainer* switchResources_ = nullptr;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
