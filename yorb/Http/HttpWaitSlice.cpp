#include "yorb/Http/HttpWaitSlice.h"

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Yorb::Http {
namespace {

#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
// The kernel's scheduling attributes record (its first version, which every
// kernel that knows the calls accepts).
struct SchedulingAttributes {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the normal policy: the slice asked for, 0 the default
  std::uint64_t deadline;
  std::uint64_t period;
};

constexpr std::uint32_t kNormalPolicy = 0;
// The shortest slice the kernel grants a thread of the normal policy.
constexpr std::uint64_t kShortSliceNs = 100000;

bool ReadAttributes(SchedulingAttributes& attributes) {
  attributes = SchedulingAttributes{};
  return syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0) == 0;
}

bool WriteAttributes(SchedulingAttributes attributes) {
  attributes.size = sizeof(attributes);
  return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}
#endif

}  // namespace

HttpWaitSlice::HttpWaitSlice() {
#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  SchedulingAttributes attributes;
  // Only a thread of the normal policy, and one not already on a short slice.
  if (!ReadAttributes(attributes) || attributes.policy != kNormalPolicy ||
      (attributes.runtime != 0 && attributes.runtime <= kShortSliceNs)) {
    return;
  }
  previousRuntime_ = attributes.runtime;
  attributes.runtime = kShortSliceNs;
  changed_ = WriteAttributes(attributes);
#endif
}

HttpWaitSlice::~HttpWaitSlice() {
#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  if (!changed_) return;
  SchedulingAttributes attributes;
  if (!ReadAttributes(attributes)) return;
  attributes.runtime = previousRuntime_;
  WriteAttributes(attributes);
#endif
}

}  // namespace Yorb::Http
