#include "Component/source/Patch/VersionCheckImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <memory>

#include "Component/source/Patch/StageErrors.h"
#include "Component/source/Patch/VersionCheck.h"
#include "Component/source/Patch/VersionReply.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/File/LocalDir.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Http/HttpRequest.h"
#include "yorb/Http/HttpRequestStatus.h"
#include "yorb/Misc/NumberText.h"

namespace Component::Patch {

using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::int32_t kCheckStepDone = 1;
constexpr std::uint32_t kRequestPollMs = 1;
constexpr mode_t kStoredFileMode = 0644;
constexpr const char kStagingPattern[] = "/.vercheck-XXXXXX";

// Closes a descriptor when it goes.
class CheckFd {
 public:
  explicit CheckFd(int fd = -1) : fd_(fd) {}
  ~CheckFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  CheckFd(const CheckFd&) = delete;
  CheckFd& operator=(const CheckFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ParseLength(const std::string& text, std::uint64_t& length) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < 0) return false;
  length = static_cast<std::uint64_t>(value);
  return true;
}

std::string Required(const Yorb::Http::HttpHeader& header, const char* name) {
  std::string value;
  if (!header.Find(name, value)) ErrorStack::SetAndThrow(StageError::kBadHeader);
  return value;
}

}  // namespace

VersionCheckImpl::VersionCheckImpl(Yorb::Http::HttpClient& client)
    : StageThread(true, "VersionCheckImpl", kFinished),
      client_(client),
      maxBodySize_(VersionCheck::kDefaultMaxBodySize) {}

VersionCheckImpl::~VersionCheckImpl() {
  StopWorker();
}

bool VersionCheckImpl::Start(const char* host, const char* port, const Utf8String& repository,
                             const char* version, const Utf8String& directory,
                             const Yorb::Crypt::Cert* certificate, bool async) {
  if (!Claim(StageError::kCheckBusy)) return false;
  host_ = host ? host : "";
  port_ = port ? port : "";
  repository_ = repository;
  version_ = version ? version : "";
  directory_.assign(directory.GetBuffer(), directory.GetByteLength());
  certificate_ = certificate;
  headerOnly_ = false;
  bodyPath_.clear();
  bodySize_ = 0;
  delimiter_.clear();
  httpStatus_ = 0;
  requestErrors_.clear();
  requestEnded_.store(false);
  requestFailed_.store(false);
  patches_.clear();
  staged_.clear();
  latestVersion_.clear();
  protocol_ = -1;
  patchType_ = -1;
  infoUrl_.clear();
  return Launch(async);
}

void VersionCheckImpl::CopyResult(VersionCheckResult& result) const {
  result.totalLength = 0;
  for (const PatchDownloadContext& patch : patches_) result.totalLength += patch.length;
  result.patches = patches_;
  result.protocol = protocol_;
  result.patchType = patchType_;
  result.infoUrl = Utf8String(infoUrl_);
  result.latestVersion = Utf8String(latestVersion_);
}

bool VersionCheckImpl::Initialize() {
  try {
    request_ = client_.CreateRequest();
    if (request_ == nullptr) ErrorStack::Throw(StageError::kCreateRequestFailed);
    const std::string url = "http://" + host_ + ":" + port_ + "/patch/vercheck/" +
                            std::string(repository_.GetBuffer(), repository_.GetByteLength()) + "/" +
                            version_;
    if (!request_->Open(url.c_str(), headerOnly_ ? "HEAD" : "GET"))
      ErrorStack::Throw(StageError::kOpenRequestFailed);
    request_->OnReadyToReceive().Bind(this, &VersionCheckImpl::OnRequestSent);
    request_->OnReceiveHeader().Bind(this, &VersionCheckImpl::OnResponseHeader);
    request_->OnReceiveData().Bind(this, &VersionCheckImpl::OnResponseData);
    request_->OnReceiveComplete().Bind(this, &VersionCheckImpl::OnResponseComplete);
    request_->OnRequestError().Bind(this, &VersionCheckImpl::OnRequestError);
    // The listeners may run as soon as the request is sent: the words they
    // move must be in place before.
    if (!EnterRunning() || !MoveStatus(kStarting, kRequestStarted))
      ErrorStack::SetAndThrow(StageError::kWrongState);
    if (!request_->Send(nullptr, nullptr, 0, 0, true)) ErrorStack::Throw(StageError::kSendRequestFailed);
  } catch (const ErrorStack::Code&) {
    FailRun();
    return false;
  }
  return true;
}

std::int32_t VersionCheckImpl::Execute() {
  if (!requestEnded_.load()) {
    if (TakeCancelRequest()) request_->Cancel();
    Platform::Sleep(kRequestPollMs);
    return 0;
  }
  try {
    TakeResponse();
    ReleaseRequest();
    CloseBody();
    CloseControl();
    if (!MoveStatus(kBodyComplete, kFinished)) ErrorStack::SetAndThrow(StageError::kWrongState);
  } catch (const ErrorStack::Code&) {
    FailRun();
  } catch (const std::exception&) {
    ErrorStack::Push(StageError::kWrongState);
    FailRun();
  }
  return kCheckStepDone;
}

