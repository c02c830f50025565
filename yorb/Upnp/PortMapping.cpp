#include "yorb/Upnp/PortMapping.h"

#include <cstring>

#include "platform/Kernel/KernelThread.h"
#include "platform/Upnp/Upnp.h"
#include "yorb/Socket/InetAddr.h"

namespace Yorb::Upnp {

using Misc::ErrorStack;

namespace {

constexpr std::uint32_t kStartPollMs = 50;
constexpr std::int32_t kPhaseSearching = 0;
constexpr std::int32_t kPhaseServiceFound = 1;
constexpr std::int32_t kControlStarted = 0;
constexpr std::int32_t kControlSearching = 1;
constexpr std::int32_t kControlCancelRequested = 3;
constexpr std::int32_t kControlCancelTaken = 4;
constexpr std::int32_t kMaxPort = 65535;

std::size_t CommonPrefix(const std::string& a, const std::string& b) {
  std::size_t length = 0;
  while (length < a.size() && length < b.size() && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

PortMappingImpl::PortMappingImpl(const PortMappingCodes& codes)
    : Thread::Thread(true, nullptr), codes_(codes) {}

PortMappingImpl::~PortMappingImpl() = default;

bool PortMappingImpl::IsRunning() const {
  const std::int32_t state = workerState_.load();
  return state == kWorkerStarting || state == kWorkerRunning;
}

bool PortMappingImpl::Claim() {
  std::int32_t finished = kWorkerFinished;
  if (workerState_.compare_exchange_strong(finished, kWorkerIdle)) Wait();
  std::int32_t idle = kWorkerIdle;
  if (!workerState_.compare_exchange_strong(idle, kWorkerStarting)) {
    ErrorStack::Set(codes_.busy);
    return false;
  }
  return true;
}

bool PortMappingImpl::Launch(bool async) {
  controlState_ = kControlStarted;
  savedErrors_.clear();
  if (!Restart()) {
    workerState_ = kWorkerIdle;
    return false;
  }
  if (async) return true;
  for (;;) {
    const std::int32_t state = workerState_.load();
    if (state == kWorkerIdle || state == kWorkerFinished) break;
    Platform::Sleep(kStartPollMs);
  }
  Wait();
  if (!savedErrors_.empty()) {
    ErrorStack::Restore(savedErrors_);
    return false;
  }
  return true;
}

bool PortMappingImpl::GetResult(bool& succeeded) {
  switch (workerState_.load()) {
    case kWorkerIdle:
      ErrorStack::Set(codes_.neverStarted);
      return false;
    case kWorkerFinished:
      succeeded = savedErrors_.empty();
      if (!succeeded) ErrorStack::Restore(savedErrors_);
      return true;
    default:
      ErrorStack::Set(codes_.busy);
      return false;
  }
}

bool PortMappingImpl::Cancel(bool noWait) {
  std::int32_t searching = kControlSearching;
  if (!controlState_.compare_exchange_strong(searching, kControlCancelRequested)) return false;
  if (!noWait) Wait();
  return true;
}

bool PortMappingImpl::Initialize() {
  std::int32_t control = controlState_.load();
  bool claimed = false;
  while (!claimed && (control == kControlStarted || control == 2 || control == kControlCancelTaken)) {
    claimed = controlState_.compare_exchange_weak(control, kControlSearching);
  }
  if (!claimed) {
    ErrorStack::Push(codes_.controlBusy);
    CleanUp();
    End();
    return false;
  }
  if (finder_ == nullptr) {
    finder_ = std::make_unique<UpnpDeviceFinder>();
    if (tickSource_ != nullptr) finder_->SetTickSource(tickSource_);
  } else {
    finder_->Cancel(false);
  }
  phase_ = kPhaseSearching;
  retryCount_ = 0;
  if (!finder_->Start(kTargetWanPppConnection, kMappingDeviceLimit, kMappingSearchTimeoutMs, true)) {
    ErrorStack::Push(codes_.searchNotStarted);
    CleanUp();
    End();
    return false;
  }
  devices_.Clear();
  std::int32_t starting = kWorkerStarting;
  workerState_.compare_exchange_strong(starting, kWorkerRunning);
  return true;
}

std::int32_t PortMappingImpl::Execute() {
  if (phase_ == kPhaseSearching) {
    std::int32_t requested = kControlCancelRequested;
    if (controlState_.compare_exchange_strong(requested, kControlCancelTaken)) {
      finder_->Cancel(false);
      ErrorStack::Push(codes_.cancelled);
      CleanUp();
      End();
      return 1;
    }
    if (finder_->Update() != kFinderFinished) return 0;
    finder_->GetDevices(devices_);
    if (devices_.IsEmpty()) {
      if (retryCount_ == 0) {
        retryCount_ = 1;
        // The first search's outcome is no failure of the mapping: only the
        // second search's counts.
        ErrorStack::Clear();
        if (finder_->Start(kTargetWanIpConnection, kMappingDeviceLimit, kMappingSearchTimeoutMs, true))
          return 0;
        ErrorStack::Push(codes_.searchNotStarted);
      } else {
        ErrorStack::Push(codes_.noGateway);
      }
      CleanUp();
      End();
      return 1;
    }
    service_ = devices_.FindService(-1, kConnectionServicePattern, true);
    if (service_ == nullptr) {
      ErrorStack::Push(codes_.noService);
      CleanUp();
      End();
      return 1;
    }
    phase_ = kPhaseServiceFound;
  }
  if (phase_ == kPhaseServiceFound) {
    inArguments_.Clear();
    if (PrepareArguments(inArguments_)) {
      if (service_->InvokeAction(Misc::Utf8String(GetActionName()), inArguments_)) {
        ErrorStack::Clear();
      } else {
        ErrorStack::Push(codes_.actionRefused);
      }
    }
  }
  CleanUp();
  End();
  return 1;
}

void PortMappingImpl::Finalize() {
  CleanUp();
  if (workerState_.load() != kWorkerFinished) {
    if (ErrorStack::IsEmpty()) ErrorStack::Set(codes_.endedWithoutCode);
    End();
  }
}

void PortMappingImpl::CleanUp() {
  inArguments_.Clear();
  service_ = nullptr;
  devices_.Clear();
  if (finder_ != nullptr) {
    finder_->Cancel(false);
    finder_.reset();
  }
}

void PortMappingImpl::End() {
  ErrorStack::Save(savedErrors_);
  std::int32_t state = workerState_.load();
  while (state != kWorkerIdle && state != kWorkerFinished &&
         !workerState_.compare_exchange_weak(state, kWorkerFinished)) {
  }
}

const char* PortMappingImpl::ProtocolText() const {
  switch (protocol_) {
    case kProtocolTcp:
      return "TCP";
    case kProtocolUdp:
      return "UDP";
    default:
      return nullptr;
  }
}

bool PortMappingImpl::ChooseInternalClient(std::string& out) {
  const std::vector<std::string> addresses =
      localAddresses_ ? localAddresses_() : Platform::GetHostAddressTexts();
  if (addresses.empty() || devices_.IsEmpty()) {
    ErrorStack::Set(codes_.controlBusy);
    return false;
  }
  std::string chosen = addresses.front();
  Socket::InetAddr gateway;
  if (devices_.GetPresentationAddress(0, gateway) && gateway.IsValid()) {
    const std::string gatewayText = gateway.ToString();
    std::size_t best = 0;
    for (const std::string& address : addresses) {
      const std::size_t shared = CommonPrefix(address, gatewayText);
      if (shared > best) {
        best = shared;
        chosen = address;
      }
    }
  }
  out = chosen;
  return true;
}

AddPortMappingImpl::~AddPortMappingImpl() {
  Stop();
}

bool AddPortMappingImpl::Start(std::uint16_t externalPort, std::int32_t protocol, std::int32_t internalPort,
                               const char* internalClient, const Misc::Utf8String& description, bool async) {
  if (!Claim()) return false;
  externalPort_ = externalPort;
  protocol_ = protocol;
  internalPort_ = internalPort;
  internalClient_ = internalClient != nullptr ? internalClient : "";
  description_ = description;
  return Launch(async);
}

bool AddPortMappingImpl::PrepareArguments(UpnpArgumentList& arguments) {
  const char* protocol = ProtocolText();
  if (protocol == nullptr || internalPort_ <= 0 || internalPort_ > kMaxPort) {
    ErrorStack::Set(kAddCodes.badArguments);
    return false;
  }
  std::string client = internalClient_;
  if (client.empty() && !ChooseInternalClient(client)) return false;
  arguments.AddString(u"");
  arguments.AddUInt16(externalPort_);
  arguments.AddString(Misc::Utf8String(protocol));
  arguments.AddUInt16(static_cast<std::uint16_t>(internalPort_));
  arguments.AddString(Misc::Utf8String(client.c_str()));
  arguments.AddBool(true);
  arguments.AddString(description_);
  arguments.AddUInt32(kMappingLeaseSeconds);
  return true;
}

DeletePortMappingImpl::~DeletePortMappingImpl() {
  Stop();
}

bool DeletePortMappingImpl::Start(std::uint16_t externalPort, std::int32_t protocol, bool async) {
  if (!Claim()) return false;
  externalPort_ = externalPort;
  protocol_ = protocol;
  return Launch(async);
}

bool DeletePortMappingImpl::PrepareArguments(UpnpArgumentList& arguments) {
  const char* protocol = ProtocolText();
  if (protocol == nullptr) {
    ErrorStack::Set(kDeleteCodes.badArguments);
    return false;
  }
  arguments.AddString(u"");
  arguments.AddUInt16(externalPort_);
  arguments.AddString(Misc::Utf8String(protocol));
  return true;
}

}  // namespace Yorb::Upnp
