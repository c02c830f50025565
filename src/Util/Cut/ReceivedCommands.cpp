#include "src/Util/Cut/ReceivedCommands.h"

#include <cstring>
#include <memory>

#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Math/Matrix.h"
#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/Reports.h"
#include "src/Util/Cut/SyncToolSchedulerListener.h"
#include "src/Util/ITargetCommunicator.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

constexpr std::int32_t kLoaded = 0;
constexpr std::int32_t kNotLoaded = -1;
constexpr std::int32_t kNoTarget = -2;
constexpr std::int32_t kPackListRefused = -3;

const PacketSender* SenderOf(const Communicator* communicator) {
  return communicator != nullptr ? communicator->GetSender() : nullptr;
}

Common::ITargetCommunicator* TargetOf(const Communicator* communicator) {
  return communicator != nullptr ? communicator->GetTarget() : nullptr;
}

Engine::Cut::Scheduler::PreviewParameter* PreviewOf(const ScheduleHeader& header) {
  auto* preview = new Engine::Cut::Scheduler::PreviewParameter();
  if (preview == nullptr) return nullptr;
  preview->values[0] = header.firstFrame;
  preview->values[1] = header.lastFrame;
  preview->values[2] = static_cast<std::int32_t>(header.third);
  preview->values[3] = static_cast<std::int32_t>(header.fourth);
  preview->values[4] = static_cast<std::int32_t>(header.fifth);
  preview->fixedPreviewFrameRate = header.sixth;
  preview->loop = header.loop != 0 ? 1 : 0;
  preview->extra = header.speed;
  return preview;
}

// A proxy actor made for one entry of "SetDefaultProxyActor".
class ReceivedProxyActor final : public Engine::Cut::Scheduler::IProxyActor {
 public:
  ReceivedProxyActor(std::string name, std::int32_t id, std::uint32_t flags)
      : name_(std::move(name)), id_(id), flags_(flags) {}
  bool IsNamed() const override { return (flags_ & 1u) != 0; }
  bool IsIdentified() const override { return (flags_ & 1u) == 0; }
  const char* GetProxyName() const override { return name_.c_str(); }
  std::int32_t GetProxyId() const override { return id_; }
  const std::uint8_t* GetExtraRecord() const override { return nullptr; }

 private:
  std::string name_;
  std::int32_t id_;
  std::uint32_t flags_;
};

void RemoveLoadedItems(Common::ITargetCommunicator& target) {
  const std::size_t count = target.GetLoadedItemCount();
  for (std::size_t i = 0; i < count; ++i) target.RemoveLoadedItem(target.GetLoadedItem(i));
}

}  // namespace

void ScheduleHeader::Read(PacketCommandReader& reader) {
  std::string unused;
  reader.ReadString(unused);
  reader.ReadString(unused);
  reader.ReadString(path);
  reader.ReadString(packListPath);
  option = reader.ReadByte();
  loop = reader.ReadByte();
  speed = reader.ReadByte();
  sixth = reader.ReadByte();
  syncMode = reader.ReadByte();
  for (int i = 0; i < 3; ++i) reader.ReadByte();
  firstFrame = static_cast<std::int32_t>(reader.ReadUInt32());
  lastFrame = static_cast<std::int32_t>(reader.ReadUInt32());
  fifth = reader.ReadUInt32();
  third = reader.ReadUInt32();
  fourth = reader.ReadUInt32();
  for (int i = 0; i < 3; ++i) reader.ReadUInt32();
  const std::uint16_t count = reader.ReadUInt16();
  // Indices the packet does not carry are not made up.
  const std::size_t present = (reader.GetSize() - reader.GetPosition()) / 2;
  blocks.resize(count < present ? count : present);
  for (std::uint16_t& block : blocks) block = reader.ReadUInt16();
  reader.ReadUInt16();
}

void ReceivedStartOfSyncTool::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  ScheduleHeader header;
  header.Read(*reader);
  const bool ok = control_->LoadAndStart(header.path, header.blocks.data(), header.blocks.size(),
                                         PreviewOf(header), header.option, header.syncMode);
  std::int32_t result = ok ? kLoaded : kNotLoaded;
  if (ok && !header.packListPath.empty()) {
    Common::ITargetCommunicator* target = TargetOf(communicator_);
    const std::string packList =
        CutScenePlayerControl::ResolveDataPath(control_->GetDataRoot(), header.packListPath);
    if (target == nullptr) {
      result = kNoTarget;
    } else if (!packList.empty() && target->LoadPackList(packList, control_->GetCutResource())) {
      target->CompletePackListLoad();
      control_->Pause();
    } else {
      result = kPackListRefused;
    }
  }
  SendValues(SenderOf(communicator_), kReplyName, {static_cast<std::uint32_t>(result)});
}

void ReceivedEndOfSyncTool::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (control_ != nullptr) control_->Stop();
}

