#pragma once

#include <cstdint>
#include <deque>

namespace Yorb::Misc {

// Per-thread stack of numeric error codes. A failing operation pushes its most
// specific code first and more general ones on top; callers read, search, save
// and restore the stack. Each thread sees only its own stack.
class ErrorStack {
 public:
  using Code = std::int32_t;
  using Codes = std::deque<Code>;

  static constexpr int kCapacity = 32;

  // Base library file codes.
  static constexpr Code kRemoveStopped = 10701;
  static constexpr Code kSearchStopped = 10702;
  static constexpr Code kRemoveDirectoryMissing = 10704;
  static constexpr Code kSearchDirectoryMissing = 10705;
  static constexpr Code kCopySourceMissing = 10706;
  static constexpr Code kCopyTargetEmpty = 10707;
  static constexpr Code kFileNotFound = 10708;
  static constexpr Code kFileNotOpen = 10709;
  static constexpr Code kLargeFileNoBuffer = 10710;

  // Markers naming the kind of foreign code directly below them.
  static constexpr Code kSystemErrorMarker = 19900;
  static constexpr Code kCrtErrorMarker = 19901;
  static constexpr Code kZlibErrorMarker = 19903;

  ErrorStack() = delete;

  static int Push(Code code);
  static int Set(Code code);
  static void Clear();
  static Code Pop();
  static Code GetLast();
  static Code GetFirst();
  static int Count();
  static bool HasError();
  static bool IsEmpty();
  static bool Contains(Code code);
  // For each code of [first, last) in array order, looks through the entries
  // from the oldest; answers the first array code that is on the stack, or 0.
  static Code FindAny(const Code* first, const Code* last);

  static void Save(Codes& out);
  static void SaveNewestFirst(Codes& out);
  static void Restore(const Codes& codes);

  [[noreturn]] static void Throw(Code code);
  [[noreturn]] static void SetAndThrow(Code code);

  static int PushPair(Code code, Code detail);
  static int SetPair(Code code, Code detail);
  [[noreturn]] static void ThrowPair(Code code, Code detail);
  [[noreturn]] static void SetAndThrowPair(Code code, Code detail);

  // Operating-system codes are first offered to the HTTP translation; a
  // translated code is pushed alone, any other goes below the 19900 marker.
  static int PushSystemError(Code systemCode);
  static int SetSystemError(Code systemCode);
  [[noreturn]] static void ThrowSystemError(Code systemCode);
  [[noreturn]] static void SetAndThrowSystemError(Code systemCode);

  static int PushCrtError(Code errorNumber);
  static int SetCrtError(Code errorNumber);
  [[noreturn]] static void ThrowCrtError(Code errorNumber);
  [[noreturn]] static void SetAndThrowCrtError(Code errorNumber);

  // Diagnostic hook; intentionally does nothing.
  static void Dump(bool verbose);
};

}  // namespace Yorb::Misc