void VersionCheckImpl::Finalize() {
  ReleaseRequest();
  CloseBody();
  DropStagedParts();
  CloseControl();
  FinishIfUnfinished(StageError::kWrongState);
}

void VersionCheckImpl::TakeResponse() {
  if (requestFailed_.load()) {
    ErrorStack::Restore(requestErrors_);
    const bool canceled = ErrorStack::Contains(Yorb::Http::kErrorCancelled);
    ErrorStack::Push(StageError::kRequestFailed);
    if (canceled) ErrorStack::Push(StageError::kCheckCanceled);
    throw ErrorStack::GetLast();
  }
  if (httpStatus_ == kHttpOk && !headerOnly_) {
    try {
      ParseMultipartBody();
    } catch (const ErrorStack::Code&) {
      ErrorStack::Throw(StageError::kParseBodyFailed);
    }
    if (!VerifySignatures()) ErrorStack::Throw(StageError::kSignatureFailed);
    NameParts();
  } else if (httpStatus_ == kHttpGone) {
    ErrorStack::SetAndThrow(StageError::kServerGone);
  } else if (httpStatus_ != kHttpNoContent && httpStatus_ != kHttpOk) {
    ErrorStack::Clear();
    ErrorStack::Push(httpStatus_);
    ErrorStack::Throw(StageError::kUnexpectedStatus);
  }
}

bool VersionCheckImpl::OnRequestSent(Yorb::Http::HttpRequest*) {
  return MoveStatus(kRequestStarted, kRequestSent);
}

bool VersionCheckImpl::OnResponseHeader(Yorb::Http::HttpRequest*, const Yorb::Http::HttpStatusLine& line,
                                        const Yorb::Http::HttpHeader& header) {
  if (!MoveStatus(kRequestSent, kHeadersAccepted)) return false;
  httpStatus_ = line.GetStatusCode();
  if (httpStatus_ != kHttpOk && httpStatus_ != kHttpNoContent) return true;
  try {
    CheckHeaders(header);
  } catch (const ErrorStack::Code&) {
    latestVersion_.clear();
    return false;
  }
  return true;
}

void VersionCheckImpl::CheckHeaders(const Yorb::Http::HttpHeader& header) {
  latestVersion_ = Required(header, "X-Latest-Version");
  const std::string protocol = Required(header, "X-Protocol");
  const std::string module = Required(header, "X-Patch-Module");
  infoUrl_ = Required(header, "X-Info-Url");
  protocol_ = ParseProtocolScheme(protocol);
  patchType_ = ParsePatchModule(module);
  if (httpStatus_ == kHttpNoContent || headerOnly_) return;

  const std::string location = Required(header, "Content-Location");
  // The server names a file in the download directory, never a path.
  if (!IsPlainFileName(location)) ErrorStack::SetAndThrow(StageError::kBadHeader);
  if (!Yorb::File::LocalDir::Create(Utf8String(directory_)))
    ErrorStack::SetAndThrow(StageError::kCreateBodyDirectoryFailed);
  std::string delimiter;
  if (!MultipartDelimiter(Required(header, "Content-Type"), delimiter))
    ErrorStack::SetAndThrow(StageError::kBadHeader);
  bodyPath_ = directory_ + "/" + location;
  bodyFile_ =
      ::open(bodyPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kStoredFileMode);
  if (bodyFile_ < 0) {
    ErrorStack::PushCrtError(errno);
    ErrorStack::Throw(StageError::kOpenBodyFailed);
  }
  delimiter_ = delimiter;
}

bool VersionCheckImpl::OnResponseData(Yorb::Http::HttpRequest*, const std::uint8_t* bytes,
                                      std::uint32_t count) {
  if (httpStatus_ != kHttpOk || headerOnly_) return true;
  if (bodySize_ + count > maxBodySize_ || bodyFile_ < 0 ||
      !WriteAll(bodyFile_, reinterpret_cast<const char*>(bytes), count)) {
    ErrorStack::Set(StageError::kWriteBodyFailed);
    return false;
  }
  bodySize_ += count;
  return true;
}

bool VersionCheckImpl::OnResponseComplete(Yorb::Http::HttpRequest*, std::uint32_t) {
  CloseBody();
  if (!MoveStatus(kHeadersAccepted, kBodyComplete)) return false;
  requestEnded_.store(true);
  return true;
}

void VersionCheckImpl::OnRequestError(Yorb::Http::HttpRequest*, std::int32_t) {
  // The request's codes are on this (the servicing) thread's stack; the
  // worker takes them over once it sees the end.
  ErrorStack::Save(requestErrors_);
  requestFailed_.store(true);
  requestEnded_.store(true);
}

