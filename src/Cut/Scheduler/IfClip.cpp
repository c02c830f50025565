#include "src/Cut/Scheduler/IfClip.h"

#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

IfClip::IfClip(const std::uint8_t* data, const ClipType* type)
    : BaseClipImpl(data, type), branches_(data, static_cast<std::uint16_t>(CutData::I16(data))) {}

void IfClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  branches_.Rebuild();
  if (parameter.scheduler == nullptr || parameter.scheduler->GetAllClips() == nullptr) return;
  const std::int32_t chosen = branches_.Choose(*parameter.scheduler->GetAllClips());
  parameter.scheduler->ChangeTrackState(branches_.GetTrackGroup(), chosen);
}

void IfClip::SetData(const std::uint8_t* data) {
  ClipBase::SetData(data);
  branches_.Repoint(data);
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
