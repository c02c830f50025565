#include "yorb/Misc/ErrorStack.h"

#include <algorithm>

#include "yorb/Misc/HttpErrorCode.h"

namespace Yorb::Misc {
namespace {

struct Stack {
  int top = -1;
  ErrorStack::Code entries[ErrorStack::kCapacity] = {};
};

// Fixed storage per thread: no allocation, no lock.
thread_local Stack t_stack;

}  // namespace

int ErrorStack::Push(Code code) {
  Stack& s = t_stack;
  if (s.top == kCapacity - 1) {
    std::copy(s.entries + 1, s.entries + kCapacity, s.entries);
    s.entries[kCapacity - 1] = code;
    return s.top;
  }
  s.entries[++s.top] = code;
  return s.top;
}

int ErrorStack::Set(Code code) {
  Clear();
  return Push(code);
}

void ErrorStack::Clear() {
  t_stack.top = -1;
}

ErrorStack::Code ErrorStack::Pop() {
  Stack& s = t_stack;
  if (s.top < 0) return 0;
  return s.entries[s.top--];
}

ErrorStack::Code ErrorStack::GetLast() {
  const Stack& s = t_stack;
  return s.top < 0 ? 0 : s.entries[s.top];
}

ErrorStack::Code ErrorStack::GetFirst() {
  const Stack& s = t_stack;
  return s.top < 0 ? 0 : s.entries[0];
}

int ErrorStack::Count() {
  return t_stack.top + 1;
}
bool ErrorStack::HasError() {
  return t_stack.top >= 0;
}
bool ErrorStack::IsEmpty() {
  return t_stack.top < 0;
}

bool ErrorStack::Contains(Code code) {
  const Stack& s = t_stack;
  // top + 1 first: with an empty stack (top -1) the end is the array's start,
  // not a pointer before it.
  const Code* end = s.entries + (s.top + 1);
  return std::find(s.entries, end, code) != end;
}

ErrorStack::Code ErrorStack::FindAny(const Code* first, const Code* last) {
  for (const Code* it = first; it != last; ++it) {
    if (Contains(*it)) return *it;
  }
  return 0;
}

void ErrorStack::Save(Codes& out) {
  const Stack& s = t_stack;
  out.assign(s.entries, s.entries + (s.top + 1));
}

void ErrorStack::SaveNewestFirst(Codes& out) {
  const Stack& s = t_stack;
  out.clear();
  for (int i = s.top; i >= 0; --i) out.push_back(s.entries[i]);
}

void ErrorStack::Restore(const Codes& codes) {
  Clear();
  for (Code code : codes) Push(code);
}

void ErrorStack::Throw(Code code) {
  Push(code);
  throw code;
}

void ErrorStack::SetAndThrow(Code code) {
  Clear();
  Throw(code);
}

int ErrorStack::PushPair(Code code, Code detail) {
  Push(detail);
  return Push(code);
}

int ErrorStack::SetPair(Code code, Code detail) {
  Clear();
  return PushPair(code, detail);
}

void ErrorStack::ThrowPair(Code code, Code detail) {
  Push(detail);
  Throw(code);
}

void ErrorStack::SetAndThrowPair(Code code, Code detail) {
  Clear();
  ThrowPair(code, detail);
}

int ErrorStack::PushSystemError(Code systemCode) {
  if (TranslateHttpErrorCode(&systemCode)) return Push(systemCode);
  return PushPair(kSystemErrorMarker, systemCode);
}

int ErrorStack::SetSystemError(Code systemCode) {
  Clear();
  return PushSystemError(systemCode);
}

void ErrorStack::ThrowSystemError(Code systemCode) {
  if (TranslateHttpErrorCode(&systemCode)) Throw(systemCode);
  Push(systemCode);
  Throw(kSystemErrorMarker);
}

void ErrorStack::SetAndThrowSystemError(Code systemCode) {
  Clear();
  ThrowSystemError(systemCode);
}

int ErrorStack::PushCrtError(Code errorNumber) {
  return PushPair(kCrtErrorMarker, errorNumber);
}

int ErrorStack::SetCrtError(Code errorNumber) {
  Clear();
  return PushCrtError(errorNumber);
}

void ErrorStack::ThrowCrtError(Code errorNumber) {
  ThrowPair(kCrtErrorMarker, errorNumber);
}

void ErrorStack::SetAndThrowCrtError(Code errorNumber) {
  Clear();
  ThrowCrtError(errorNumber);
}

void ErrorStack::Dump(bool) {}

}  // namespace Yorb::Misc
