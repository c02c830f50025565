#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Text {

// Raised when a variable of encoded text names a parameter of the other kind
// (a string read as a number or the reverse).
class BadCast : public std::bad_cast {
 public:
  const char* what() const noexcept override { return "bad cast"; }
};

// One value handed to encoded text: empty, a number or a shared string.
class TextParameter {
 public:
  enum Kind : std::uint8_t { kEmpty = 0, kNumber = 1, kString = 2 };

  TextParameter() = default;
  explicit TextParameter(std::int32_t number) : kind_(kNumber), number_(number) {}
  explicit TextParameter(const Yorb::Misc::Utf8String& text)
      : kind_(kString), text_(std::make_shared<const Yorb::Misc::Utf8String>(text)) {}
  explicit TextParameter(const char* text) : TextParameter(Yorb::Misc::Utf8String(text)) {}

  Kind GetKind() const { return kind_; }
  bool IsNumber() const { return kind_ == kNumber; }
  bool IsString() const { return kind_ == kString; }
  // Throw BadCast when the parameter holds the other kind (or nothing).
  std::int32_t GetNumber() const;
  const Yorb::Misc::Utf8String& GetString() const;

 private:
  Kind kind_ = kEmpty;
  std::int32_t number_ = 0;
  std::shared_ptr<const Yorb::Misc::Utf8String> text_;
};

// Ordered parameters with indexed access; encoded text counts them from one.
class TextParameterList {
 public:
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(items_.size()); }
  const TextParameter& operator[](std::uint32_t index) const { return items_[index]; }
  void Append(const TextParameter& item) { items_.push_back(item); }
  void AppendNumber(std::int32_t number) { items_.emplace_back(number); }
  void AppendString(const Yorb::Misc::Utf8String& text) { items_.emplace_back(text); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TextParameter> items_;
};

}  // namespace Component::Text
