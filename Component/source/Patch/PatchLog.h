#pragma once

#include <cstdint>
#include <functional>

namespace Component::Patch {

// The applier's text log. Each line is formatted into a 4096-byte buffer (a
// format of 4096 bytes or more prints nothing) and goes to the standard
// output and the debugger output, or to a sink that replaces both.
class PatchLog {
 public:
  static constexpr std::uint32_t kBufferSize = 4096;
  using Sink = std::function<void(const char* text)>;

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  Sink sink_;
};

}  // namespace Component::Patch
