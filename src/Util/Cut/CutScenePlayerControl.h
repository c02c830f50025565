#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}
namespace YORB::Ulka::Engine::Fw::Framework {
class ApplicationConfiguration;
}
namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
struct PostEffectParameter;
}
namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}
namespace YORB::Ulka::Engine::Dw::Renderer {
class LightEnv;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer
namespace YORB::Ulka::Engine::Math {
struct Matrix;
}
namespace YORB::Ulka::Engine::Cut::Scheduler {
class IProxyActor;
class PreviewParameter;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler
namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
class CutSceneObject;
}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer

namespace YORB::Ulka::Util::Common {
class ITargetCommunicator;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class BlockInstanceHistory;
class SwitchResourceContainer;
class SyncToolSchedulerListener;

// A named byte buffer: a schedule file read whole.
struct ReadingBuffer {
  std::string name;
  std::string bytes;
};

// The engine side of the one cut the tool works on: loads the schedule the
// tool names, plays, pauses, stops and seeks it, holds the data the tool
// sends (switch resources) and takes its parameter blocks. Every operation
// is virtual and called through the object, so the application's variant
// answers where it overrides, also inside these operations.
class CutScenePlayerControl : public LinkObject {
 public:
  using IWorld = Engine::Fw::SceneObject::IWorld;
  using CutScenePlayer = Engine::Cut::CutScenePlayer::CutScenePlayer;
  using CutSceneObject = Engine::Cut::CutScenePlayer::CutSceneObject;
  using PreviewParameter = Engine::Cut::Scheduler::PreviewParameter;
  using ResourceNode = Engine::Dw::SceneGraph::Resource::ResourceNode;
  // Receives the blocks of kinds the control does not handle.
  using ParameterHook = void (*)(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                 std::size_t size);
  using PostEffectParameter = Engine::Fw::Framework::Graphics::PostEffectParameter;
  // Applies a screen-environment set under a group mask instead of the framework.
  using ApplyHook = void (*)(std::intptr_t zero, const PostEffectParameter* set, std::uint32_t mask,
                             std::intptr_t unused);

  // Handle states.
  static constexpr std::int32_t kStatePlaying = 2;
  static constexpr std::int32_t kStatePaused = 3;
  static constexpr std::int32_t kStateStopped = 4;
  static constexpr std::int64_t kTicksPerSecond = 300000;
  static constexpr float kDefaultFrameRate = 29.97003f;
  static constexpr const char* kEditorCameraName = "CutEditorCamera";
  static constexpr const char* kScheduleBufferName = "MAIN SCHEDULE";
  // The largest schedule file read.
  static constexpr std::uintmax_t kMaxScheduleSize = 64u << 20;

  // The parameter-block kinds the control handles.
  static constexpr std::uint32_t kCharacterColourKind = 17;
  static constexpr std::uint32_t kShadowKind = 18;
  static constexpr std::uint32_t kShadowDirectionKind = 19;
  static constexpr std::uint32_t kGroupBKind = 20;
  static constexpr std::uint32_t kGroupCKind = 21;
  static constexpr std::uint32_t kSceneLightsKind = 37;
  static constexpr std::size_t kLightRecordSize = 72;

  CutScenePlayerControl();
  ~CutScenePlayerControl() override;
  CutScenePlayerControl(const CutScenePlayerControl&) = delete;
  CutScenePlayerControl& operator=(const CutScenePlayerControl&) = delete;

  virtual bool Play();
  virtual bool Stop();
  virtual bool Pause();
  virtual bool SeekAndKeepState(std::int32_t frame, std::int32_t state);
  virtual bool Seek(std::int32_t frame);
  // Applies one parameter block. A block shorter than its kind needs is
  // refused (false) and nothing is read of it; kinds the control does not
  // handle go to the parameter hook when one is set.
  virtual bool SetParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block, std::size_t size);
  virtual BlockInstanceHistory* GetBlockInstanceHistory() { return history_; }
  virtual SyncToolSchedulerListener* GetSchedulerListener() { return listener_; }
  virtual SwitchResourceContainer* GetSwitchResourceContainer() { return switchResources_; }
  // Takes the indices' copy and the preview parameter (deleted when the
  // load fails). `path` is resolved inside the data root.
  virtual bool LoadAndStart(const std::string& path, const std::uint16_t* indices, std::size_t count,
                            PreviewParameter* preview, std::uint8_t optionByte, std::uint8_t syncMode);
  virtual bool CreateCut(ReadingBuffer* buffer);
  virtual ResourceNode* GetCutResource() { return cutResource_; }
  virtual void ReleaseCutResource();
  virtual void SetPreviewParameter(PreviewParameter* preview, std::uint8_t optionByte, std::uint8_t syncMode);
  // Binds a substitute model (a resource by 16-byte id and type code) to a
  // proxy actor of the cut the game does not answer for.
  virtual bool BindDefaultProxy(const Engine::Cut::Scheduler::IProxyActor& proxy,
                                const std::uint8_t (&resourceId)[16], std::uint32_t typeCode);
  virtual PreviewParameter* GetPreviewParameter();
  virtual void SetSyncTarget(std::int32_t ticks);
  virtual std::int32_t GetSyncTarget();
  virtual void ApplyRequestedState();
  virtual void AttachCut(CutSceneObject* handle);
  virtual void ReleaseCut();
  // The per-frame step of the link's update: notes which cut and block
  // play; the tool's scene lights go when either changes or no cut plays.
  virtual void FollowCurrentCut();
  // The tool's scene lights leave the world's light group 1 and are
  // deleted; each added-light counter above 0 goes down by one.
  void ReleaseToolLights();
  const Engine::Dw::Renderer::LightSet* GetToolLights() const { return toolLights_; }

