#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Records after the 16-byte clip header (sizes include it).
struct NUMBER_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct STRING_CLIP_DATA {
  std::uint8_t bytes[47];
};
struct CALCULATEREGISTERCLIP_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct REGISTER_CLIP_DATA {
  std::uint8_t bytes[20];
};
using GETNUMBERREGISTER_CLIP_DATA = REGISTER_CLIP_DATA;
using SETNUMBERREGISTER_CLIP_DATA = REGISTER_CLIP_DATA;
using GETSTRINGREGISTER_CLIP_DATA = REGISTER_CLIP_DATA;
using SETSTRINGREGISTER_CLIP_DATA = REGISTER_CLIP_DATA;

// A clip over a record of at least sizeof(DATA) bytes; a shorter record
// (by its size field) makes the clip do nothing.
template <class DATA>
class CheckedClip : public BaseClipImpl<DATA> {
 public:
  using BaseClipImpl<DATA>::BaseClipImpl;

 protected:
  bool IsComplete() const {
    const std::int16_t size = this->GetRecordSize();
    return size > 0 && static_cast<std::size_t>(size) >= sizeof(DATA);
  }
};

// Holds one number: the record's value on entry.
class NumberClip : public CheckedClip<NUMBER_CLIP_DATA> {
 public:
  static constexpr const char* kName = "NumberClip";
  using CheckedClip::CheckedClip;
  void OnEnter(const ClipParameter& parameter) override;
  void SetValue16(std::int16_t value) override { number_ = value; }
  std::int32_t GetValue16() const override { return number_; }
  void SetNumber(std::int32_t value) { number_ = value; }

 private:
  std::int32_t number_ = 0;
};

// Holds one text of at most 31 characters: the record's on entry.
class StringClip : public CheckedClip<STRING_CLIP_DATA> {
 public:
  static constexpr const char* kName = "StringClip";
  static constexpr std::size_t kTextSize = 32;
  StringClip(const std::uint8_t* data, const ClipType* type) : CheckedClip(data, type) {}
  void OnEnter(const ClipParameter& parameter) override;
  const char* GetText() const override { return text_; }
  // Copies up to the text's NUL, at most 31 characters; the rest is cleared.
  void SetText(const char* text) override;

 private:
  char text_[kTextSize] = {};
};

// Register arithmetic on entry (see CalculateRegisterValue).
class CalculateRegisterClip : public CheckedClip<CALCULATEREGISTERCLIP_CLIP_DATA> {
 public:
  static constexpr const char* kName = "CalculateRegisterClip";
  using CheckedClip::CheckedClip;
  void OnEnter(const ClipParameter& parameter) override;
};

// Moves a value between a value clip and a register every idle frame.
class RegisterClip : public CheckedClip<REGISTER_CLIP_DATA> {
 public:
  using CheckedClip::CheckedClip;
  void OnIdle(const ClipParameter& parameter) override;

 protected:
  virtual void Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) = 0;
};

class GetNumberRegisterClip : public RegisterClip {
 public:
  static constexpr const char* kName = "GetNumberRegisterClip";
  using RegisterClip::RegisterClip;

 protected:
  void Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) override;
};

class SetNumberRegisterClip : public RegisterClip {
 public:
  static constexpr const char* kName = "SetNumberRegisterClip";
  using RegisterClip::RegisterClip;

 protected:
  void Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) override;
};

class GetStringRegisterClip : public RegisterClip {
 public:
  static constexpr const char* kName = "GetStringRegisterClip";
  using RegisterClip::RegisterClip;

 protected:
  void Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) override;
};

class SetStringRegisterClip : public RegisterClip {
 public:
  static constexpr const char* kName = "SetStringRegisterClip";
  using RegisterClip::RegisterClip;

 protected:
  void Move(ClipBase& value, ScheduleRegister& registers, std::int16_t index) override;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
