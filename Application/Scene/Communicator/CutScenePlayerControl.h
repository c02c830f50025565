#pragma once

// The application's control of the cut the editing tool works on. It is at
// once the cut manager actor's kind of play control (so the tool's cut can
// stand in for the cut the actor plays: the actor's play requests reach it)
// and the link's control (so the tool's commands reach it). Proxy actors are
// made by the cut manager actor, screen-environment changes go to the cut
// camera's controller and the tool's scene lights follow the light edit
// target.
//
// Both faces have a play of their own: the actor's play runs the tool's cut,
// the tool's play asks the actor to play the tool's cut. Each face renames
// its play so that the two never meet in this class.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Cut/Control/ICutScenePlayerControl.h"
#include "src/Util/Cut/CutScenePlayerControl.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightEnv;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer
namespace Application::Scene::Cut::CutScenePlayer {
class CutManagerActorSchedulerListener;
}
namespace Application::Scene::Actor {
class CutManagerActor;
}
namespace Application::Scene::Interfaces {
class IScreenEnvOverrides;
}
namespace Application::Scene::Vfx {
class VfxTalmereParameter;
}

namespace Application::Scene::Communicator::CutToolCommunicator {

class ToolControlScene;
using LinkControl = YORB::Ulka::Util::Cut::CutToolCommunicator::CutScenePlayerControl;

// The cut manager actor's face, its play renamed.
class CutManagerPlayFace : public ::Application::Scene::Cut::CutScenePlayer::ICutScenePlayerControl {
 public:
  bool Play() final { return PlayForCutManager(); }

 protected:
  virtual bool PlayForCutManager() = 0;
};

// The link's face, its play renamed.
class ToolPlayFace : public LinkControl {
 public:
  bool Play() final { return PlayTool(); }

 protected:
  virtual bool PlayTool() = 0;
};

class CutScenePlayerControl : public CutManagerPlayFace, public ToolPlayFace {
 public:
  using CutDataResourceNode = YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode;
  using IReferenceResource = YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource;
  using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;

  // The light edit target: all characters and backgrounds, all characters,
  // all backgrounds.
  static constexpr std::int32_t kLightAll = 0;
  static constexpr std::int32_t kLightCharacters = 1;
  static constexpr std::int32_t kLightBackgrounds = 2;
  // The group of the light environment the tool's lights go to.
  static constexpr int kToolLightGroup = 1;
  // The cut name under which the cut manager actor plays the tool's cut.
  static constexpr const char* kToolCutName = "-1";

  CutScenePlayerControl();
  ~CutScenePlayerControl() override;
  CutScenePlayerControl(const CutScenePlayerControl&) = delete;
  CutScenePlayerControl& operator=(const CutScenePlayerControl&) = delete;

  // Where the control finds the cut manager actor, the screen-environment
  // overrides and the light environment (not owned). Without one it asks
  // the world it was given when that is the program's world. Each answer is
  // kept once found.
  void SetScene(ToolControlScene* scene) { scene_ = scene; }

  // The cut manager actor's face.
  bool SetScheduleData(CutDataResourceNode* data, IReferenceResource* reference) override;
  // While the tool's cut plays or is paused it is only stopped (false);
  // otherwise the tool's lights go and the cut is released.
  bool Stop() override;
  bool Pause() override;
  std::int32_t GetNumberRegister(std::int32_t index) const override;
  void SetNumberRegister(std::int32_t index, std::int32_t value) override;
  const char* GetStringRegister(std::int32_t index) const override;
  void SetStringRegister(std::int32_t index, const char* text) override;
  std::int32_t IsForeign() const override { return 1; }
  std::int32_t GetState() const override;

  // The link's face.
  bool SetParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block, std::size_t size) override;
  bool LoadAndStart(const std::string& path, const std::uint16_t* indices, std::size_t count,
                    PreviewParameter* preview, std::uint8_t optionByte, std::uint8_t syncMode) override;
  bool BindDefaultProxy(const YORB::Ulka::Engine::Cut::Scheduler::IProxyActor& proxy,
                        const std::uint8_t (&resourceId)[16], std::uint32_t typeCode) override;
  void AttachCut(CutSceneObject* handle) override;
  void ReleaseCut() override;

  // The cut manager actor plays through this control from now on (it
  // switches only while it has no cut of its own).
  void TakeOverCutManager();
  // The editor camera goes and the actor ends the take-over (it stops
  // through the control in use).
  void ReleaseCutManager();
  // The tool's light set leaves the light environment and is deleted.
  void ReleaseLights();
  // Rebuilds the effect parameter from the scene (the player character as
  // the caster, the known characters of the effect target table as the
  // targets) and hands it to the attached cut, whose clips read it while
  // the control keeps it (it is taken from the cut again before the cut or
  // the control goes).
  void ApplyEffectTargets();
  const ::Application::Scene::Vfx::VfxTalmereParameter& GetEffectParameter() const {
    return *effectParameter_;
  }

  // The light edit target that a scene-light block follows (initially all characters).
  void SetLightEditTarget(std::int32_t target) { lightEditTarget_ = target; }
  std::int32_t GetLightEditTarget() const { return lightEditTarget_; }
  const std::string& GetSchedulePath() const { return schedulePath_; }
  const LightSet* GetLights() const { return lights_; }
  std::int32_t GetLightMode() const { return lightMode_; }
  bool HasCutManagerListener() const { return cutListener_ != nullptr; }

 protected:
  bool PlayForCutManager() override;
  bool PlayTool() override;

 private:
  Actor::CutManagerActor* CutManager();
  Interfaces::IScreenEnvOverrides* ScreenEnv();
  YORB::Ulka::Engine::Dw::Renderer::LightEnv* Lights();
  ToolControlScene* Scene();
  void ForwardScreenGroup(std::uint32_t kind);
  bool ApplySceneLights(const std::uint8_t* block, std::size_t size);
  // The attached cut stops reading the effect parameter.
  void WithdrawEffectParameter();

  ToolControlScene* scene_ = nullptr;
  std::unique_ptr<ToolControlScene> worldScene_;
  Actor::CutManagerActor* cutManager_ = nullptr;
  Interfaces::IScreenEnvOverrides* screenEnv_ = nullptr;
  YORB::Ulka::Engine::Dw::Renderer::LightEnv* lightEnv_ = nullptr;
  std::unique_ptr<::Application::Scene::Cut::CutScenePlayer::CutManagerActorSchedulerListener> cutListener_;
  std::unique_ptr<::Application::Scene::Vfx::VfxTalmereParameter> effectParameter_;
  std::string schedulePath_;
  LightSet* lights_ = nullptr;
  std::int32_t lightMode_ = kLightCharacters;
  std::int32_t lightEditTarget_ = kLightCharacters;
};

}  // namespace Application::Scene::Communicator::CutToolCommunicator
