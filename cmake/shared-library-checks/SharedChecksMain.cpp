// shared_library_checks well-typed | mistyped | one-counter
//   well-typed:  calls the callee's int(int) function through the caller
//                library; prints "result 42".
//   mistyped:    calls the callee's float(float) function the same way; the
//                function-type check stops the program.
//   one-counter: counts once in each library; prints "count 2" when both
//                reached one static local.
#include <cstdio>
#include <cstring>

#include "cmake/shared-library-checks/SharedChecks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s well-typed|mistyped|one-counter\n", argv[0]);
    return 2;
  }
  if (std::strcmp(argv[1], "well-typed") == 0) {
    std::printf("result %d\n", SharedChecks::CallAsIntFunction(SharedChecks::TwiceAddress(), 21));
    return 0;
  }
  if (std::strcmp(argv[1], "mistyped") == 0) {
    std::printf("result %d\n", SharedChecks::CallAsIntFunction(SharedChecks::SameAddress(), 21));
    return 0;
  }
  if (std::strcmp(argv[1], "one-counter") == 0) {
    SharedChecks::CountedInCallee();
    std::printf("count %d\n", SharedChecks::CountedInCaller());
    return 0;
  }
  std::fprintf(stderr, "unknown check %s\n", argv[1]);
  return 2;
}
