#include "src/Cut/Plugins/Camera/CameraClips.h"

#include <cstdio>
#include <cstring>

#include "src/Cut/Plugins/Camera/CameraResourceNode.h"
#include "src/Cut/Plugins/Curves/ClipMath.h"
#include "src/Cut/Plugins/Listeners/ClipListeners.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/TrackContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;
using Scheduler::ClipParameter;

namespace {
float F32(const std::uint8_t* at) {
  float value = 0.0f;
  std::memcpy(&value, at, sizeof(value));
  return value;
}
}  // namespace

CameraClipBase::~CameraClipBase() {
  delete camera_;
}

std::int32_t CameraClipBase::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + 16) : GetStartFrame();
}

std::uint16_t CameraClipBase::Option() const {
  return CutData::U16(data_ + layout_.option);
}

bool CameraClipBase::IsBound() const {
  return Version() >= kBindingVersion && (data_[layout_.flags] & kBindingFlag) != 0 &&
         binding_.targetActor != nullptr;
}

void CameraClipBase::DropCamera() {
  delete camera_;
  camera_ = nullptr;
}

std::uint8_t CameraClipBase::TrackFlag(const ClipParameter& parameter) const {
  Scheduler::TrackContainer* tracks = parameter.scheduler->GetTrackStates();
  const Scheduler::CutSceneResourceData* data = parameter.scheduler->GetCutData();
  if (tracks == nullptr || data == nullptr || data->GetTrackProperties() == nullptr) return 0;
  const std::uint8_t* property =
      tracks->FindProperty(GetTrackIndex(), CutData::I16(data_ + layout_.trackKind));
  if (property == nullptr) return 0;
  // The property's first byte after its kind must lie inside the table.
  const Scheduler::OffsetTableView& table = data->GetTrackProperties()->table;
  if (property + 2 >= table.GetTable() + table.GetSize()) return 0;
  return property[2] != 0 ? 1 : 0;
}

void CameraClipBase::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  ICutCameraListener* cameras = CameraListenerOf(*this);
  if (cameras == nullptr) return;
  actor_ = parameter.GetActor(GetActorIndex());
  reference_ = parameter.scheduler->GetResourceReference();
  CameraObject* camera = LoadCamera(parameter);
  if (camera == nullptr) {
    SetFinishRequest(true);
    return;
  }
  if (camera_ != camera) delete camera_;
  camera_ = camera;
  camera_->AddListener(this);
  std::memset(name_, 0, sizeof(name_));
  cameras->MakeCameraName(this, actor_, reference_, name_, sizeof(name_));
  trackFlag_ = TrackFlag(parameter);
  ICamera* created = cameras->CreateCameraEx(this, actor_, reference_, name_,
                                             CutData::U16(data_ + layout_.creation), trackFlag_);
  cameras->SetCameraOption(this, actor_, created, name_, Option());
  binding_ = CameraTargetBinding{};
  if (Version() >= kBindingVersion && (data_[layout_.flags] & kBindingFlag) != 0 &&
      CharacterListenerOf(*this) != nullptr) {
    SetUpBinding(parameter);
  }
  Begin(true);
}

void CameraClipBase::SetUpBinding(const ClipParameter& parameter) {
  binding_ = CameraTargetBinding{};
  // The binding record follows the fixed record; it must lie in the record.
  const std::int16_t size = GetRecordSize();
  if (size < 0 || static_cast<std::size_t>(size) < layout_.binding + kBindingSize) return;
  const std::uint8_t* record = data_ + layout_.binding;
  const std::uint16_t target = CutData::U16(record);
  const std::int16_t jointName = CutData::I16(record + 2);
  if ((target & kNoTarget) != 0 || jointName < 0) return;
  const Scheduler::CutSceneResourceData* data = parameter.scheduler->GetCutData();
  const char* joint = data != nullptr ? data->GetString(jointName) : nullptr;
  IScheduleActor* targetActor = parameter.GetActor(target);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (joint == nullptr || targetActor == nullptr || character == nullptr) return;
  const std::int32_t index = character->GetJointIndex(this, targetActor, joint);
  if (index < 0) return;
  binding_.targetActor = targetActor;
  binding_.joint = index;
  binding_.offsetTranslation = {F32(record + 4), F32(record + 8), F32(record + 12), 1.0f};
  binding_.offsetRotation = {F32(record + 16), F32(record + 20), F32(record + 24), 1.0f};
  binding_.mode = record[28];
  binding_.updateMode = record[29];
  transform_ = CameraBindingTransform{};
}

