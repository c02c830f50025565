#include "src/Cut/Plugins/Camera/CameraObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Camera/CameraResourceNode.h"
#include "src/Cut/Plugins/Curves/ClipMath.h"
#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;
using namespace CameraData;

namespace {
constexpr std::uint32_t kTypeCameraCurves = Dw::SceneGraph::Resource::MakeTypeCode("ccd");
constexpr std::size_t kListenerReserve = 4;

float F32(const std::uint8_t* at) {
  float value = 0.0f;
  std::memcpy(&value, at, sizeof(value));
  return value;
}
Math::Vector Normalized3(const Math::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length, 0.0f};
}
}  // namespace

CameraObject::CameraObject(CameraResourceNode* node, Memory::Alternative::IHandle*) : node_(node) {
  listeners_.reserve(kListenerReserve);
}

CameraObject::~CameraObject() {
  curves_.Close();
  listeners_.clear();
}

const std::uint8_t* CameraObject::Data() const {
  return node_ ? node_->GetData() : nullptr;
}

std::size_t CameraObject::Size() const {
  return node_ ? node_->GetSize() : 0;
}

bool CameraObject::Setup() {
  ready_ = false;
  const std::uint8_t* data = Data();
  const std::size_t size = Size();
  if (data == nullptr || size < kHeaderLengthOffset + 2) return false;
  block_ = CutData::U16(data + kHeaderLengthOffset);
  if (block_ > size || size - block_ < kCurveDataOffset) return false;
  const std::int32_t curveSize = CutData::I32(data + block_ + kCurveSizeOffset);
  const std::int32_t tableOffset = CutData::I32(data + block_ + kTableOffsetOffset);
  if (curveSize <= 0 || static_cast<std::size_t>(curveSize) > size - block_ - kCurveDataOffset) return false;
  if (tableOffset < 0 || static_cast<std::size_t>(tableOffset) > size - block_ - kTableBase) return false;
  table_ = block_ + kTableBase + static_cast<std::size_t>(tableOffset);
  if (size - table_ < kTableHeaderSize) return false;
  count_ = std::max<std::int32_t>(CutData::I8(data + table_ + kTableCountOffset), 0);
  // Only the entries that lie inside the data count.
  const std::size_t room = (size - table_ - kTableHeaderSize) / kEntrySize;
  count_ = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(count_), room));
  if (!curves_.IsOpen() &&
      !curves_.OpenBlock(node_->GetBlock(), data, block_ + kCurveDataOffset,
                         static_cast<std::size_t>(curveSize), kTypeCameraCurves, "ccd")) {
    return false;
  }
  ready_ = true;
  return true;
}

const CurveList* CameraObject::Track(std::uint32_t column) const {
  Dw::Animation::AnimationResourceNode* node = curves_.GetNode();
  Dw::Animation::MotionCurveContainer* container = node != nullptr ? node->GetContainer() : nullptr;
  if (container == nullptr || container->GetMotionCount() == 0 || column >= container->GetNodeCount(0))
    return nullptr;
  return container->GetNodeCurves(0, column);
}

bool CameraObject::Column(std::size_t list, std::int32_t node, std::uint16_t* out) const {
  const std::size_t at = list + 2 * static_cast<std::size_t>(node);
  if (at > Size() || Size() - at < 2) return false;
  *out = CutData::U16(Data() + at);
  return true;
}

