#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Curves/KeyedCurves.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

struct MESSAGE_CLIP_DATA {
  std::uint8_t bytes[56];
};
struct FADESCREEN_CLIP_DATA {
  std::uint8_t bytes[24];
};
// A count and bands of 8 bytes; the size is the header's.
struct RANDOM_CLIP_DATA {
  std::uint8_t bytes[20];
};
// The number form; the string form is 88 bytes.
struct GETNUMBER_CLIP_DATA {
  std::uint8_t bytes[32];
};
using SENDMESSAGE_CLIP_DATA = GETNUMBER_CLIP_DATA;

// A text message; a message number the resource listener refuses ends it.
class TextLabelClip : public BaseClipImpl<MESSAGE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "TextLabelClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

// A full-screen colour fade from the "Color" and "Alpha" curves.
class FadeScreenClip : public BaseClipImpl<FADESCREEN_CLIP_DATA> {
 public:
  static constexpr const char* kName = "FadeScreenClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

 private:
  void Unbind();
  KeyedCurves keyed_;
  const KeyedCurves::ICurve* colour_[3] = {};
  const KeyedCurves::ICurve* alpha_ = nullptr;
};

// A random value from one of the record's bands.
class RandomClip : public BaseClipImpl<RANDOM_CLIP_DATA> {
 public:
  static constexpr const char* kName = "RandomClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

// The number and string forms of the value and message records.
template <class DATA>
class ValueFormClip : public BaseClipImpl<DATA> {
 public:
  static constexpr std::int32_t kEndless = 2147483647;
  static constexpr std::size_t kTextSize = 32;
  using BaseClipImpl<DATA>::BaseClipImpl;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;

 protected:
  bool IsStringForm() const;
  std::int32_t First() const;
  std::int32_t Second() const;
  // The record's texts, cut at 32 characters when not terminated.
  void Texts(char (&first)[kTextSize + 1], char (&second)[kTextSize + 1]) const;
};

// Takes a number or text from the record on entry.
class GetNumberClip : public ValueFormClip<GETNUMBER_CLIP_DATA> {
 public:
  static constexpr const char* kName = "GetNumberClip";
  using ValueFormClip::ValueFormClip;
  void OnEnter(const ClipParameter& parameter) override;
  virtual void SetNumber(std::int32_t first, std::int32_t second, const ClipParameter& parameter);
  virtual void SetString(const char* first, const char* second, const ClipParameter& parameter);
};

// Keeps a text as its value: the record's, a number as text, or the actor's
// name for the text "Name".
class GetStringClip : public GetNumberClip {
 public:
  static constexpr const char* kName = "GetStringClip";
  using GetNumberClip::GetNumberClip;
  void SetNumber(std::int32_t first, std::int32_t second, const ClipParameter& parameter) override;
  void SetString(const char* first, const char* second, const ClipParameter& parameter) override;
  const char* GetText() const override { return text_; }
  void SetText(const char* text) override;

 private:
  char text_[kTextSize + 1] = {};
};

// Hands its number or texts every frame to the two hooks that derived
// message clips fill; here they do nothing.
class SendMessageClip : public ValueFormClip<SENDMESSAGE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SendMessageClip";
  using ValueFormClip::ValueFormClip;
  void OnIdle(const ClipParameter& parameter) override;
  virtual void SetNumber(std::int32_t first, std::int32_t second);
  virtual void SetString(const char* first, const char* second);
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
