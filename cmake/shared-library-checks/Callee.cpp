#include "cmake/shared-library-checks/SharedChecks.h"

namespace SharedChecks {

int Twice(int value) {
  return 2 * value;
}

float Same(float value) {
  return value;
}

void* TwiceAddress() {
  return reinterpret_cast<void*>(&Twice);
}

void* SameAddress() {
  return reinterpret_cast<void*>(&Same);
}

int CountedInCallee() {
  return ++CallCount();
}

}  // namespace SharedChecks
