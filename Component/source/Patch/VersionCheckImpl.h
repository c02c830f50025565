#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Patch/StageThread.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Http/HttpHeader.h"
#include "yorb/Http/HttpStatusLine.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Crypt {
class Cert;
}
namespace Yorb::Http {
class HttpClient;
class HttpRequest;
}  // namespace Yorb::Http

namespace Component::Patch {

struct VersionCheckResult;

// The version check's worker thread ("VersionCheckImpl"). It starts the
// request and waits for it; the request's listeners, on the thread that
// services the client, check the headers, store the body and report the end
// through atomic words. The worker then splits the body, stores each part
// under a temporary name, verifies every listed part's signature and only
// then gives the parts their names.
class VersionCheckImpl : public StageThread {
 public:
  enum Status : std::int32_t {
    kIdle = 0,
    kStarting = 1,
    kRequestStarted = 2,
    kRequestSent = 3,
    kHeadersAccepted = 4,
    kBodyComplete = 5,
    kFinished = 6,
  };
  static constexpr int kHttpOk = 200;
  static constexpr int kHttpNoContent = 204;
  static constexpr int kHttpGone = 410;

  explicit VersionCheckImpl(Yorb::Http::HttpClient& client);
  ~VersionCheckImpl() override;

  bool Start(const char* host, const char* port, const Yorb::Misc::Utf8String& repository,
             const char* version, const Yorb::Misc::Utf8String& directory,
             const Yorb::Crypt::Cert* certificate, bool async);
  // Fills the result of a finished check without codes; answers the number of patches.
  void CopyResult(VersionCheckResult& result) const;
  void SetMaxBodySize(std::uint64_t bytes) { maxBodySize_ = bytes; }

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  // A part stored under a temporary name until the signatures held.
  struct StagedPart {
    std::string temporaryPath;
    std::string finalPath;
    std::int32_t listIndex = -1;  // in patches_, or -1 for a part that is only stored
    std::uint8_t digest[Yorb::Crypt::Sha1::kDigestSize] = {};
  };

  bool OnRequestSent(Yorb::Http::HttpRequest* request);
  bool OnResponseHeader(Yorb::Http::HttpRequest* request, const Yorb::Http::HttpStatusLine& line,
                        const Yorb::Http::HttpHeader& header);
  bool OnResponseData(Yorb::Http::HttpRequest* request, const std::uint8_t* bytes, std::uint32_t count);
  bool OnResponseComplete(Yorb::Http::HttpRequest* request, std::uint32_t total);
  void OnRequestError(Yorb::Http::HttpRequest* request, std::int32_t code);

  void CheckHeaders(const Yorb::Http::HttpHeader& header);
  void TakeResponse();
  void ParseMultipartBody();
  void StagePart(const char* content, std::size_t size, const std::string& name, StagedPart& staged);
  bool VerifySignatures();
  void NameParts();
  void DropStagedParts();
  void ReleaseRequest();
  void CloseBody();
  void FailRun();

  Yorb::Http::HttpClient& client_;
  Yorb::Http::HttpRequest* request_ = nullptr;
  std::string host_;
  std::string port_;
  Yorb::Misc::Utf8String repository_;
  std::string version_;
  std::string directory_;
  const Yorb::Crypt::Cert* certificate_ = nullptr;
  bool headerOnly_ = false;
  std::uint64_t maxBodySize_;

  // Written by the listeners before the request ends; read by the worker
  // only after requestEnded_ reads true.
  std::string bodyPath_;
  int bodyFile_ = -1;
  std::uint64_t bodySize_ = 0;
  std::string delimiter_;
  int httpStatus_ = 0;
  Yorb::Misc::ErrorStack::Codes requestErrors_;
  std::atomic<bool> requestEnded_{false};
  std::atomic<bool> requestFailed_{false};

  std::vector<PatchDownloadContext> patches_;
  std::vector<StagedPart> staged_;
  std::string latestVersion_;
  std::int32_t protocol_ = -1;
  std::int32_t patchType_ = -1;
  std::string infoUrl_;
};

}  // namespace Component::Patch
