#include "Component/source/Patch/Apply.h"

namespace Component::Patch {

using Yorb::Misc::Utf8String;

namespace {

bool ApplyDefaultNotCanceled(void*) {
  return false;
}
bool ApplyDefaultHeader(unsigned int, void*) {
  return true;
}
bool ApplyDefaultEntryBegin(const Utf8String&, void*) {
  return true;
}
void ApplyDefaultEntryEnd(const Utf8String&, bool, std::uint64_t, std::int64_t, std::int64_t, void*) {}
bool ApplyDefaultCheckResult(const ApplyCheckResult& result, void*) {
  return result.result;
}

}  // namespace

Apply::Apply(const Utf8String& patchPath, const Utf8String& root, std::int32_t ignoreMissing,
             std::int32_t ignoreOldMismatch)
    : IsCanceled(ApplyDefaultNotCanceled),
      OnFileHeader(ApplyDefaultHeader),
      OnEntryBegin(ApplyDefaultEntryBegin),
      OnEntryEnd(ApplyDefaultEntryEnd),
      OnCheckEntryBegin(ApplyDefaultEntryBegin),
      OnCheckEntryEnd(ApplyDefaultEntryEnd),
      OnCheckResult(ApplyDefaultCheckResult),
      patchPath_(patchPath),
      root_(root),
      ignoreMissing_(ignoreMissing),
      ignoreOldMismatch_(ignoreOldMismatch) {
  const std::uint32_t length = root_.GetByteLength();
  if (length == 0 || (root_.GetByteAt(length - 1) != '/' && root_.GetByteAt(length - 1) != '\\'))
    root_.AppendByte('/');
  for (std::uint32_t i = 0; i < root_.GetByteLength(); ++i) {
    if (root_.GetByteAt(i) == '\\') *root_.GetBufferAt(i) = '/';
  }
}

Apply::~Apply() = default;

}  // namespace Component::Patch
