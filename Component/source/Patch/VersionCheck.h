#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Patch/PatchContext.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Crypt {
class Cert;
}
namespace Yorb::Http {
class HttpClient;
}

namespace Component::Patch {

class VersionCheckImpl;

// What a finished version check found.
struct VersionCheckResult {
  std::int32_t protocol = -1;  // 0 torrent, 1 http, -1 other
  std::uint64_t totalLength = 0;
  std::int32_t patchType = -1;  // 0 ZuDudez, 1 RTPatch, 2 VcdPatch, -1 other
  Yorb::Misc::Utf8String infoUrl;
  Yorb::Misc::Utf8String latestVersion;
  std::vector<PatchDownloadContext> patches;
};

// The version check: asks the patch server whether a repository is current
// and stores the signed metainfo files of the patches that lead to the latest
// version. The HTTP listeners run on the thread that services the client.
class VersionCheck {
 public:
  // Result codes of GetResult.
  static constexpr std::uint32_t kResultNone = 0;
  static constexpr std::uint32_t kResultPatches = 1;
  static constexpr std::uint32_t kResultCurrent = 2;
  static constexpr std::uint32_t kResultFailed = 3;
  static constexpr std::uint64_t kDefaultMaxBodySize = std::uint64_t{64} << 20;

  explicit VersionCheck(Yorb::Http::HttpClient& client);
  ~VersionCheck();
  VersionCheck(const VersionCheck&) = delete;
  VersionCheck& operator=(const VersionCheck&) = delete;

  // The certificate verifies the parts' signatures and must outlive the
  // check; without one every listed part is refused. False while a check
  // runs (20440) or when the thread cannot start; a synchronous start also
  // answers false, with the check's codes, when it failed.
  bool Start(const char* host, const char* port, const Yorb::Misc::Utf8String& repository,
             const char* version, const Yorb::Misc::Utf8String& directory,
             const Yorb::Crypt::Cert* certificate, bool async);
  bool Cancel(bool async);
  bool IsBusy() const;
  // False with code 0 before any check (20454) or while one runs (20440);
  // true with 1 (patches listed), 2 (current) or 3 (failed: its codes are
  // now on the caller's stack).
  bool GetResult(std::uint32_t& code, VersionCheckResult& result);

  // A reply body beyond this many bytes fails the check (20445).
  void SetMaxBodySize(std::uint64_t bytes);

 private:
  std::unique_ptr<VersionCheckImpl> impl_;
};

}  // namespace Component::Patch
