#include "yorb/Socket/SocketLog.h"

#include <cstdio>

namespace Yorb::Socket {

void LogSocketFailure(const char* text, long long number) {
  std::fprintf(stderr, "%s%lld\n", text, number);
  std::fflush(stderr);
}

void LogSocketText(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

}  // namespace Yorb::Socket
