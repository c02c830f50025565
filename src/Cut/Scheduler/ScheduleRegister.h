#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Memory/SpinLock.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// A record that the code starting a schedule hands to the schedule's clips.
// The register keeps only its address (not owned); the game gives the
// record its type.
class IScheduleParameter {
 public:
  virtual ~IScheduleParameter() = default;
};

// The register file of a scheduler as the game sees it through the cut
// handle: eight number registers and five text registers of at most 31
// characters.
class IScheduleRegister {
 public:
  virtual ~IScheduleRegister() = default;
#define CORVANE_NUMBER_REGISTER(n)               \
  virtual std::int32_t GetNumber##n() const = 0; \
  virtual void SetNumber##n(std::int32_t value) = 0;
  CORVANE_NUMBER_REGISTER(0)
  CORVANE_NUMBER_REGISTER(1)
  CORVANE_NUMBER_REGISTER(2)
  CORVANE_NUMBER_REGISTER(3)
  CORVANE_NUMBER_REGISTER(4)
  CORVANE_NUMBER_REGISTER(5)
  CORVANE_NUMBER_REGISTER(6)
  CORVANE_NUMBER_REGISTER(7)
#undef CORVANE_NUMBER_REGISTER
  virtual std::int32_t GetNumber(std::int32_t index) const = 0;
  virtual void SetNumber(std::int32_t index, std::int32_t value) = 0;
#define CORVANE_TEXT_REGISTER(n)                \
  virtual const char* GetString##n() const = 0; \
  virtual void SetString##n(const char* text) = 0;
  CORVANE_TEXT_REGISTER(0)
  CORVANE_TEXT_REGISTER(1)
  CORVANE_TEXT_REGISTER(2)
  CORVANE_TEXT_REGISTER(3)
  CORVANE_TEXT_REGISTER(4)
#undef CORVANE_TEXT_REGISTER
  virtual const char* GetString(std::int32_t index) const = 0;
  virtual void SetString(std::int32_t index, const char* text) = 0;
};

// The register file, zero-filled at construction. The game writes it from
// its own thread while the scheduler's clips read it: number registers are
// atomics, text registers are written under a spin lock and are best read
// with CopyString. Indices outside 0..7 and 0..4 are ignored on writes and
// read as 0 and the empty text.
class ScheduleRegister : public IScheduleRegister, public Common::CutSceneMemoryObject {
 public:
  static constexpr int kNumberCount = 8;
  static constexpr int kTextCount = 5;
  static constexpr std::size_t kTextSize = 32;

  ScheduleRegister() = default;
  ~ScheduleRegister() override = default;

#define CORVANE_NUMBER_REGISTER(n)                 \
  std::int32_t GetNumber##n() const override {     \
    return GetNumber(n);                           \
  }                                                \
  void SetNumber##n(std::int32_t value) override { \
    SetNumber(n, value);                           \
  }
  CORVANE_NUMBER_REGISTER(0)
  CORVANE_NUMBER_REGISTER(1)
  CORVANE_NUMBER_REGISTER(2)
  CORVANE_NUMBER_REGISTER(3)
  CORVANE_NUMBER_REGISTER(4)
  CORVANE_NUMBER_REGISTER(5)
  CORVANE_NUMBER_REGISTER(6)
  CORVANE_NUMBER_REGISTER(7)
#undef CORVANE_NUMBER_REGISTER
  std::int32_t GetNumber(std::int32_t index) const override;
  void SetNumber(std::int32_t index, std::int32_t value) override;
#define CORVANE_TEXT_REGISTER(n)                 \
  const char* GetString##n() const override {    \
    return GetString(n);                         \
  }                                              \
  void SetString##n(const char* text) override { \
    SetString(n, text);                          \
  }
  CORVANE_TEXT_REGISTER(0)
  CORVANE_TEXT_REGISTER(1)
  CORVANE_TEXT_REGISTER(2)
  CORVANE_TEXT_REGISTER(3)
  CORVANE_TEXT_REGISTER(4)
#undef CORVANE_TEXT_REGISTER
  // The register itself (always NUL-terminated); "" for a bad index.
  const char* GetString(std::int32_t index) const override;
  // Copies the text up to its NUL, at most 31 characters; the rest of the
  // register is cleared. A null text clears the register.
  void SetString(std::int32_t index, const char* text) override;
  // A consistent copy of text register `index` (the empty text for a bad index).
  void CopyString(std::int32_t index, char (&out)[kTextSize]) const;
  // The parameter record of the schedule (null: none). A slot of its own,
  // beside the text registers, so that a text written into a register can
  // never be read back as a record's address.
  void SetParameter(IScheduleParameter* record) {
    parameter_.store(record);
  }
  IScheduleParameter* GetParameter() const {
    return parameter_.load();
  }

 private:
  std::atomic<std::int32_t> numbers_[kNumberCount] = {};
  char texts_[kTextCount][kTextSize] = {};
  mutable Memory::SpinLock textLock_;
  std::atomic<IScheduleParameter*> parameter_{nullptr};
};

// Register arithmetic of the calculate-register clip.
enum class RegisterMode : std::uint8_t { kRegisterAndConstant = 0, kRegisterAndRegister = 1 };
enum class RegisterOperator : std::int8_t {
  kAdd = 0,
  kSubtract = 1,
  kMultiply = 2,
  kDivide = 3,
  kRemainder = 4
};

// 32-bit wrap-around for add, subtract and multiply; divide truncates
// toward zero, remainder takes the dividend's sign; a divisor of 0 and an
// unknown operator give 0.
std::int32_t ApplyRegisterOperator(std::int8_t op, std::int32_t a, std::int32_t b);
// The result of a calculate-register record (mode, operator, operand
// registers, constant) against a register file; any other mode gives the
// constant.
std::int32_t CalculateRegisterValue(const IScheduleRegister& registers, std::uint8_t mode, std::int8_t op,
                                    std::int8_t first, std::int8_t second, std::int32_t constant);

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
