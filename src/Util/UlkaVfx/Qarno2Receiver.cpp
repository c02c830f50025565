#include "src/Util/UlkaVfx/Qarno2Receiver.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/UlkaVfx/Vek/TempLeaf.h"
#include "src/Util/UlkaVfx/InnerListener.h"

namespace YORB::Ulka::Util::UlkaVfx::Communication {

namespace ExR = Engine::Vfx::Vek::ExResource;
namespace UR = Engine::UlkaVfx::Vek::Resource;
namespace Res = Engine::Dw::SceneGraph::Resource;
using Engine::Common::ISceneObject::IEffect;

namespace {

Qarno2Receiver* g_receiver = nullptr;
constexpr const char* kToolNodeName = "vfx tool";

bool IsNullId(const ResourceId& id) {
  return std::all_of(std::begin(id.words), std::end(id.words), [](auto w) { return w == 0; });
}

ResourceId IdOfImage(const ExR::ResourceImage& image, const std::uint8_t* data, std::uint32_t size) {
  (void)image;
  return ExR::GetDataResourceId(data, size);
}

template <class T>
void Remove(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool SameId(const ResourceId& a, const ResourceId& b) {
  return std::memcmp(a.words, b.words, sizeof(a.words)) == 0;
}

void AppendOnce(std::vector<ResourceId>& list, const ResourceId& id) {
  if (std::none_of(list.begin(), list.end(), [&](const ResourceId& x) { return SameId(x, id); }))
    list.push_back(id);
}

}  // namespace

bool ResourceIdLess::operator()(const ResourceId& a, const ResourceId& b) const {
  return std::memcmp(a.words, b.words, sizeof(a.words)) < 0;
}

// ---- singleton --------------------------------------------------------

Qarno2Receiver* Qarno2Receiver::GetGlobalInstance() {
  if (g_receiver == nullptr) g_receiver = new (kMemoryCategory) Qarno2Receiver(0);
  return g_receiver;
}

bool Qarno2Receiver::IsGlobalInstanceCreated() {
  return g_receiver != nullptr;
}

void Qarno2Receiver::DestroyGlobalInstance() {
  delete g_receiver;
  g_receiver = nullptr;
}

Qarno2Receiver::Qarno2Receiver(std::int32_t unused)
    : tempLeafFactory_(std::make_unique<Engine::UlkaVfx::Vek::TempLeafFactory>()),
      transport_(&GetNullToolTransport()) {
  StartCommunication(unused);
}

Qarno2Receiver::~Qarno2Receiver() {
  KillPreviewEffects();
  modelSprite_ = nullptr;
  InnerListener::Get().EndWatch();
  for (const std::uint32_t id : {kToolMessageBegin, kToolMessageData, kToolMessageEnd})
    transport_->RegisterReceiveFunction(id, nullptr, nullptr);
  DetachResources();
  ring_.Reset();
  if (g_receiver == this) g_receiver = nullptr;
}

// ---- transport --------------------------------------------------------

void Qarno2Receiver::SetTransport(IToolTransport* transport) {
  for (const std::uint32_t id : {kToolMessageBegin, kToolMessageData, kToolMessageEnd})
    transport_->RegisterReceiveFunction(id, nullptr, nullptr);
  transport_ = transport != nullptr ? transport : &GetNullToolTransport();
  registered_ = false;
  connected_ = false;
  StartCommunication();
}

bool Qarno2Receiver::StartCommunication(std::int32_t) {
  if (connected_) return true;
  if (!registered_) {
    transport_->RegisterReceiveFunction(kToolMessageBegin, &BeginFrame, this);
    transport_->RegisterReceiveFunction(kToolMessageData, &DataFrame, this);
    transport_->RegisterReceiveFunction(kToolMessageEnd, &EndFrame, this);
    registered_ = true;
  }
  handler_ = &DispatchMessage;
  return false;
}

void Qarno2Receiver::BeginFrame(void* context, const ToolFrame& frame) {
  static_cast<Qarno2Receiver*>(context)->OnMessageBegin(frame.sender, frame.channel, frame.data,
                                                        frame.length);
}
void Qarno2Receiver::DataFrame(void* context, const ToolFrame& frame) {
  static_cast<Qarno2Receiver*>(context)->OnMessageData(frame.sender, frame.channel, frame.data, frame.length);
}
void Qarno2Receiver::EndFrame(void* context, const ToolFrame& frame) {
  static_cast<Qarno2Receiver*>(context)->OnMessageEnd(frame.sender, frame.channel);
}

bool Qarno2Receiver::IsToolSender(std::uint32_t sender, std::uint32_t channel) {
  return (sender == kToolSender && channel == kToolSenderChannel) || sender == kLocalSenderA ||
         sender == kLocalSenderB;
}

bool Qarno2Receiver::IsResourceMessageKind(std::uint32_t kind) {
  return (kind >= 1 && kind <= 5) || (kind >= 10 && kind <= 12) || (kind >= 18 && kind <= 23);
}

void Qarno2Receiver::OnMessageBegin(std::uint32_t sender, std::uint32_t channel, const std::uint8_t* header,
                                    std::uint32_t headerSize) {
  if (!IsToolSender(sender, channel)) return;
  ring_.Begin(channel, header, headerSize);
}

void Qarno2Receiver::OnMessageData(std::uint32_t sender, std::uint32_t channel, const std::uint8_t* data,
                                   std::uint32_t length) {
  if (!IsToolSender(sender, channel)) return;
  ring_.Append(channel, data, length);
}

void Qarno2Receiver::OnMessageEnd(std::uint32_t sender, std::uint32_t channel) {
  if (!IsToolSender(sender, channel)) return;
  // The image is not relocated here: the handlers read it through the
  // checked view of the effect resources, and nodes take copies.
  ring_.End(channel);
}

bool Qarno2Receiver::PumpTransport() {
  // No more frames than the ring has free slots (each message ends with
  // one frame), so a burst of messages between two frames waits in the
  // transport instead of overflowing the ring.
  const auto room = static_cast<std::uint32_t>(MessageRing::kSlotCount - ring_.GetPendingCount());
  return transport_->PumpAtMost(room);
}

void Qarno2Receiver::ProcessReceivedMessages() {
  processing_ = true;
  connected_ = transport_->IsConnected();
  // Pending messages wait while the transport is not connected.
  if (!connected_) {
    processing_ = false;
    return;
  }
  wasConnected_ = true;
  // Rounds of frames, each round's messages handed on before the next is
  // taken; what waits beyond the last round is left for the next frame.
  for (std::int32_t round = 0; round < kPumpRounds; ++round) {
    const bool more = PumpTransport();
    for (std::int32_t i = 0; i < ring_.GetPendingCount(); ++i) {
      ReceivedMessage& slot = ring_.Pending(i);
      slot.handled = false;
      if (handler_ != nullptr) handler_(this, slot.channel, &slot);
      if (secondHandler_ != nullptr) secondHandler_(this, slot.channel, &slot);
      slot.Clear();
    }
    ring_.Retire();
    if (!more) break;
  }
  processing_ = false;
}

void Qarno2Receiver::DispatchMessage(Qarno2Receiver* r, std::uint32_t, ReceivedMessage* m) {
  if (r == nullptr || m == nullptr || !m->buffer) return;
  const std::uint32_t size = m->size;
  auto take = [&]() {
    m->handled = true;
    return std::move(m->buffer);
  };
  switch (m->kind) {
    case 1:
    case 20:
      r->StopPreview();
      r->ReceiveEffect(take(), size);
      r->previewMode_ = kPreviewEffects;
      break;
    case 2:
      r->ReceivePlaySettings(m->buffer, size);
      break;
    case 3:
    case 21:
      r->StopPreview();
      r->ReceiveModel(take(), size, m->kind == 21);
      r->previewMode_ = kPreviewModel;
      break;
    case 4:
      r->StopPreview();
      r->ReceiveSubModel(take(), size);
      break;
    case 5:
      r->StopPreview();
      r->ReceiveTexture(take(), size);
      break;
    case 6:
      r->ReplayCurrent();
      break;
    case 9:
      r->StopPreview();
      break;
    case 10:
    case 19:
      r->StopPreview();
      r->ReceiveLeafOrInstance(take(), size, false, m->kind == 19);
      break;
    case 11:
    case 22:
      r->StopPreview();
      r->ReceiveLeafOrInstance(take(), size, true, m->kind == 22);
      break;
    case 12:
      r->ClearCurrentLeaf();
      break;
    case 13:
      r->FlagPreviewEffects();
      break;
    case 18:
      r->StopPreview();
      r->ReceiveSwitchTable(m->buffer, size);
      m->buffer.reset();
      m->handled = true;
      r->ApplySwitchTables();
      break;
    case 23:
      r->ClearCurrentInstance();
      break;
    case 24:
      r->updater_->Toggle();
      break;
    default:
      break;
  }
}

// ---- settings ------------------------------------------------------------

void Qarno2Receiver::SetPositionOffset(float x, float y, float z) {
  positionOffset_[0] = x;
  positionOffset_[1] = y;
  positionOffset_[2] = z;
}

void Qarno2Receiver::SetNoneEffectSyncTransfer(std::int32_t value) {
  if (Qarno2Receiver* r = GetGlobalInstance()) r->noneEffectSyncTransfer_ = value;
}

void Qarno2Receiver::SetTempLeafFactory(Engine::UlkaVfx::Vek::ITempLeafFactory* factory) {
  if (factory == tempLeafFactory_.get()) return;
  tempLeafFactory_.reset(factory);
}

void Qarno2Receiver::SetRepeatMode(std::int32_t mode) {
  repeatMode_ = mode;
  InnerListener::Get().EndWatch();
  StopPreview();
  ReplayCurrent();
}

// ---- resources -----------------------------------------------------------

bool Qarno2Receiver::AttachResources(UR::UlkaResourceReference& world) {
  if (world_ == &world && reference_ != nullptr) return true;
  DetachResources();
  reference_ = std::make_unique<UR::UlkaResourceReference>(world.GetManager());
  reference_->SetEffectWrapper(world.GetEffectWrapper());
  reference_->SetGroupEffectWrapper(world.GetGroupEffectWrapper());
  reference_->SetObjectMaker(world.GetObjectMaker());
  world.AddChainedReference(reference_.get());
  world_ = &world;
  creation_.effectReference = reference_.get();
  return true;
}

void Qarno2Receiver::DetachResources() {
  StopPreview();
  previewLeaf_.reset();
  ReleaseAllResources();
  if (world_ != nullptr && reference_ != nullptr) world_->RemoveChainedReference(reference_.get());
  world_ = nullptr;
  creation_.effectReference = nullptr;
  reference_.reset();
}

void Qarno2Receiver::ReleaseAllResources() {
  if (reference_ != nullptr) reference_->ClearResources();
  for (BufferTable* table :
       {&effectBuffers_, &textureBuffers_, &modelBuffers_, &leafBuffers_, &instanceBuffers_})
    table->clear();
  switchTables_.clear();
  for (auto* list : {&textureList_, &subModelList_, &leafList_, &instanceList_, &receivedEffects_})
    list->clear();
  currentModel_ = currentEffect_ = currentLeaf_ = currentInstance_ = ResourceId{};
}

Res::ResourceNode* Qarno2Receiver::FindResource(std::uint32_t tag, const ResourceId& id) const {
  if (reference_ == nullptr || IsNullId(id)) return nullptr;
  // Only the receiver's own nodes: the world's are not the tool's to change.
  for (std::int32_t i = 0; i < reference_->GetResourceCount(); ++i) {
    Res::ResourceNode* node = reference_->GetResource(i);
    auto* effectNode = dynamic_cast<UR::BaseResourceSgnode*>(node);
    if (effectNode == nullptr || effectNode->GetKindTag() != tag) continue;
    Res::ResourceUid uid;
    std::memcpy(uid.bytes, id.words, sizeof(uid.bytes));
    if (std::memcmp(node->GetResourceId().bytes, uid.bytes, sizeof(uid.bytes)) == 0) return node;
  }
  return nullptr;
}

bool Qarno2Receiver::RemoveResource(std::uint32_t tag, const ResourceId& id) {
  Res::ResourceNode* node = FindResource(tag, id);
  if (node == nullptr) return false;
  if (BufferTable* table = TableOf(tag)) table->erase(id);
  reference_->RemoveResource(node);
  return true;
}

bool Qarno2Receiver::RemoveResource(const void* image, std::uint32_t size) {
  ExR::ResourceImage view;
  if (ExR::ResourceImage::Open(image, size, view) != ExR::ImageError::None) return false;
  return RemoveResource(view.GetTag(), ExR::GetDataResourceId(image, size));
}

Qarno2Receiver::BufferTable* Qarno2Receiver::TableOf(std::uint32_t tag) {
  switch (tag) {
    case ExR::kTagEffect:
      return &effectBuffers_;
    case ExR::kTagTexture:
      return &textureBuffers_;
    case ExR::kTagModel:
      return &modelBuffers_;
    case ExR::kTagLeaf:
      return &leafBuffers_;
    case ExR::kTagLeafins:
      return &instanceBuffers_;
    default:
      return nullptr;
  }
}

std::size_t Qarno2Receiver::GetBufferCount(std::uint32_t tag) const {
  return const_cast<Qarno2Receiver*>(this)->TableOf(tag) != nullptr
             ? const_cast<Qarno2Receiver*>(this)->TableOf(tag)->size()
             : 0;
}

void Qarno2Receiver::KeepBuffer(std::uint32_t tag, const ResourceId& id, MessageBuffer buffer) {
  if (BufferTable* table = TableOf(tag)) (*table)[id] = std::move(buffer);
}

UR::BaseResourceSgnode* Qarno2Receiver::FindExistingResource(const ExR::ResourceImage& image,
                                                             const std::uint8_t* data, std::uint32_t size,
                                                             bool& replaced) {
  replaced = false;
  auto* node =
      dynamic_cast<UR::BaseResourceSgnode*>(FindResource(image.GetTag(), IdOfImage(image, data, size)));
  if (node != nullptr) replaced = UR::BaseResourceSgnode::ReplaceNodeData(node, data, size);
  return node;
}

UR::BaseResourceSgnode* Qarno2Receiver::CreateResourceNode(const ExR::ResourceImage& image,
                                                           const std::uint8_t* data, std::uint32_t size) {
  if (reference_ == nullptr) return nullptr;
  Res::ResourceManager* registry = Res::ResourceManager::GetInstance();
  Res::IResourceNodeFactory* factory = registry != nullptr ? registry->GetFactory(image.GetTag()) : nullptr;
  if (factory == nullptr) return nullptr;
  Res::ResourceNode* made = nullptr;
  const bool wasProcessing = processing_;
  processing_ = true;  // the factories hand the node to the creation options' reference
  const bool ok = factory->Create(&made, image.GetTag(), kToolNodeName, data, size, &creation_);
  processing_ = wasProcessing;
  auto* node = dynamic_cast<UR::BaseResourceSgnode*>(made);
  if (!ok || node == nullptr) {
    if (made != nullptr && made->GetReferenceCount() == 0) {
      made->AddRef();  // nobody holds it: the one reference lets it go
      made->Release();
    }
    return nullptr;
  }
  // A factory that does not know the options' reference: hold it here.
  if (FindResource(image.GetTag(), IdOfImage(image, data, size)) != node)
    reference_->AddResource(node, reference_->GetResourceCount());
  if (node->HasError()) {
    reference_->RemoveResource(node);
    return nullptr;
  }
  return node;
}

UR::BaseResourceSgnode* Qarno2Receiver::FindOrCreate(const ExR::ResourceImage& image,
                                                     const std::uint8_t* data, std::uint32_t size,
                                                     bool& created) {
  created = false;
  bool replaced = false;
  UR::BaseResourceSgnode* node = image.GetTag() == ExR::kTagTexture
                                     ? ReplaceTexture(data, size, replaced)
                                     : FindExistingResource(image, data, size, replaced);
  if (node != nullptr) return replaced ? node : nullptr;
  node = CreateResourceNode(image, data, size);
  created = node != nullptr;
  return node;
}

namespace {
// The image in the buffer, when it is sound and of the tag.
bool OpenImage(const MessageBuffer& buffer, std::uint32_t size, std::uint32_t tag,
               ExR::ResourceImage& image) {
  return ExR::ResourceImage::Open(buffer.get(), size, image) == ExR::ImageError::None &&
         image.GetTag() == tag;
}
}  // namespace

bool Qarno2Receiver::ReceiveEffect(MessageBuffer buffer, std::uint32_t size) {
  ExR::ResourceImage image;
  if (!OpenImage(buffer, size, ExR::kTagEffect, image)) return false;
  bool created = false;
  if (FindOrCreate(image, buffer.get(), size, created) == nullptr) return false;
  if (created) {
    UR::LeafTableSgnode::ProcessAllLeafNodes(*reference_);
    UR::LeafTableSgnode::ProcessAllLeafinsNodes(*reference_);
  }
  const ResourceId id = IdOfImage(image, buffer.get(), size);
  KeepBuffer(ExR::kTagEffect, id, std::move(buffer));
  AppendOnce(receivedEffects_, id);
  ApplySwitchTables();
  currentEffect_ = id;
  return true;
}

bool Qarno2Receiver::ReceiveModel(MessageBuffer buffer, std::uint32_t size, bool makeCurrent) {
  ExR::ResourceImage image;
  if (!OpenImage(buffer, size, ExR::kTagModel, image)) return false;
  bool created = false;
  if (FindOrCreate(image, buffer.get(), size, created) == nullptr) return false;
  const ResourceId id = IdOfImage(image, buffer.get(), size);
  KeepBuffer(ExR::kTagModel, id, std::move(buffer));
  currentModel_ = makeCurrent ? id : ResourceId{};
  return true;
}

bool Qarno2Receiver::ReceiveSubModel(MessageBuffer buffer, std::uint32_t size) {
  ExR::ResourceImage image;
  if (!OpenImage(buffer, size, ExR::kTagModel, image)) return false;
  bool created = false;
  if (FindOrCreate(image, buffer.get(), size, created) == nullptr) return false;
  const ResourceId id = IdOfImage(image, buffer.get(), size);
  if (created) AppendOnce(subModelList_, id);
  KeepBuffer(ExR::kTagModel, id, std::move(buffer));
  return true;
}

bool Qarno2Receiver::ReceiveTexture(MessageBuffer buffer, std::uint32_t size) {
  ExR::ResourceImage image;
  if (!OpenImage(buffer, size, ExR::kTagTexture, image)) return false;
  bool created = false;
  if (FindOrCreate(image, buffer.get(), size, created) == nullptr) return false;
  const ResourceId id = IdOfImage(image, buffer.get(), size);
  if (created) AppendOnce(textureList_, id);
  KeepBuffer(ExR::kTagTexture, id, std::move(buffer));
  return true;
}

UR::BaseResourceSgnode* Qarno2Receiver::ReplaceTexture(const std::uint8_t* data, std::uint32_t size,
                                                       bool& replaced) {
  replaced = false;
  const ResourceId id = ExR::GetDataResourceId(data, size);
  auto* texture = dynamic_cast<UR::TextureResourceSgnode*>(FindResource(ExR::kTagTexture, id));
  if (texture == nullptr) return nullptr;
  // The models that show the texture keep where they bound it, and bind
  // the new version there.
  struct Binding {
    UR::ModelResourceSgnode* model;
    std::unique_ptr<Engine::UlkaVfx::Model::ModelTextureReplacementInfo> info;
  };
  std::vector<Binding> bindings;
  for (const ResourceId& modelId : subModelList_) {
    auto* model = dynamic_cast<UR::ModelResourceSgnode*>(FindResource(ExR::kTagModel, modelId));
    if (model == nullptr || !model->UsesTexture(texture)) continue;
    if (auto info = model->CreateTextureReplacement(texture)) bindings.push_back({model, std::move(info)});
  }
  replaced = UR::BaseResourceSgnode::ReplaceNodeData(texture, data, size);
  if (replaced)
    for (Binding& b : bindings) b.model->ApplyTextureReplacement(b.info.get(), texture);
  return texture;
}

bool Qarno2Receiver::ReceiveLeafOrInstance(MessageBuffer buffer, std::uint32_t size, bool instance,
                                           bool makeCurrent) {
  const std::uint32_t tag = instance ? ExR::kTagLeafins : ExR::kTagLeaf;
  ExR::ResourceImage image;
  if (!OpenImage(buffer, size, tag, image)) return false;
  bool created = false;
  if (FindOrCreate(image, buffer.get(), size, created) == nullptr) return false;
  const ResourceId id = IdOfImage(image, buffer.get(), size);
  if (created) {
    AppendOnce(instance ? instanceList_ : leafList_, id);
    UR::LeafTableSgnode::ProcessAllLeafinsNodes(*reference_);
  }
  KeepBuffer(tag, id, std::move(buffer));
  if (makeCurrent) (instance ? currentInstance_ : currentLeaf_) = id;
  return true;
}

// Root record of a switch-table image: the table's leaf or leaf-instance
// id, 8 carried bytes, the entry array (a slot) and the entry count.
namespace {
constexpr std::uint32_t kSwitchIdAt = 0, kSwitchEntriesAt = 24, kSwitchCountAt = 28, kSwitchRootSize = 32;
}

bool Qarno2Receiver::ReceiveSwitchTable(const MessageBuffer& buffer, std::uint32_t size) {
  ExR::ResourceImage image;
  if (ExR::ResourceImage::Open(buffer.get(), size, image) != ExR::ImageError::None) return false;
  const Yorb::Misc::InPlace& bytes = image.Image();
  if (!bytes.Contains(image.RootOffset(), kSwitchRootSize)) return false;
  const ResourceId id = image.RootId(kSwitchIdAt);
  const std::uint32_t entries = image.Slot(image.RootOffset(), kSwitchEntriesAt);
  const auto count = image.Root<std::int32_t>(kSwitchCountAt);
  switchTables_.erase(id);
  SwitchTable table;
  for (std::int32_t i = 0; i < count && entries != 0; ++i) {
    const std::uint32_t at = entries + static_cast<std::uint32_t>(i) * SwitchEntry::kSize;
    SwitchEntry entry;
    if (!bytes.Read(at, entry.reserved) || !bytes.Read(at + 4, entry.elementId) ||
        !bytes.Read(at + 8, entry.flags))
      break;                                // an entry past the image ends the table
    table.emplace(entry.elementId, entry);  // the first of two for one element stays
  }
  switchTables_[id] = std::move(table);
  return true;
}

void Qarno2Receiver::ReceivePlaySettings(const MessageBuffer& buffer, std::uint32_t size) {
  ExR::ResourceImage image;
  if (ExR::ResourceImage::Open(buffer.get(), size, image) != ExR::ImageError::None) return;
  const Yorb::Misc::InPlace& bytes = image.Image();
  if (!bytes.Contains(image.RootOffset(), PlaySettings::kSize)) return;
  PlaySettings s;
  s.startFrame = image.Root<std::int32_t>(0);
  s.carried[0] = image.Root<std::uint32_t>(4);
  s.carried[1] = image.Root<std::uint32_t>(8);
  s.flags = image.Root<std::uint8_t>(12);
  for (std::uint32_t i = 0; i < 3; ++i) s.spare[i] = image.Root<std::uint8_t>(13 + i);
  playSettings_ = s;
}

void Qarno2Receiver::ApplySwitchTables() {
  for (const auto& [id, table] : switchTables_) ApplySwitchTable(id, table);
}

bool Qarno2Receiver::ApplySwitchTable(const ResourceId& id, const SwitchTable& table) {
  auto* node = dynamic_cast<UR::LeafTableSgnode*>(FindResource(ExR::kTagLeaf, id));
  if (node == nullptr) node = dynamic_cast<UR::LeafTableSgnode*>(FindResource(ExR::kTagLeafins, id));
  if (node == nullptr) return false;
  for (const auto& [element, entry] : table) {
    if ((entry.flags & 1) != 0)
      node->MakeItemUsable(static_cast<std::int32_t>(element));
    else
      node->MakeItemUnusable(static_cast<std::int32_t>(element));
    ++appliedSwitches_;
  }
  return true;
}

std::int32_t Qarno2Receiver::FilterElementIds(const SwitchTable& table, std::uint32_t* ids,
                                              std::int32_t count) {
  if (ids == nullptr || count <= 0) return 0;
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto it = table.find(ids[i]);
    if (it != table.end() && (it->second.flags & 1) != 0) continue;
    ids[kept++] = ids[i];
  }
  return kept;
}

// ---- preview ----------------------------------------------------------

std::optional<std::int64_t> Qarno2Receiver::StartTicksOf(std::int32_t startFrame) {
  if (startFrame < 0) return std::nullopt;
  return std::int64_t{startFrame} * kTicksPerSecond / kFramesPerSecond;
}

void Qarno2Receiver::StopPreview() {
  updater_->Reset();
  if (sceneSync_ != nullptr) {
    if (noneEffectSyncTransfer_ != 0) sceneSync_->StopPlacedEffects();
    sceneSync_->StopClipEffects();
  }
  KillPreviewEffects();
  modelSprite_ = nullptr;
}

Engine::UlkaVfx::Draw::Sprite* Qarno2Receiver::ShowModelSprite() {
  auto* node = dynamic_cast<UR::ModelResourceSgnode*>(FindResource(ExR::kTagModel, currentModel_));
  if (node == nullptr) return nullptr;
  modelSprite_ = node->CreateSprite(spriteContext_);
  return modelSprite_;
}

Engine::UlkaVfx::Draw::Sprite* Qarno2Receiver::OnSpriteReleased(Engine::UlkaVfx::Draw::Sprite* sprite) {
  Engine::UlkaVfx::Draw::Sprite* previous = modelSprite_;
  if (sprite != nullptr && sprite == modelSprite_) modelSprite_ = nullptr;
  return previous;
}

void Qarno2Receiver::KillPreviewEffects() {
  teardown_ = true;
  std::vector<IEffect*> effects;
  effects.swap(preview_);
  for (IEffect* effect : effects) {
    effect->RemoveListener(this);
    delete effect;
  }
  finished_.clear();
  teardown_ = false;
  previewLeaf_.reset();
}

IEffect* Qarno2Receiver::CreateEffectInstance(const ResourceId& id) {
  auto* node = dynamic_cast<UR::EffectResourceSgnode*>(FindResource(ExR::kTagEffect, id));
  if (node == nullptr) return nullptr;
  if (!previewLeaf_ && tempLeafFactory_) previewLeaf_ = tempLeafFactory_->Create();
  return node->CreateEffect(previewLeaf_.get());
}

std::int32_t Qarno2Receiver::CreateAllReceivedEffects(bool mark) {
  std::int32_t made = 0;
  for (const ResourceId& id : receivedEffects_) {
    if (IEffect* effect = CreateEffectInstance(id)) {
      SetupPreviewEffect(effect, mark);
      preview_.push_back(effect);
      ++made;
    }
  }
  return made;
}

void Qarno2Receiver::SetupPreviewEffect(IEffect* effect, bool mark) {
  effect->AddListener(this);
  (void)mark;  // the engine's effects carry no marker bit of their own
  if (const auto ticks = StartTicksOf(playSettings_.startFrame)) {
    // The engine's effects count their life in frames.
    effect->SetLifeFrame(playSettings_.startFrame);
    (void)*ticks;
  }
  PlacePreviewEffect(effect);
  effect->Play();
}

std::int32_t Qarno2Receiver::CreateTableEffects(std::uint32_t tag, const ResourceId& id, bool mark) {
  auto* node = dynamic_cast<UR::LeafTableSgnode*>(FindResource(tag, id));
  if (node == nullptr || !tempLeafFactory_) return -1;
  previewLeaf_ = tempLeafFactory_->Create();
  if (!previewLeaf_) return -1;
  previewLeaf_->Initialize(node);
  const Engine::Vfx::Vek::Data::BaseLeaf* leaves[kMaxLeafEffects] = {};
  const std::int32_t count = node->ListLeafData(leaves, kMaxLeafEffects);
  std::vector<IEffect*> made;
  for (std::int32_t i = 0; i < count; ++i)
    if (IEffect* effect = node->CreateEffectByIndex(i, previewLeaf_.get())) made.push_back(effect);
  for (IEffect* effect : made) {
    preview_.push_back(effect);
    SetupPreviewEffect(effect, mark);
  }
  if (made.empty()) previewLeaf_.reset();
  return static_cast<std::int32_t>(made.size());
}

void Qarno2Receiver::PlayPreview(bool mark) {
  KillPreviewEffects();
  if (sceneSync_ != nullptr) {
    if (noneEffectSyncTransfer_ != 0) sceneSync_->RestartPlacedEffects();
    sceneSync_->RestartClipEffects();
  }
  if (!IsNullId(currentInstance_) && CreateTableEffects(ExR::kTagLeafins, currentInstance_, mark) > 0) return;
  if (!IsNullId(currentLeaf_) && FindResource(ExR::kTagLeaf, currentLeaf_) != nullptr) {
    CreateTableEffects(ExR::kTagLeaf, currentLeaf_, mark);
    return;
  }
  if ((playSettings_.flags & PlaySettings::kShowAllReceived) != 0) {
    CreateAllReceivedEffects(mark);
    return;
  }
  receivedEffects_.clear();
  if (IsNullId(currentEffect_)) return;
  if (IEffect* effect = CreateEffectInstance(currentEffect_)) {
    SetupPreviewEffect(effect, mark);
    preview_.push_back(effect);
  }
  if ((playSettings_.flags & PlaySettings::kCallAfterPlay) != 0 && afterPlay_ != nullptr) afterPlay_(this);
}

void Qarno2Receiver::ReplayCurrent() {
  if (previewMode_ == kPreviewEffects)
    PlayPreview(repeatMode_ == 0);
  else if (previewMode_ == kPreviewModel)
    ShowModelSprite();
}

void Qarno2Receiver::ReplayPreview() {
  StopPreview();
  ReplayCurrent();
}

void Qarno2Receiver::ClearCurrentLeaf() {
  KillPreviewEffects();
  RemoveResource(ExR::kTagLeaf, currentLeaf_);
  Remove(leafList_, currentLeaf_);
  currentLeaf_ = ResourceId{};
}

void Qarno2Receiver::ClearCurrentInstance() {
  KillPreviewEffects();
  RemoveResource(ExR::kTagLeafins, currentInstance_);
  Remove(instanceList_, currentInstance_);
  currentInstance_ = ResourceId{};
}

void Qarno2Receiver::FlagPreviewEffects() {
  for (IEffect* effect : preview_) effect->RequestEnd(kRequestEndBit);
}

void Qarno2Receiver::PlacePreviewEffect(IEffect* effect) {
  Engine::Math::Matrix world{};
  if (updater_->IsEnabled()) {
    updater_->GetMatrix(&world);
  } else if (const Engine::Math::Matrix* current = effect->GetMatrixA()) {
    world = *current;
  } else {
    world.SetIdentity();
  }
  for (int i = 0; i < 3; ++i) world.m[3][i] += positionOffset_[i];
  effect->SetMatrixA(world);
}

void Qarno2Receiver::AdvanceOrbit(float elapsed) {
  if (!updater_->IsEnabled()) return;
  updater_->Advance(elapsed);
  Engine::Math::Matrix world{};
  updater_->GetMatrix(&world);
  for (int i = 0; i < 3; ++i) world.m[3][i] += positionOffset_[i];
  for (IEffect* effect : preview_) effect->SetMatrixA(world);
}

void Qarno2Receiver::OnEffectEnded(IEffect* effect) {
  if (teardown_ || std::find(preview_.begin(), preview_.end(), effect) == preview_.end()) return;
  if (std::find(finished_.begin(), finished_.end(), effect) == finished_.end()) finished_.push_back(effect);
  // Replays once every preview effect has ended, each counted once.
  if (repeatMode_ == 1 && finished_.size() == preview_.size()) ReplayPreview();
}

void Qarno2Receiver::OnEffectReleased(IEffect* effect) {
  if (teardown_) return;
  for (auto it = preview_.begin(); it != preview_.end();) {
    if (*it != effect) {
      ++it;
      continue;
    }
    it = preview_.erase(it);
    if (auto f = std::find(finished_.begin(), finished_.end(), effect); f != finished_.end())
      finished_.erase(f);
  }
}

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
