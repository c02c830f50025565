#include "src/Cut/Scheduler/RegisterClips.h"

#include <cstring>

#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

namespace {
constexpr std::size_t kValueOffset = 16;
constexpr std::size_t kTextLength = 31;
}  // namespace

void NumberClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (IsComplete()) number_ = CutData::I32(data_ + kValueOffset);
}

void StringClip::SetText(const char* text) {
  std::memset(text_, 0, sizeof(text_));
  if (text == nullptr) return;
  for (std::size_t i = 0; i < kTextLength && text[i] != '\0'; ++i) text_[i] = text[i];
}

void StringClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const std::int16_t size = GetRecordSize();
  if (size <= static_cast<std::int16_t>(kValueOffset)) return;
  // Only the record's own bytes: a short record ends the text early.
  const std::size_t available = static_cast<std::size_t>(size) - kValueOffset;
  std::memset(text_, 0, sizeof(text_));
  for (std::size_t i = 0; i < kTextLength && i < available && data_[kValueOffset + i] != 0; ++i)
    text_[i] = static_cast<char>(data_[kValueOffset + i]);
}

void CalculateRegisterClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete() || parameter.scheduler == nullptr) return;
  ScheduleRegister& registers = parameter.scheduler->GetRegisters();
  const std::int32_t result = CalculateRegisterValue(
      registers, data_[17], static_cast<std::int8_t>(data_[18]), static_cast<std::int8_t>(data_[19]),
      static_cast<std::int8_t>(data_[20]), CutData::I32(data_ + 24));
  SetValue16(static_cast<std::int16_t>(result));
  registers.SetNumber(static_cast<std::int8_t>(data_[16]), result);
}

void RegisterClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (!IsComplete() || parameter.scheduler == nullptr) return;
  ClipBase* value = parameter.scheduler->GetClip(CutData::I16(data_ + 16));
  if (value == nullptr) return;
  Move(*value, parameter.scheduler->GetRegisters(), CutData::I16(data_ + 18));
}

void GetNumberRegisterClip::Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) {
  const std::int32_t number = registers.GetNumber(index);
  if (auto* numberClip = dynamic_cast<NumberClip*>(&value)) {
    numberClip->SetNumber(number);
  } else {
    value.SetValue16(static_cast<std::int16_t>(number));
  }
}

void SetNumberRegisterClip::Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) {
  registers.SetNumber(index, value.GetValue16());
}

void GetStringRegisterClip::Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) {
  char text[ScheduleRegister::kTextSize];
  registers.CopyString(index, text);
  value.SetText(text);
}

void SetStringRegisterClip::Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) {
  registers.SetString(index, value.GetText());
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