void CameraClipBase::Begin(bool begin) {
  ICutCameraListener* cameras = CameraListenerOf(*this);
  if (cameras == nullptr) return;
  ICamera* camera = cameras->FindCamera(this, actor_, reference_, name_);
  if (camera == nullptr) return;
  if (begin) {
    cameras->BeginCamera(this, actor_, camera, name_);
  } else {
    cameras->EndCamera(this, actor_, camera, name_);
  }
}

void CameraClipBase::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  ICutCameraListener* cameras = CameraListenerOf(*this);
  if (cameras == nullptr || camera_ == nullptr) return;
  ICamera* camera = cameras->FindCamera(this, actor_, reference_, name_);
  Math::Vector chainB{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector chainC{0.0f, 0.0f, 0.0f, 1.0f};
  cameras->GetCameraOffsets(this, actor_, camera, name_, chainB, chainC);
  camera_->SetEyeOffset(chainB);
  camera_->SetTargetOffset(chainC);
  camera_->Update(GetLocalTime());
  if (IsBound()) {
    ApplyBound(*cameras, camera);
    return;
  }
  Math::Vector eye = camera_->GetEye();
  Math::Vector target = camera_->GetTarget();
  Math::Vector up = camera_->GetRolledUp();
  cameras->TransformCameraPoints(this, actor_, camera, name_, scheduler_->GetRootRotation(),
                                 scheduler_->GetRootPosition(), eye, target, up);
  cameras->SetCameraLookAt(this, actor_, camera, name_, eye, target, up);
  if (!cameras->SetCameraLens(this, actor_, camera, name_, kPlainNear, kPlainFar, camera_->GetAspect(),
                              camera_->GetFieldOfView())) {
    cameras->SetCameraProjection(this, actor_, camera, name_, camera_->GetProjectionMatrix());
  }
}

void CameraClipBase::ApplyBound(ICutCameraListener& cameras, ICamera* camera) {
  const CameraParameter& p = camera_->GetParameter();
  if (!transform_.referenceValid) {
    transform_.reference = p.chainARoot;
    transform_.referenceValid = true;
  }
  CameraClipRecord record;
  record.eye = p.eye;
  record.target = p.target;
  record.upPoint = p.upPoint;
  record.chainARoot = p.chainARoot;
  record.chainAEnd = p.chainAEnd;
  record.reference = transform_.reference;
  record.secondChainB = p.eyeInChainA;
  record.chainC = p.targetInChainA;
  record.firstChainB = p.lastChainBOffset;
  record.projection = camera_->GetProjectionMatrix();
  record.roll = p.roll;
  record.nearPlane = kBoundNear;
  record.farPlane = kBoundFar;
  record.aspect = camera_->GetAspect();
  record.fieldOfView = camera_->GetFieldOfView();
  if (cameras.ApplyCameraParameter(this, scheduler_, record)) return;

  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (binding_.targetActor == nullptr || character == nullptr || camera == nullptr) return;
  if (binding_.updateMode == 0 || !binding_.computed) {
    Math::Matrix joint;
    joint.SetIdentity();
    character->GetJointMatrix(this, static_cast<IScheduleActor*>(binding_.targetActor), binding_.joint,
                              joint);
    // The offset lies in the joint's frame.
    transform_.matrix =
        Product(Product(Rotation(binding_.offsetRotation), Translation(binding_.offsetTranslation)), joint);
    binding_.computed = true;
  }
  cameras.ApplyCameraRecord(this, actor_, camera, name_, record, transform_, binding_);
  if (!cameras.SetCameraLens(this, actor_, camera, name_, record.nearPlane, record.farPlane, record.aspect,
                             record.fieldOfView)) {
    cameras.SetCameraProjection(this, actor_, camera, name_, record.projection);
  }
}

void CameraClipBase::OnExit(const ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (camera_ != nullptr) Begin(false);
}

void CameraClipBase::OnFinish(const ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  if (camera_ == nullptr) return;
  if (ICutCameraListener* cameras = CameraListenerOf(*this))
    cameras->ReleaseCamera(this, actor_, reference_, name_);
  DropCamera();
}

