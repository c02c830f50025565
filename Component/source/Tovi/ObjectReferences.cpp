#include "Component/source/Tovi/ObjectReferences.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

void AddReference(Object* object) {
  if (object == nullptr) {
    return;
  }
  ThreadContext::Install().AddReference(object);
}

void ReleaseReference(const Object* object) {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->ReleaseReference(object);
  }
}

void ForgetReference(const Object* object) {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->ForgetReference(object);
  }
}

void FormatAddress(const void* address, Yorb::Misc::Utf8String& out) {
  if (address == nullptr) {
    out.Clear();
    return;
  }
  out.AssignFormat("0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
}

void FormatObjectReference(const Object* object, Yorb::Misc::Utf8String& out) {
  FormatAddress(object, out);
}

Object* ObjectFromText(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    return nullptr;
  }
  const ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return nullptr;
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text, &end, 0);
  if (end == text || errno == ERANGE || number > UINTPTR_MAX) {
    return nullptr;
  }
  return context->FindReferenced(static_cast<std::uintptr_t>(number));
}

}  // namespace Tovi
