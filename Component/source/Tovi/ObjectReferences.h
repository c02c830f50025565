#pragma once

#include <cstdint>

#include "Component/source/Tovi/Object.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Counted references in the calling thread's reference map. An object is
// registered while a counted pointer refers to it; only registered objects
// can be named by text. Null, and calls on a thread without a context, are
// ignored.
void AddReference(Object* object);
void ReleaseReference(const Object* object);
// Erases the object's entry whatever its count (its destruction).
void ForgetReference(const Object* object);

// An address's text: "0x" and the address in hexadecimal, empty for null.
void FormatAddress(const void* address, Yorb::Misc::Utf8String& out);
// An object's text: "0x" and its address in hexadecimal, empty for null.
void FormatObjectReference(const Object* object, Yorb::Misc::Utf8String& out);
// The registered object a text names (automatic base, so "0x" reads
// hexadecimal), or null: an empty text, an unregistered address or a
// thread without a context. The number is only looked up, never used as a
// pointer.
Object* ObjectFromText(const char* text);
// The same, of the expected class.
template <class T>
T* ObjectFromTextAs(const char* text) {
  return dynamic_cast<T*>(ObjectFromText(text));
}

}  // namespace Tovi
