#include "src/Sd/Layout/Listener.h"

#include <cmath>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/ToolRecords.h"

namespace YORB::Ulka::Engine::Sd::Layout {

Listener::Listener(std::int32_t kind, std::int32_t id, ListenerManager* manager)
    : kind_(kind), id_(id), manager_(manager) {
  view_.SetIdentity();
}

bool Listener::HasNaN(const Math::Vector& v) {
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

bool Listener::HasNaN(const Math::Matrix& m) {
  constexpr int kTranslationRow = 3;
  return std::isnan(m.m[kTranslationRow][0]) || std::isnan(m.m[kTranslationRow][1]) ||
         std::isnan(m.m[kTranslationRow][2]);
}

void Listener::SetEnabled(bool on) {
  if (on)
    flags_ |= kEnabled;
  else
    flags_ &= static_cast<std::uint8_t>(~kEnabled);
}

bool Listener::SetPosition(const Math::Vector& position) {
  if (!SetPositionQuiet(position)) return false;
  flags_ |= kMoved;
  return true;
}

bool Listener::SetPositionQuiet(const Math::Vector& position) {
  if (HasNaN(position)) return false;
  position_ = position;
  flags_ &= static_cast<std::uint8_t>(~kMatrixMode);
  return true;
}

bool Listener::GetPosition(Math::Vector& out) const {
  if (IsMatrixMode()) {
    alignas(16) Math::Matrix inverse;
    view_.InverseAffine(inverse);
    out = {inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], 1.0f};
  } else {
    out = position_;
  }
  return true;
}

void Listener::SetRotation(const Math::Vector& angles) {
  rotation_ = angles;
  flags_ &= static_cast<std::uint8_t>(~kMatrixMode);
}

bool Listener::GetRotation(Math::Vector& out) const {
  if (IsMatrixMode()) return false;
  out = rotation_;
  return true;
}

bool Listener::SetMatrix(const Math::Matrix& view) {
  if (!SetMatrixQuiet(view)) return false;
  flags_ |= kMoved;
  return true;
}

bool Listener::SetMatrixQuiet(const Math::Matrix& view) {
  if (HasNaN(view)) return false;
  view_ = view;
  flags_ |= kMatrixMode;
  return true;
}

bool Listener::GetMatrix(Math::Matrix& out) const {
  if (!IsMatrixMode()) return false;
  out = view_;
  return true;
}

namespace {
// Listener record body fields.
constexpr std::size_t kKindField = 0;
constexpr std::size_t kEnabledField = 1;
constexpr std::size_t kPriorityField = 4;
constexpr std::size_t kPositionField = 16;
constexpr std::size_t kRotationField = 32;
// The line part.
constexpr std::size_t kOffsetsField = 0;
constexpr std::size_t kEndIdsField = 32;
constexpr std::size_t kFractionField = 40;
constexpr std::size_t kLineFlagsField = 44;

void WriteVector(ToolRecordWriter& out, std::size_t at, const Math::Vector& v) {
  out.F32(at, v.x);
  out.F32(at + 4, v.y);
  out.F32(at + 8, v.z);
  out.F32(at + 12, v.w);
}

Math::Vector ReadVector(const ToolRecordReader& in, std::size_t at) {
  return {in.F32(at), in.F32(at + 4), in.F32(at + 8), in.F32(at + 12)};
}
}  // namespace

void Listener::Report() {
  if (manager_ != nullptr) manager_->ReportListener(*this);
}

std::size_t Listener::GetRecordSize() const {
  return kToolHeaderSize + kRecordBodySize;
}

std::size_t Listener::WriteRecord(ToolRecordWriter& out, std::size_t at) const {
  out.U8(at + kKindField, static_cast<std::uint8_t>(kind_));
  out.U8(at + kEnabledField, static_cast<std::uint8_t>(flags_ & kEnabled));
  out.I32(at + kPriorityField, priority_);
  alignas(16) Math::Vector position;
  GetPosition(position);
  WriteVector(out, at + kPositionField, position);
  alignas(16) Math::Vector rotation{0.0f, 0.0f, 0.0f, 0.0f};
  GetRotation(rotation);
  WriteVector(out, at + kRotationField, rotation);
  return at + kRecordBodySize;
}

std::size_t Listener::ReadRecord(const ToolRecordReader& in, std::size_t at) {
  if (!in.Has(at, kRecordBodySize)) return 0;
  SetEnabled((in.U8(at + kEnabledField) & kEnabled) != 0);
  SetPriority(in.I32(at + kPriorityField));
  // A position with a NaN is refused by the setter and the old one stays.
  SetPosition(ReadVector(in, at + kPositionField));
  SetRotation(ReadVector(in, at + kRotationField));
  return at + kRecordBodySize;
}

bool Listener::SetEndListener(std::int32_t, std::int32_t) {
  return false;
}

std::int32_t Listener::GetEndListener(std::int32_t) const {
  return 0;
}

bool Listener::SetFraction(float) {
  return false;
}

bool Listener::GetFraction(float&) const {
  return false;
}

bool Listener::ReferencesListener(std::int32_t) const {
  return false;
}

bool LineListener::SetEndListener(std::int32_t id, std::int32_t end) {
  if (end < 0 || end >= kEnds || id == GetId()) return false;
  const Listener* target = Manager()->FindListener(id);
  if (target == nullptr) return false;
  if (target->ReferencesListener(GetId())) return false;
  ends_[end] = id;
  return true;
}

std::int32_t LineListener::GetEndListener(std::int32_t end) const {
  return end >= 0 && end < kEnds ? ends_[end] : 0;
}

bool LineListener::SetFraction(float t) {
  fraction_ = t;
  return true;
}

bool LineListener::GetFraction(float& out) const {
  out = fraction_;
  return true;
}

void LineListener::SetEnabled(bool on) {
  Listener::SetEnabled(on);
  Report();
}

bool LineListener::SetPosition(const Math::Vector& position) {
  const bool set = Listener::SetPosition(position);
  Report();
  return set;
}

bool LineListener::SetPositionQuiet(const Math::Vector& position) {
  const bool set = Listener::SetPositionQuiet(position);
  Report();
  return set;
}

void LineListener::SetRotation(const Math::Vector& angles) {
  Listener::SetRotation(angles);
  Report();
}

bool LineListener::SetMatrix(const Math::Matrix& view) {
  const bool set = Listener::SetMatrix(view);
  Report();
  return set;
}

bool LineListener::SetMatrixQuiet(const Math::Matrix& view) {
  const bool set = Listener::SetMatrixQuiet(view);
  Report();
  return set;
}

void LineListener::SetPriority(std::int32_t priority) {
  Listener::SetPriority(priority);
  Report();
}

std::size_t LineListener::GetRecordSize() const {
  return Listener::GetRecordSize() + kLinePartSize;
}

std::size_t LineListener::WriteRecord(ToolRecordWriter& out, std::size_t at) const {
  const std::size_t part = Listener::WriteRecord(out, at);
  for (std::int32_t e = 0; e < kEnds; ++e) {
    const auto end = static_cast<std::size_t>(e);
    WriteVector(out, part + kOffsetsField + 16 * end, offsets_[e]);
    out.I32(part + kEndIdsField + 4 * end, ends_[e]);
  }
  out.F32(part + kFractionField, fraction_);
  out.U8(part + kLineFlagsField, lineFlags_);
  return part + kLinePartSize;
}

std::size_t LineListener::ReadRecord(const ToolRecordReader& in, std::size_t at) {
  if (!in.Has(at, kRecordBodySize + kLinePartSize)) return 0;
  const std::size_t part = Listener::ReadRecord(in, at);
  for (std::int32_t e = 0; e < kEnds; ++e) {
    const auto end = static_cast<std::size_t>(e);
    SetEndOffset(e, ReadVector(in, part + kOffsetsField + 16 * end));
    // Refused (left unset) when the end names no listener or leads back here.
    SetEndListener(in.I32(part + kEndIdsField + 4 * end), e);
  }
  SetFraction(in.F32(part + kFractionField));
  SetLineFlags(in.U8(part + kLineFlagsField));
  return part + kLinePartSize;
}

void LineListener::SetEndOffset(std::int32_t end, const Math::Vector& offset) {
  if (end >= 0 && end < kEnds) offsets_[end] = offset;
}

bool LineListener::ReferencesListener(std::int32_t id) const {
  return ReferencesListenerAt(id, 0);
}

bool LineListener::ReferencesListenerAt(std::int32_t id, std::int32_t depth) const {
  // A chain this deep can only be a cycle: treat it as leading back.
  if (depth > kMaxDepth) return true;
  for (std::int32_t end : ends_) {
    if (end == 0) continue;
    if (end == id) return true;
    const Listener* next = Manager()->FindListener(end);
    if (next != nullptr && next->GetKind() == kLineListener &&
        static_cast<const LineListener*>(next)->ReferencesListenerAt(id, depth + 1))
      return true;
  }
  return false;
}

bool LineListener::Resolve() {
  return ResolveAt(0);
}

bool LineListener::ResolveAt(std::int32_t depth) {
  if (!IsEnabled()) return false;
  if (depth > kMaxDepth) return false;
  alignas(16) Math::Vector points[kEnds];
  alignas(16) Math::Vector rotations[kEnds];
  for (std::int32_t e = 0; e < kEnds; ++e) {
    points[e] = offsets_[e];
    rotations[e] = {1.0f, 0.0f, 0.0f, 0.0f};
    if (ends_[e] == 0) continue;
    Listener* end = Manager()->FindListener(ends_[e]);
    if (end == nullptr) continue;
    if (end->GetKind() == kLineListener) static_cast<LineListener*>(end)->ResolveAt(depth + 1);
    alignas(16) Math::Vector position;
    end->GetPosition(position);
    points[e].Add(points[e], position);
    alignas(16) Math::Vector rotation;
    if (end->GetRotation(rotation)) rotations[e] = rotation;
  }
  alignas(16) Math::Vector span;
  points[1].Subtract(span, points[0]);
  span.Scale(span, fraction_);
  alignas(16) Math::Vector position;
  points[0].Add(position, span);
  StorePosition(position);
  if ((lineFlags_ & kInterpolateRotation) != 0) {
    rotations[1].Subtract(span, rotations[0]);
    span.Scale(span, fraction_);
    alignas(16) Math::Vector rotation;
    rotations[0].Add(rotation, span);
    StoreRotation(rotation);
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