void CameraObject::Update(std::int32_t time) {
  const std::uint8_t* data = Data();
  if (!ready_ || data == nullptr) return;
  const float t = static_cast<float>(time) / static_cast<float>(Engine::Common::kTicksPerCurveFrame) +
                  F32(data + block_ + kTimeOffsetOffset);
  const CurveList* switchTrack = Track(CutData::U16(data + block_ + kSwitchColumnOffset));
  float chosen = 0.0f;
  if (!CurveSource::Sample(switchTrack, "tx", t, &chosen)) return;
  // A camera the table does not have (also a value no integer can hold, or
  // NaN, from damaged curve data) leaves the camera as it was.
  if (!(chosen > -1.0f && chosen < static_cast<float>(count_))) return;
  const std::int32_t index = static_cast<std::int32_t>(chosen);
  if (index < 0 || index >= count_) return;
  const std::uint8_t* entry = data + table_ + kTableHeaderSize + kEntrySize * static_cast<std::size_t>(index);
  current_.verticalAperture = F32(entry + kVerticalApertureOffset);
  current_.horizontalAperture = F32(entry + kHorizontalApertureOffset);
  current_.nearDistance = F32(entry + kNearOffset);
  current_.farDistance = F32(entry + kFarOffset);
  current_.focalLength = CameraParameter::kDefaultFocalLength;
  CurveSource::Sample(Track(CutData::U16(entry + kFocalColumnOffset)), "ty", t, &current_.focalLength);
  float roll = 0.0f;
  CurveSource::Sample(Track(CutData::U16(entry + kRollColumnOffset)), "rx", t, &roll);
  current_.roll = roll * kDegreesToRadians;

  const auto list = [&](int chain) {
    const std::int32_t offset = CutData::I32(entry + kChainListOffset + 4 * static_cast<std::size_t>(chain));
    return offset >= 0 ? table_ + static_cast<std::size_t>(offset) : Size();
  };
  const auto nodeCount = [&](int chain) {
    return std::max<std::int32_t>(CutData::I8(entry + kChainCountOffset + static_cast<std::size_t>(chain)),
                                  0);
  };
  const auto value = [&](const CurveList* track, const char* name, float fallback) {
    float out = fallback;
    CurveSource::Sample(track, name, t, &out);
    return out;
  };
  const auto translation = [&](const CurveList* track) {
    return Translation({value(track, "tx", 0.0f), value(track, "ty", 0.0f), value(track, "tz", 0.0f), 1.0f});
  };
  Math::Matrix identity;
  identity.SetIdentity();

  // Chain A: full nodes, root first.
  Math::Matrix a = identity;
  for (std::int32_t i = 0; i < nodeCount(0); ++i) {
    std::uint16_t column = 0;
    if (!Column(list(0), i, &column)) break;
    const CurveList* track = Track(column);
    const Math::Vector s{value(track, "sx", 1.0f), value(track, "sy", 1.0f), value(track, "sz", 1.0f), 1.0f};
    const Math::Vector r{value(track, "rx", 0.0f) * kDegreesToRadians,
                         value(track, "ry", 0.0f) * kDegreesToRadians,
                         value(track, "rz", 0.0f) * kDegreesToRadians, 1.0f};
    const Math::Vector p{value(track, "tx", 0.0f), value(track, "ty", 0.0f), value(track, "tz", 0.0f), 1.0f};
    a = Product(Compose(s, r, p), a);
    if (i == 0) current_.chainARoot = TranslationRow(a);
  }
  current_.chainAEnd = TranslationRow(a);
  // Chain C: translations from chain A's frame.
  Math::Matrix c = a;
  Math::Matrix cl = identity;
  for (std::int32_t i = 0; i < nodeCount(2); ++i) {
    std::uint16_t column = 0;
    if (!Column(list(2), i, &column)) break;
    const Math::Matrix step = translation(Track(column));
    c = Product(step, c);
    cl = Product(step, cl);
  }
  current_.target = TransformPoint(c, targetOffset_);
  current_.targetInChainA = TransformPoint(cl, targetOffset_);
  // Chain B: the eye before its last node, the up point after it.
  Math::Matrix b = a;
  Math::Matrix bl = identity;
  Math::Matrix last = identity;
  Math::Matrix k = a;
  const std::int32_t bCount = nodeCount(1);
  for (std::int32_t i = 0; i < bCount; ++i) {
    std::uint16_t column = 0;
    if (!Column(list(1), i, &column)) break;
    const Math::Matrix step = translation(Track(column));
    k = b;
    b = Product(step, b);
    if (i + 1 < bCount) {
      bl = Product(step, bl);
    } else {
      last = step;
    }
  }
  current_.eye = TransformPoint(k, eyeOffset_);
  current_.upPoint = TransformPoint(b, eyeOffset_);
  current_.lastChainBOffset = TransformPoint(last, eyeOffset_);
  current_.eyeInChainA = TransformPoint(bl, eyeOffset_);

  if (index != index_) {
    const CameraParameter* previous = index_ == -1 ? nullptr : &previous_;
    const std::vector<IEventListener*> listeners = listeners_;
    for (IEventListener* listener : listeners) listener->OnCameraSwitched(time, &current_, previous);
    index_ = index;
  }
  previous_ = current_;
}

void CameraObject::AddListener(IEventListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void CameraObject::RemoveListener(IEventListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

float CameraObject::GetAspect() const {
  return current_.verticalAperture != 0.0f ? current_.horizontalAperture / current_.verticalAperture : 1.0f;
}

float CameraObject::GetFieldOfView() const {
  return 2.0f * std::atan(current_.verticalAperture * 0.5f / current_.focalLength) * kRadiansToDegrees;
}

Math::Vector CameraObject::RolledUp(const Math::Vector& eye, const Math::Vector& target,
                                    const Math::Vector& upPoint, float roll) {
  const Math::Vector d = Normalized3({target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f});
  const Math::Vector u = Normalized3({upPoint.x - eye.x, upPoint.y - eye.y, upPoint.z - eye.z, 0.0f});
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return u;
  Math::Matrix turn;
  turn.SetRotationAxis(d, -roll);
  Math::Vector out;
  turn.Transform(out, u);
  out.w = 0.0f;
  return out;
}

Math::Vector CameraObject::GetRolledUp() const {
  return RolledUp(current_.eye, current_.target, current_.upPoint, current_.roll);
}

Math::Matrix CameraObject::GetViewMatrix() const {
  Math::Matrix view;
  view.SetLookAt(current_.eye, current_.target, GetRolledUp());
  return view;
}

Math::Matrix CameraObject::GetProjectionMatrix() const {
  Math::Matrix projection;
  projection.SetPerspective(GetFieldOfView() * 3.1415927f / 180.0f, GetAspect(), current_.nearDistance,
                            current_.farDistance);
  return projection;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
