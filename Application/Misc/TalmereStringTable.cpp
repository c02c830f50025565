#include "Application/Misc/TalmereStringTable.h"

#include <cstring>
#include <string>

namespace Application::Misc {

namespace {

using Yorb::Misc::Utf8String;

enum class Segment { kId, kInteger, kString, kSuffix };

}  // namespace

TalmereStringTable::TalmereStringTable(StringTableTextService* service, std::int32_t language)
    : defaultSheet_(kDefaultSheet), service_(service), language_(language) {}

bool TalmereStringTable::IsReference(const Utf8String& text) {
  const char* p = text.GetBuffer();
  return text.GetByteLength() >= 2 && p[0] == '@' && p[1] >= '0' && p[1] <= '9';
}

std::int32_t TalmereStringTable::ReadNumber(const char* begin, const char* end) {
  const char* p = begin;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  if (p == end) return 0;
  std::uint32_t value = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

TalmereStringTable::TextReference TalmereStringTable::Parse(const Utf8String& text) {
  TextReference reference;
  const char* p = text.GetBuffer() + 1;  // after "@"
  const char* const end = text.GetBuffer() + text.GetByteLength();
  Segment kind = Segment::kId;
  std::string content;
  auto finish = [&] {
    const char* begin = content.data();
    switch (kind) {
      case Segment::kId:
        reference.id = ReadNumber(begin, begin + content.size());
        break;
      case Segment::kInteger:
        reference.parameters.AppendNumber(ReadNumber(begin, begin + content.size()));
        break;
      case Segment::kString:
        reference.parameters.AppendString(Utf8String(content.c_str(), static_cast<int>(content.size())));
        break;
      case Segment::kSuffix:
        reference.suffix += Utf8String(content.c_str(), static_cast<int>(content.size()));
        break;
    }
    content.clear();
  };
  while (p < end) {
    if (*p != '/') {
      content.push_back(*p++);
      continue;
    }
    const char letter = p + 1 < end ? p[1] : '\0';
    if (letter == '@') {
      finish();
      reference.sheet = Utf8String(p + 2, static_cast<int>(end - (p + 2)));
      return reference;
    }
    if (letter == 'i' || letter == 's' || letter == 'd') {
      finish();
      kind = letter == 'i' ? Segment::kInteger : letter == 's' ? Segment::kString : Segment::kSuffix;
      p += 2;
      continue;
    }
    if (kind == Segment::kId) {
      // Part of the id, slash included: the id then reads as 0.
      content.push_back(*p++);
      continue;
    }
    // A new segment of the same kind, its first character included.
    finish();
    ++p;
  }
  finish();
  return reference;
}

Utf8String TalmereStringTable::RequestText(const Utf8String& text, const Utf8String& property,
                                           StringTableControl* control) {
  CancelText(control, property);
  if (!IsReference(text)) return text;
  TextReference reference = Parse(text);
  reference.property = property;
  pending_.emplace(control, std::move(reference));
  changed_ = true;
  return Utf8String();
}

void TalmereStringTable::CancelText(StringTableControl* control, const Utf8String& property) {
  auto range = pending_.equal_range(control);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.property.Equals(property)) {
      pending_.erase(it);
      changed_ = true;
      return;
    }
  }
}

void TalmereStringTable::CancelAll(StringTableControl* control) {
  if (pending_.erase(control) > 0) changed_ = true;
}

void TalmereStringTable::Update() {
  bool again = true;
  while (again) {
    again = false;
    changed_ = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
      StringTableControl* control = it->first;
      if (control == nullptr || !control->IsReadyForText()) {
        ++it;
        continue;
      }
      TextReference& reference = it->second;
      result_.Clear();
      const Utf8String& sheet = reference.sheet.IsEmpty() ? defaultSheet_ : reference.sheet;
      if (service_ == nullptr ||
          !service_->GetText(sheet, reference.id, language_, reference.parameters, result_)) {
        ++it;
        continue;
      }
      result_ += reference.suffix;
      property_ = reference.property;
      it = pending_.erase(it);
      control->SetValueFromString(property_, result_);
      // The control asked for or cancelled texts while its property was
      // set: the walk starts again.
      if (changed_) {
        again = true;
        break;
      }
    }
  }
}

}  // namespace Application::Misc