void VersionCheckImpl::ParseMultipartBody() {
  patches_.clear();
  CloseBody();
  const CheckFd body(::open(bodyPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (body.Get() < 0) ErrorStack::SetAndThrow(StageError::kOpenBodyFailed);
  struct stat info;
  if (::fstat(body.Get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) > maxBodySize_)
    ErrorStack::SetAndThrow(StageError::kReadBodyFailed);
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::unique_ptr<char[]> bytes(new char[size + 1]);
  if (!ReadAll(body.Get(), bytes.get(), size)) ErrorStack::SetAndThrow(StageError::kReadBodyFailed);
  bytes[size] = '\0';

  std::vector<ReplyPart> parts;
  if (!SplitMultipartBody(bytes.get(), size, delimiter_, parts))
    ErrorStack::SetAndThrow(StageError::kMalformedBody);
  for (const ReplyPart& part : parts) {
    std::string location;
    if (!part.header.Find("Content-Location", location)) continue;
    if (!IsPlainFileName(location)) ErrorStack::SetAndThrow(StageError::kBadHeader);
    staged_.emplace_back();
    StagedPart& staged = staged_.back();
    StagePart(bytes.get() + part.contentOffset, part.contentLength, location, staged);
    if (ParseProtocolScheme(location) == -1) continue;
    std::string lengthText;
    std::string signature;
    PatchDownloadContext context;
    if (!part.header.Find("X-Patch-Length", lengthText) || !part.header.Find("X-Signature", signature) ||
        !ParseLength(lengthText, context.length))
      ErrorStack::SetAndThrow(StageError::kBadHeader);
    context.path = Utf8String(staged.finalPath);
    context.signature = signature;
    NamePatchFile(context.path, context.name, context.version);
    staged.listIndex = static_cast<std::int32_t>(patches_.size());
    patches_.push_back(std::move(context));
  }
}

void VersionCheckImpl::StagePart(const char* content, std::size_t size, const std::string& name,
                                 StagedPart& staged) {
  staged.finalPath = directory_ + "/" + name;
  std::string pattern = directory_ + kStagingPattern;
  const CheckFd file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (file.Get() < 0) {
    ErrorStack::PushCrtError(errno);
    ErrorStack::Throw(StageError::kCreatePartFailed);
  }
  staged.temporaryPath = pattern;
  if (::fchmod(file.Get(), kStoredFileMode) != 0 || !WriteAll(file.Get(), content, size))
    ErrorStack::SetAndThrow(StageError::kWritePartFailed);
  Yorb::Crypt::Sha1Context sha;
  if (Yorb::Crypt::Sha1::Reset(&sha) != Yorb::Crypt::Sha1::kSuccess ||
      Yorb::Crypt::Sha1::Input(&sha, content, static_cast<std::uint32_t>(size)) !=
          Yorb::Crypt::Sha1::kSuccess ||
      Yorb::Crypt::Sha1::Result(&sha, staged.digest) != Yorb::Crypt::Sha1::kSuccess)
    ErrorStack::SetAndThrow(StageError::kPartDigestFailed);
}

bool VersionCheckImpl::VerifySignatures() {
  ErrorStack::Clear();
  // Without a certificate nothing can be trusted: a listed part must verify.
  if (certificate_ == nullptr && !patches_.empty()) {
    ErrorStack::Push(Yorb::Crypt::kCertStepFailed);
    return false;
  }
  for (const StagedPart& staged : staged_) {
    if (staged.listIndex < 0) continue;
    const std::vector<std::uint8_t> signature =
        Yorb::Misc::Base64DecodeBytes(patches_[static_cast<std::size_t>(staged.listIndex)].signature);
    // The server signs the MD5 digest of each part's SHA-1 digest.
    const int result =
        Yorb::Crypt::VerifySignature(*certificate_, staged.digest, sizeof staged.digest, signature.data(),
                                     signature.size(), Yorb::Crypt::SignatureDigest::kMd5);
    if (result != Yorb::Crypt::kCertOk) {
      ErrorStack::Push(result);
      return false;
    }
  }
  return true;
}

void VersionCheckImpl::NameParts() {
  for (StagedPart& staged : staged_) {
    // rename replaces whatever has the name, a link too, without following it.
    if (::rename(staged.temporaryPath.c_str(), staged.finalPath.c_str()) != 0) {
      ErrorStack::PushCrtError(errno);
      ErrorStack::Throw(StageError::kCreatePartFailed);
    }
    staged.temporaryPath.clear();
  }
  staged_.clear();
}

void VersionCheckImpl::DropStagedParts() {
  for (const StagedPart& staged : staged_) {
    if (!staged.temporaryPath.empty()) ::unlink(staged.temporaryPath.c_str());
  }
  staged_.clear();
}

void VersionCheckImpl::ReleaseRequest() {
  if (request_ != nullptr) client_.ReleaseRequest(request_);
  request_ = nullptr;
}

void VersionCheckImpl::CloseBody() {
  if (bodyFile_ >= 0) ::close(bodyFile_);
  bodyFile_ = -1;
}

void VersionCheckImpl::FailRun() {
  // A failed run always hands back a code, so that it never reads as success.
  if (!ErrorStack::HasError()) ErrorStack::Push(StageError::kWrongState);
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  ReleaseRequest();
  CloseBody();
  DropStagedParts();
  patches_.clear();
  CloseControl();
  ErrorStack::Restore(codes);
  FinishWithErrors();
}

}  // namespace Component::Patch
