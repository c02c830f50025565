#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/Dw/SceneGraph/ResourceAllocationContext.h"
#include "src/UlkaVfx/Draw/Sprite.h"
#include "src/Util/IToolTransport.h"
#include "src/Util/UlkaVfx/MessageRing.h"
#include "src/Util/UlkaVfx/StandardMatrixUpdater.h"
#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/SceneObject/IEffect.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {
class ITempLeafFactory;
class TempLeaf;
namespace Resource {
class UlkaResourceReference;
class BaseResourceSgnode;
}  // namespace Resource
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Util::UlkaVfx::Communication {

using ResourceId = Engine::Vfx::Vek::ExResource::ResourceId;

// The root record of a play-settings message.
struct PlaySettings {
  static constexpr std::uint32_t kSize = 16;
  static constexpr std::uint8_t kShowAllReceived = 1;
  static constexpr std::uint8_t kCallAfterPlay = 2;
  std::int32_t startFrame = 0;  // negative: no start frame
  std::uint32_t carried[2] = {};
  std::uint8_t flags = 0;
  std::uint8_t spare[3] = {};
};

// One entry of a switch table: an element of a leaf or leaf-instance table
// made usable (flag bit 0) or unusable.
struct SwitchEntry {
  static constexpr std::uint32_t kSize = 12;
  std::uint32_t reserved = 0;
  std::uint32_t elementId = 0;
  std::uint32_t flags = 0;
};
using SwitchTable = std::map<std::uint32_t, SwitchEntry>;

// What else in the scene plays effects that the preview keeps in step
// with: the effects placed by the level layout (only while the receiver's
// none-effect-sync-transfer word is set) and those of running cut clips.
// The scene installs it; without one the preview stops and starts alone.
class IPreviewSceneSync {
 public:
  virtual ~IPreviewSceneSync() = default;
  // The active placed effects stop.
  virtual void StopPlacedEffects() = 0;
  // Every placed effect starts again, active or not.
  virtual void RestartPlacedEffects() = 0;
  virtual void StopClipEffects() = 0;
  virtual void RestartClipEffects() = 0;
};

// Ids ordered by their 16 bytes, first byte most significant.
struct ResourceIdLess {
  bool operator()(const ResourceId& a, const ResourceId& b) const;
};

// The effect-tool link's receiver: one per process. It registers three
// receive functions with a tool transport (a message's header, its payload
// pieces, its end), assembles the messages in a ring of 256, and its pump
// (ProcessReceivedMessages, on the scene thread, once a frame) hands every
// complete message to its handlers. The installed handler, DispatchMessage,
// turns message kinds 1 to 24 into resources under the receiver's own
// resource reference and into a preview of them.
//
// Only the transport's sender ids are believed: the claimed sender of a
// frame is no authentication, so the transport that carries tool frames
// must itself admit only trusted peers (the local stand-in: the same user).
class Qarno2Receiver final : public Engine::Vfx::Common::Object,
                             public Engine::Common::ISceneObject::IEffectListener {
 public:
  // The effects allocator's category of the receiver.
  static constexpr std::int32_t kMemoryCategory = 56;
  using MessageHandler = void (*)(Qarno2Receiver* receiver, std::uint32_t channel, ReceivedMessage* message);
  using AfterPlayCallback = void (*)(Qarno2Receiver* receiver);

  static constexpr std::uint32_t kToolSenderChannel = 10;
  static constexpr std::uint32_t kToolSender = 9999;
  static constexpr std::uint32_t kLocalSenderA = 0x4000;
  static constexpr std::uint32_t kLocalSenderB = 0x4200;
  static constexpr std::int32_t kMaxLeafEffects = 256;
  // Rounds of at most a ring of frames each that one processing takes.
  static constexpr std::int32_t kPumpRounds = 64;
  static constexpr std::int64_t kTicksPerSecond = 300000;
  static constexpr std::int64_t kFramesPerSecond = 60;
  static constexpr std::int32_t kPreviewEffects = 1;
  static constexpr std::int32_t kPreviewModel = 2;
  static constexpr std::uint32_t kRequestEndBit = 1;

  // The receiver, made on the first call in the effects allocator (null,
  // and still unmade, when it has no memory).
  static Qarno2Receiver* GetGlobalInstance();
  static bool IsGlobalInstanceCreated();
  static void DestroyGlobalInstance();
  // The check the effect node factories make on every node: whether the
  // node is being made for the tool link.
  static bool IsProcessingMessages() {
    const Qarno2Receiver* receiver = GetGlobalInstance();
    return receiver != nullptr && receiver->processing_;
  }

  explicit Qarno2Receiver(std::int32_t unused = 0);
  ~Qarno2Receiver() override;
  Qarno2Receiver(const Qarno2Receiver&) = delete;
  Qarno2Receiver& operator=(const Qarno2Receiver&) = delete;

  // The transport (not owned; null: the empty one). Registration happens at
  // the next StartCommunication.
  void SetTransport(IToolTransport* transport);
  IToolTransport& GetTransport() const { return *transport_; }
  bool StartCommunication(std::int32_t unused = 0);

  // The world's effect resources: the receiver's own reference is made over
  // their manager, with their effect wrappers and object maker, and the
  // world's reference searches it first (so a tool's version of a resource
  // is found before the world's). Detach lets every tool resource go; it
  // must run before the world's reference goes.
  bool AttachResources(Engine::UlkaVfx::Vek::Resource::UlkaResourceReference& world);
  void DetachResources();
  bool IsAttachedTo(const Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* world) const {
    return world != nullptr && world_ == world;
  }
  Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* GetResourceReference() const {
    return reference_.get();
  }
  Engine::Dw::SceneGraph::Resource::ResourceAllocationContext* GetCreationOptions() { return &creation_; }

  // The transport's frames.
  static bool IsToolSender(std::uint32_t sender, std::uint32_t channel);
  static bool IsResourceMessageKind(std::uint32_t kind);
  void OnMessageBegin(std::uint32_t sender, std::uint32_t channel, const std::uint8_t* header,
                      std::uint32_t headerSize);
  void OnMessageData(std::uint32_t sender, std::uint32_t channel, const std::uint8_t* data,
                     std::uint32_t length);
  void OnMessageEnd(std::uint32_t sender, std::uint32_t channel);

  // The pump: nothing while the transport is not connected (pending
  // messages wait).
  void ProcessReceivedMessages();
  static void DispatchMessage(Qarno2Receiver* receiver, std::uint32_t channel, ReceivedMessage* message);
  void SetMessageHandler(MessageHandler handler) { handler_ = handler; }
  void SetSecondMessageHandler(MessageHandler handler) { secondHandler_ = handler; }
  void SetAfterPlayCallback(AfterPlayCallback callback) { afterPlay_ = callback; }
  bool IsConnected() const { return connected_; }
  bool WasConnected() const { return wasConnected_; }
  const MessageRing& GetRing() const { return ring_; }

  // Settings.
  void SetPositionOffset(float x, float y, float z);
  void SetPreviewMode(std::int32_t mode) { previewMode_ = mode; }
  std::int32_t GetPreviewMode() const { return previewMode_; }
  static void SetNoneEffectSyncTransfer(std::int32_t value);
  std::int32_t GetNoneEffectSyncTransfer() const { return noneEffectSyncTransfer_; }
  // Takes ownership; the previous factory goes unless it is the same.
  void SetTempLeafFactory(Engine::UlkaVfx::Vek::ITempLeafFactory* factory);
  void SetRepeatMode(std::int32_t mode);
  std::int32_t GetRepeatMode() const { return repeatMode_; }
  // Not owned; null: none.
  void SetSceneSync(IPreviewSceneSync* sync) { sceneSync_ = sync; }
  bool ToggleMatrixUpdater() { return updater_->Toggle(); }
  IMatrixUpdater& GetMatrixUpdater() { return *updater_; }
  const PlaySettings& GetPlaySettings() const { return playSettings_; }

  // Resources held by the receiver's reference.
  Engine::Dw::SceneGraph::Resource::ResourceNode* FindResource(std::uint32_t tag, const ResourceId& id) const;
  bool RemoveResource(std::uint32_t tag, const ResourceId& id);
  bool RemoveResource(const void* image, std::uint32_t size);

  // The preview.
  void StopPreview();
  void PlayPreview(bool mark);
  void ReplayCurrent();
  void ReplayPreview();
  void KillPreviewEffects();
  void ClearCurrentLeaf();
  void ClearCurrentInstance();
  void FlagPreviewEffects();
  // The current model shown as a sprite (the model node owns it; the
  // previous one goes with the new one). Null without a current model or
  // model object.
  Engine::UlkaVfx::Draw::Sprite* ShowModelSprite();
  Engine::UlkaVfx::Draw::Sprite* GetModelSprite() const { return modelSprite_; }
  // The sprite went: when it is the model sprite, the receiver forgets it.
  // Answers the sprite the receiver held before.
  Engine::UlkaVfx::Draw::Sprite* OnSpriteReleased(Engine::UlkaVfx::Draw::Sprite* sprite);
  void AdvanceOrbit(float elapsed);
  // Removes from `ids` every element id whose switch entry is on; the new
  // count.
  static std::int32_t FilterElementIds(const SwitchTable& table, std::uint32_t* ids, std::int32_t count);
  // The start time of a start frame in engine ticks (frames are 1/60 s),
  // computed in 64 bits; none for a negative frame.
  static std::optional<std::int64_t> StartTicksOf(std::int32_t startFrame);

  const std::vector<Engine::Common::ISceneObject::IEffect*>& GetPreviewEffects() const { return preview_; }
  std::size_t GetFinishedCount() const { return finished_.size(); }
  const std::vector<ResourceId>& GetReceivedEffects() const { return receivedEffects_; }
  const std::vector<ResourceId>& GetLeafList() const { return leafList_; }
  const std::vector<ResourceId>& GetInstanceList() const { return instanceList_; }
  const std::vector<ResourceId>& GetTextureList() const { return textureList_; }
  const std::vector<ResourceId>& GetSubModelList() const { return subModelList_; }
  const ResourceId& GetCurrentEffectId() const { return currentEffect_; }
  const ResourceId& GetCurrentLeafId() const { return currentLeaf_; }
  const ResourceId& GetCurrentInstanceId() const { return currentInstance_; }
  const ResourceId& GetCurrentModelId() const { return currentModel_; }
  const std::map<ResourceId, SwitchTable, ResourceIdLess>& GetSwitchTables() const { return switchTables_; }
  // Buffers kept for received resources of a tag.
  std::size_t GetBufferCount(std::uint32_t tag) const;
  // Element operations applied by switch tables, in order (element id,
  // usable), for the tests' eyes.
  std::uint32_t GetAppliedSwitchCount() const { return appliedSwitches_; }

  // IEffectListener: a preview effect's end and release.
  void OnEffectStarted(Engine::Common::ISceneObject::IEffect*) override {}
  void OnEffectEnded(Engine::Common::ISceneObject::IEffect* effect) override;
  void OnEffectReleased(Engine::Common::ISceneObject::IEffect* effect) override;
  // Places one preview effect (the orbit's matrix when on, then the
  // position offset).
  void PlacePreviewEffect(Engine::Common::ISceneObject::IEffect* effect);

 private:
  using BufferTable = std::map<ResourceId, MessageBuffer, ResourceIdLess>;

  bool ReceiveEffect(MessageBuffer buffer, std::uint32_t size);
  bool ReceiveModel(MessageBuffer buffer, std::uint32_t size, bool makeCurrent);
  bool ReceiveSubModel(MessageBuffer buffer, std::uint32_t size);
  bool ReceiveTexture(MessageBuffer buffer, std::uint32_t size);
  // The texture node of the image's id after it took the image's bytes,
  // its models rebound to the new version; null when none exists.
  Engine::UlkaVfx::Vek::Resource::BaseResourceSgnode* ReplaceTexture(const std::uint8_t* data,
                                                                     std::uint32_t size, bool& replaced);
  bool ReceiveLeafOrInstance(MessageBuffer buffer, std::uint32_t size, bool instance, bool makeCurrent);
  bool ReceiveSwitchTable(const MessageBuffer& buffer, std::uint32_t size);
  void ReceivePlaySettings(const MessageBuffer& buffer, std::uint32_t size);
  void ApplySwitchTables();
  bool ApplySwitchTable(const ResourceId& id, const SwitchTable& table);
  // The node of the image's (tag, id), null when none exists; `replaced`
  // tells whether it took the image's bytes.
  Engine::UlkaVfx::Vek::Resource::BaseResourceSgnode* FindExistingResource(
      const Engine::Vfx::Vek::ExResource::ResourceImage& image, const std::uint8_t* data, std::uint32_t size,
      bool& replaced);
  // The node for a received image: the existing one with the new bytes, or
  // a new one; null when neither (an existing node that refused the bytes
  // is not duplicated). `created` tells which.
  Engine::UlkaVfx::Vek::Resource::BaseResourceSgnode* FindOrCreate(
      const Engine::Vfx::Vek::ExResource::ResourceImage& image, const std::uint8_t* data, std::uint32_t size,
      bool& created);
  Engine::UlkaVfx::Vek::Resource::BaseResourceSgnode* CreateResourceNode(
      const Engine::Vfx::Vek::ExResource::ResourceImage& image, const std::uint8_t* data, std::uint32_t size);
  // Keeps the buffer of a received resource; the buffer of the version it
  // replaced goes.
  void KeepBuffer(std::uint32_t tag, const ResourceId& id, MessageBuffer buffer);
  BufferTable* TableOf(std::uint32_t tag);
  Engine::Common::ISceneObject::IEffect* CreateEffectInstance(const ResourceId& id);
  std::int32_t CreateAllReceivedEffects(bool mark);
  void SetupPreviewEffect(Engine::Common::ISceneObject::IEffect* effect, bool mark);
  // The effects of a leaf or leaf-instance table node, into the preview.
  std::int32_t CreateTableEffects(std::uint32_t tag, const ResourceId& id, bool mark);
  void ReleaseAllResources();
  // Hands the transport's frames to the hooks, at most as many as the ring
  // has room for; answers whether frames still wait.
  bool PumpTransport();

  static void BeginFrame(void* context, const ToolFrame& frame);
  static void DataFrame(void* context, const ToolFrame& frame);
  static void EndFrame(void* context, const ToolFrame& frame);

  bool teardown_ = false;
  bool connected_ = false;
  bool wasConnected_ = false;
  bool registered_ = false;
  float positionOffset_[3] = {};
  std::int32_t previewMode_ = kPreviewEffects;
  MessageHandler handler_ = nullptr;
  MessageHandler secondHandler_ = nullptr;
  AfterPlayCallback afterPlay_ = nullptr;
  ResourceId currentModel_{};
  std::vector<ResourceId> textureList_, subModelList_, leafList_, instanceList_, receivedEffects_;
  ResourceId currentEffect_{}, currentLeaf_{}, currentInstance_{};
  std::vector<Engine::Common::ISceneObject::IEffect*> preview_;
  std::vector<Engine::Common::ISceneObject::IEffect*> finished_;
  std::map<ResourceId, SwitchTable, ResourceIdLess> switchTables_;
  BufferTable effectBuffers_, textureBuffers_, modelBuffers_, leafBuffers_, instanceBuffers_;
  Engine::Dw::SceneGraph::Resource::ResourceAllocationContext creation_{};
  std::unique_ptr<Engine::UlkaVfx::Vek::Resource::UlkaResourceReference> reference_;
  Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* world_ = nullptr;
  std::unique_ptr<Engine::UlkaVfx::Vek::ITempLeafFactory> tempLeafFactory_;
  // The creator the table effects of the running preview resolve through.
  std::unique_ptr<Engine::UlkaVfx::Vek::TempLeaf> previewLeaf_;
  IPreviewSceneSync* sceneSync_ = nullptr;
  Engine::UlkaVfx::Draw::SpriteContext spriteContext_{};
  Engine::UlkaVfx::Draw::Sprite* modelSprite_ = nullptr;
  std::int32_t repeatMode_ = 0;
  std::int32_t noneEffectSyncTransfer_ = 1;
  bool processing_ = false;
  StandardMatrixUpdater standardUpdater_;
  IMatrixUpdater* updater_ = &standardUpdater_;
  IToolTransport* transport_;
  MessageRing ring_;
  PlaySettings playSettings_{};
  std::uint32_t appliedSwitches_ = 0;
};

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
