#include "src/Cut/Scheduler/ScheduleRegister.h"

#include <cstring>
#include <limits>

namespace YORB::Ulka::Engine::Cut::Scheduler {

std::int32_t ScheduleRegister::GetNumber(std::int32_t index) const {
  if (index < 0 || index >= kNumberCount) return 0;
  return numbers_[index].load(std::memory_order_acquire);
}

void ScheduleRegister::SetNumber(std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= kNumberCount) return;
  numbers_[index].store(value, std::memory_order_release);
}

const char* ScheduleRegister::GetString(std::int32_t index) const {
  if (index < 0 || index >= kTextCount) return "";
  return texts_[index];
}

void ScheduleRegister::SetString(std::int32_t index, const char* text) {
  if (index < 0 || index >= kTextCount) return;
  // Read no further than the source's NUL: sources may be shorter than 31 bytes.
  std::size_t length = 0;
  if (text != nullptr) {
    while (length < kTextSize - 1 && text[length] != '\0') ++length;
  }
  Memory::SpinLockGuard guard(textLock_);
  std::memset(texts_[index], 0, kTextSize);
  if (length > 0) std::memcpy(texts_[index], text, length);
}

void ScheduleRegister::CopyString(std::int32_t index, char (&out)[kTextSize]) const {
  std::memset(out, 0, kTextSize);
  if (index < 0 || index >= kTextCount) return;
  Memory::SpinLockGuard guard(textLock_);
  std::memcpy(out, texts_[index], kTextSize - 1);
}

std::int32_t ApplyRegisterOperator(std::int8_t op, std::int32_t a, std::int32_t b) {
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (static_cast<RegisterOperator>(op)) {
    case RegisterOperator::kAdd:
      return static_cast<std::int32_t>(ua + ub);
    case RegisterOperator::kSubtract:
      return static_cast<std::int32_t>(ua - ub);
    case RegisterOperator::kMultiply:
      return static_cast<std::int32_t>(ua * ub);
    case RegisterOperator::kDivide:
      if (b == 0) return 0;
      // The one quotient that does not fit wraps as the multiplication would.
      if (a == std::numeric_limits<std::int32_t>::min() && b == -1) return a;
      return a / b;
    case RegisterOperator::kRemainder:
      if (b == 0 || b == -1) return 0;
      return a % b;
  }
  return 0;
}

std::int32_t CalculateRegisterValue(const IScheduleRegister& registers, std::uint8_t mode, std::int8_t op,
                                    std::int8_t first, std::int8_t second, std::int32_t constant) {
  if (mode == static_cast<std::uint8_t>(RegisterMode::kRegisterAndConstant))
    return ApplyRegisterOperator(op, registers.GetNumber(first), constant);
  if (mode == static_cast<std::uint8_t>(RegisterMode::kRegisterAndRegister))
    return ApplyRegisterOperator(op, registers.GetNumber(first), registers.GetNumber(second));
  return constant;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