void ReceivedPlaySchedule::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  ScheduleHeader header;
  header.Read(*reader);
  control_->SetPreviewParameter(PreviewOf(header), header.option, header.syncMode);
  if (Engine::Fw::SceneObject::IWorld* world = control_->GetWorld()) {
    if (Engine::Fw::SceneObject::ICameraContainer* cameras = world->GetCameraContainer())
      if (Engine::Fw::SceneObject::ICamera* camera =
              cameras->FindCamera(CutScenePlayerControl::kEditorCameraName))
        cameras->DestroyCamera(camera);
  }
  control_->Play();
}

void ReceivedStopSchedule::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (control_ == nullptr) return;
  control_->Pause();
  Engine::Cut::CutScenePlayer::CutSceneObject* cut = control_->GetCut();
  if (cut == nullptr || !cut->IsValid()) return;
  Engine::Cut::Scheduler::Scheduler* scheduler = cut->GetScheduler();
  if (scheduler != nullptr && scheduler->GetRunningCount() > 0) return;
  SendValues(SenderOf(communicator_), "CurrentFrame", {static_cast<std::uint32_t>(cut->GetTime()), 0});
}

void ReceivedReplyEndOfBlock::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  const std::uint32_t value = reader->ReadUInt32();
  if (SyncToolSchedulerListener* listener = control_->GetSchedulerListener())
    listener->OnReplyEndOfBlock(value);
}

void ReceivedSetCameraParameter::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  ValueArray<char>* array = nullptr;
  std::size_t size = 0;
  reader->ReadBytes(array, &size);
  std::unique_ptr<ValueArray<char>> ownArray(array);
  if (array == nullptr || size < kMatricesSize) return;
  Engine::Fw::SceneObject::IWorld* world = control_->GetWorld();
  Engine::Fw::SceneObject::ICameraContainer* cameras =
      world != nullptr ? world->GetCameraContainer() : nullptr;
  if (cameras == nullptr) return;
  Engine::Fw::SceneObject::ICamera* camera = cameras->FindCamera(CutScenePlayerControl::kEditorCameraName);
  if (camera == nullptr) {
    camera = cameras->CreateCamera(CutScenePlayerControl::kEditorCameraName, 0);
    if (camera == nullptr) return;
    camera->SetFlag(kEditorCameraSetting);
  }
  Engine::Math::Matrix view;
  Engine::Math::Matrix projection;
  static_assert(sizeof(Engine::Math::Matrix) == 64, "a matrix is 16 floats");
  std::memcpy(&view, array->Data(), sizeof(view));
  std::memcpy(&projection, array->Data() + sizeof(view), sizeof(projection));
  camera->SetMatrixA(view);
  camera->SetMatrixB(projection);
}

void ReceivedSetCurrentFrame::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  control_->Seek(static_cast<std::int32_t>(reader->ReadUInt32()));
}

void ReceivedSetDefaultProxyActor::ResourceIdOf(const char* text, std::size_t length,
                                                std::uint8_t (&id)[16]) {
  std::memset(id, 0, sizeof(id));
  if (text == nullptr) return;
  length = strnlen(text, length);
  const std::size_t start = length > kResourceIdText ? length - kResourceIdText : 0;
  std::memcpy(id, text + start, length - start);
}

void ReceivedSetDefaultProxyActor::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  if (Common::ITargetCommunicator* target = TargetOf(communicator_)) target->CompletePackListLoad();
  const auto count = static_cast<std::int32_t>(reader->ReadUInt32());
  for (std::int32_t i = 0; i < count && static_cast<std::uint32_t>(i) < kMaxEntries; ++i) {
    if (reader->GetPosition() >= reader->GetSize()) break;
    ValueArray<char>* array = nullptr;
    std::size_t size = 0;
    reader->ReadBytes(array, &size);
    std::unique_ptr<ValueArray<char>> ownArray(array);
    std::uint8_t id[16];
    ResourceIdOf(array != nullptr ? array->Data() : nullptr, size, id);
    const std::uint32_t typeCode = reader->ReadUInt32();
    std::string name;
    reader->ReadString(name);
    const auto proxyId = static_cast<std::int32_t>(reader->ReadUInt32());
    const std::uint32_t flags = reader->ReadUInt32();
    const ReceivedProxyActor proxy(name, proxyId, flags);
    control_->BindDefaultProxy(proxy, id, typeCode);
  }
}

void ReceivedReadPKLFile::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr || control_ == nullptr) return;
  std::string path;
  reader->ReadString(path);
  const std::uint32_t clearFirst = reader->ReadUInt32();
  Common::ITargetCommunicator* target = TargetOf(communicator_);
  if (target == nullptr) return;
  control_->Stop();
  if (clearFirst != 0) RemoveLoadedItems(*target);
  if (path.empty()) return;
  const std::string resolved = CutScenePlayerControl::ResolveDataPath(control_->GetDataRoot(), path);
  if (!resolved.empty()) target->LoadPackListFiles(resolved);
}

void ReceivedResetTarget::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (control_ == nullptr) return;
  control_->Stop();
  if (Common::ITargetCommunicator* target = TargetOf(communicator_)) RemoveLoadedItems(*target);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