  // Wiring (the link's factory does it).
  void SetWorld(IWorld* world) { world_ = world; }
  IWorld* GetWorld() const { return world_; }
  void SetPlayer(CutScenePlayer* player) { player_ = player; }
  CutScenePlayer* GetPlayer() const { return player_; }
  // Each takes what it is given; the previous one is deleted.
  void SetSwitchResourceContainer(SwitchResourceContainer* container);
  void SetSchedulerListener(SyncToolSchedulerListener* listener);
  void SetBlockInstanceHistory(BlockInstanceHistory* history);
  // The link's node the tool's cuts hang under (a reference is taken, the
  // previous one released; may be null).
  void SetAuthoringNode(ResourceNode* node);
  ResourceNode* GetAuthoringNode() const { return authoringNode_; }
  void SetParameterHook(ParameterHook hook) { parameterHook_ = hook; }
  void SetApplyHook(ApplyHook hook) { applyHook_ = hook; }
  // The folder schedule paths are resolved in (the working folder when empty).
  void SetDataRoot(const std::string& root) { dataRoot_ = root; }
  const std::string& GetDataRoot() const { return dataRoot_; }
  // The tool's view of the resources (not owned; may be null).
  void SetTarget(Common::ITargetCommunicator* target) { target_ = target; }

  CutSceneObject* GetCut() const { return cut_; }
  std::uint8_t GetSyncMode() const { return syncMode_; }
  std::uint8_t GetOptionByte() const { return optionByte_; }
  std::int32_t GetRequestedState() const { return requestedState_; }
  const std::string& GetFollowedResourceName() const { return followedResource_; }
  const std::string& GetFollowedBlockName() const { return followedBlock_; }

  // ticks = frame × 300000 ÷ frame rate, truncated toward zero.
  static std::int64_t FrameToTicks(std::int32_t frame, float frameRate);
  // The size a block of a handled kind needs (0 for kinds not handled); a
  // scene-light block needs its count's records.
  static std::size_t RequiredBlockSize(std::uint32_t kind, const std::uint8_t* block, std::size_t size);
  // The file a tool-sent path names inside a root: empty when the path is
  // absolute, climbs with "..", or leads out of the root.
  static std::string ResolveDataPath(const std::string& root, const std::string& path);
  // A scene-light block (a count, then its 72-byte records) as a new set of
  // new lights: positions taken through `root`, directions through its
  // rotation, angles from degrees to radians. The caller owns the set and
  // its lights (ReleaseLightSet). Null when the block is shorter than its
  // count needs.
  static Engine::Dw::Renderer::LightSet* BuildToolLightSet(const std::uint8_t* block, std::size_t size,
                                                           const Engine::Math::Matrix& root);
  // Deletes every light of the set and the set.
  static void ReleaseLightSet(Engine::Dw::Renderer::LightSet* set);
  // The root matrix of the player's first active cut; identity without one.
  Engine::Math::Matrix ActiveCutRootMatrix() const;

 protected:
  // The effect of a handled kind on the scene, with the block's size checked.
  virtual void ApplyParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block, std::size_t size);
  Engine::Fw::Framework::ApplicationConfiguration* Configuration() const;
  // The light environment of the world's draw environment; null without one.
  Engine::Dw::Renderer::LightEnv* WorldLightEnv() const;
  // The cut's current screen-environment set (the post-effect listener of
  // the player's default listener set); null when there is none.
  const PostEffectParameter* CurrentScreenSet() const;
  float FrameRate() const;
  void DestroyEditorCamera();

 private:
  // Kind 17: the colour factors of every character's meshes.
  static void ApplyCharacterColours(IWorld* world, const std::uint8_t* block);
  // Kinds 18 to 21: the cut's current screen-environment set, one group changed.
  void ApplyScreenGroup(std::uint32_t kind, const std::uint8_t* block);
  // Kind 37: the tool's lights replace the scene's group-1 lights.
  void ApplySceneLights(const std::uint8_t* block, std::size_t size);

  ParameterHook parameterHook_ = nullptr;
  ApplyHook applyHook_ = nullptr;
  IWorld* world_ = nullptr;
  CutScenePlayer* player_ = nullptr;
  SyncToolSchedulerListener* listener_ = nullptr;
  BlockInstanceHistory* history_ = nullptr;
  SwitchResourceContainer* switchResources_ = nullptr;
  CutSceneObject* cut_ = nullptr;
  ResourceNode* cutResource_ = nullptr;    // one reference held
  ResourceNode* authoringNode_ = nullptr;  // one reference held
  Engine::Dw::Renderer::LightSet* toolLights_ = nullptr;
  std::uint8_t optionByte_ = 0;
  std::uint8_t syncMode_ = 0;
  std::int32_t requestedState_ = kStatePaused;
  std::string followedResource_;
  std::string followedBlock_;
  std::string dataRoot_;
  Common::ITargetCommunicator* target_ = nullptr;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
