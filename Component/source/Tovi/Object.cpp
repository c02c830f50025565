#include "Component/source/Tovi/Object.h"

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

const Yorb::Misc::Utf8String& CategoryText() {
  static const Yorb::Misc::Utf8String text("Tovi.Object");
  return text;
}

}  // namespace

Object::Object() {
  BuildTypePath<Object>("Object");
}

Object::~Object() {
  // An entry left behind would be deleted a second time at the next pass.
  if (deferredDeleteLink_.queued) {
    if (ThreadContext* context = ThreadContext::Get()) {
      context->GetDeferredDeleteQueue().Leave(*this);
    }
  }
}

const Yorb::Misc::Utf8String& Object::GetCategoryName() const {
  return CategoryText();
}

const Yorb::Misc::Utf8String& Object::GetName() const {
  return CategoryText();
}

bool Object::IsKindOf(std::string_view name) const {
  if (typePath_ == nullptr) {
    return false;
  }
  std::string needle;
  needle.reserve(name.size() + 2);
  needle += '.';
  needle += name;
  needle += '.';
  return typePath_->path.find(needle) != std::string::npos;
}

TypePath Object::MakeTypePath(const TypePath* base, const char* name) {
  TypePath record;
  record.path = base != nullptr ? base->path : std::string(".");
  record.path += name;
  record.path += '.';
  record.name = name;
  return record;
}

}  // namespace Tovi