void CameraClipBase::OnCameraSwitched(std::int32_t time, const CameraParameter* current,
                                      const CameraParameter* previous) {
  ICutCameraListener* cameras = CameraListenerOf(*this);
  if (cameras == nullptr) return;
  ICamera* camera = cameras->FindCamera(this, actor_, reference_, name_);
  if (camera != nullptr) {
    cameras->NotifyCameraState(this, actor_, reference_, camera, name_, time, current, previous);
  }
}

// CameraClip ------------------------------------------------------------------

void CameraClip::OnEnter(const ClipParameter& parameter) {
  if (Version() < kFirstVersion) {
    SetFinishRequest(true);
    return;
  }
  CameraClipBase::OnEnter(parameter);
}

CameraObject* CameraClip::LoadCamera(const ClipParameter& parameter) {
  ICutResourceListener* resources = ResourceListenerOf(*this);
  const std::int32_t source = CutData::I32(data_ + kSourceOffset);
  if (resources == nullptr || reference_ == nullptr || source < 0) return nullptr;
  std::uint8_t name[16] = {};
  reference_->CopyName(name, source);
  const std::uint32_t type = reference_->GetTypeCode(source);
  auto* node =
      dynamic_cast<CameraResourceNode*>(resources->FindResource(this, actor_, reference_, name, &type));
  (void)parameter;
  return node != nullptr ? CameraObjectFactory(node).Create() : nullptr;
}

std::uint16_t CameraClip::Option() const {
  return Version() >= kOptionVersion ? CameraClipBase::Option() : kDefaultOption;
}

bool CameraClip::UsesResource(const std::uint8_t* resourceId) const {
  if (camera_ == nullptr || camera_->GetNode() == nullptr || resourceId == nullptr) return false;
  return std::memcmp(&camera_->GetNode()->GetResourceId(), resourceId, 16) == 0;
}

// LocalCameraClip -------------------------------------------------------------

LocalCameraClip::~LocalCameraClip() {
  LocalCameraClip::DropCamera();
}

CameraObject* LocalCameraClip::LoadCamera(const ClipParameter& parameter) {
  DropCamera();
  const Scheduler::CutSceneResourceData* data = parameter.scheduler->GetCutData();
  // The game may swap in camera data of its own for this clip: the resolver
  // it set on the cut answers a camera node for the clip's identifier.
  if (data != nullptr && data->GetCurveTable().resolver != nullptr) {
    const std::uint32_t clipId = data->GetClipId(CutData::I16(data_ + CutData::kClipPositionOffset));
    auto* replacement = dynamic_cast<CameraResourceNode*>(data->GetCurveTable().resolver->Resolve(clipId));
    if (replacement != nullptr) {
      replacement->AddRef();
      node_ = replacement;
      return CameraObjectFactory(replacement).Create();
    }
  }
  std::size_t offset = 0;
  std::size_t length = 0;
  if (data == nullptr || data->GetData() == nullptr ||
      !data->GetLocalResources().GetDataResourceRange(CutData::U16(data_ + kSourceOffset), &offset,
                                                      &length) ||
      length == 0) {
    return nullptr;
  }
  Memory::Alternative::IHandle* parent = data->GetDataHandle();
  Memory::Alternative::IHandle* child =
      parent != nullptr ? parent->CreateChild(offset, length, 4, CurveSource::kCategory) : nullptr;
  CameraResourceNode* node =
      child != nullptr ? new CameraResourceNode("ccb", kTypeCutCamera, child)
                       : new CameraResourceNode("ccb", kTypeCutCamera, data->GetData() + offset, length);
  if (node == nullptr) {
    // No memory for the node (engine allocations answer null): no camera,
    // and the view into the cut's data goes back.
    if (child != nullptr) parent->ReleaseChild(child);
    return nullptr;
  }
  node->AddRef();
  node_ = node;
  if (child != nullptr) {
    parent_ = parent;
    child_ = child;
  }
  return CameraObjectFactory(node).Create();
}

void LocalCameraClip::DropCamera() {
  CameraClipBase::DropCamera();
  if (node_ != nullptr) {
    node_->Release();
    node_ = nullptr;
  }
  if (parent_ != nullptr && child_ != nullptr) parent_->ReleaseChild(child_);
  parent_ = nullptr;
  child_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
