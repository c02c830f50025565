#include "Component/source/Patch/VersionCheck.h"

#include "Component/source/Patch/StageErrors.h"
#include "Component/source/Patch/VersionCheckImpl.h"

namespace Component::Patch {

VersionCheck::VersionCheck(Yorb::Http::HttpClient& client)
    : impl_(std::make_unique<VersionCheckImpl>(client)) {}

VersionCheck::~VersionCheck() = default;

bool VersionCheck::Start(const char* host, const char* port, const Yorb::Misc::Utf8String& repository,
                         const char* version, const Yorb::Misc::Utf8String& directory,
                         const Yorb::Crypt::Cert* certificate, bool async) {
  return impl_->Start(host, port, repository, version, directory, certificate, async);
}

bool VersionCheck::Cancel(bool async) {
  return impl_->RequestCancel(async);
}

bool VersionCheck::IsBusy() const {
  return impl_->IsBusy();
}

bool VersionCheck::GetResult(std::uint32_t& code, VersionCheckResult& result) {
  switch (impl_->TakeOutcome(StageError::kCheckNeverRan, StageError::kCheckBusy)) {
    case StageThread::Outcome::kNeverRan:
    case StageThread::Outcome::kBusy:
      code = kResultNone;
      return false;
    case StageThread::Outcome::kFailed:
      code = kResultFailed;
      return true;
    case StageThread::Outcome::kSucceeded:
      impl_->CopyResult(result);
      code = result.patches.empty() ? kResultCurrent : kResultPatches;
      return true;
  }
  code = kResultNone;
  return false;
}

void VersionCheck::SetMaxBodySize(std::uint64_t bytes) {
  impl_->SetMaxBodySize(bytes);
}

}  // namespace Component::Patch
