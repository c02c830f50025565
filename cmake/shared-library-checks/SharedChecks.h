// Functions of the two small shared libraries that check what the sanitizer
// builds' link and compile options keep across libraries (top
// CMakeLists.txt): the function-type check still compares the types of two
// libraries' functions, and an inline function's static local still has one
// instance in the whole program.
#pragma once

namespace SharedChecks {

using IntFunction = int (*)(int);

// In the callee library.
int Twice(int value);
float Same(float value);
// The two functions' addresses as untyped pointers, as a table of callbacks
// or a symbol looked up by name hands them over.
void* TwiceAddress();
void* SameAddress();
// The calls the callee library counts through CallCount().
int CountedInCallee();

// In the caller library: calls `function` as an int(int) function (the
// function-type check stands at this call), and counts through CallCount().
int CallAsIntFunction(void* function, int value);
int CountedInCaller();

// One counter for the whole program, whichever library asks.
inline int& CallCount() {
  static int count = 0;
  return count;
}

}  // namespace SharedChecks
