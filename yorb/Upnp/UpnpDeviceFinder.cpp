#include "yorb/Upnp/UpnpDeviceFinder.h"

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Time.h"
#include "platform/Shell/Message.h"
#include "yorb/Upnp/UpnpErrors.h"

namespace Yorb::Upnp {

using Misc::ErrorStack;

namespace {

constexpr std::uint32_t kPollSleepMs = 10;

constexpr const char16_t* kSearchTargets[kTargetCount] = {
    u"urn:schemas-upnp-org:service:WANPPPConnection:1", u"urn:schemas-upnp-org:service:WANIPConnection:1",
    u"urn:schemas-upnp-org:device:WANConnectionDevice:1",
    u"urn:schemas-upnp-org:device:InternetGatewayDevice:1", u"upnp:rootdevice"};

std::uint32_t SystemTicks() {
  return Platform::GetTickCount();
}

}  // namespace

const char16_t* GetSearchTarget(std::int32_t index) {
  return index >= 0 && index < kTargetCount ? kSearchTargets[index] : nullptr;
}

// The object handed to the control point.
class UpnpDeviceFinderCallback final : public Platform::IUPnPDeviceFinderCallback {
 public:
  explicit UpnpDeviceFinderCallback(UpnpDeviceFinderImpl* owner) : owner_(owner) {}

  Platform::HRESULT QueryInterface(Platform::REFIID iid, void** object) override {
    if (object == nullptr) return Platform::E_POINTER;
    if (iid == Platform::IID_IUnknown || iid == Platform::IID_IUPnPDeviceFinderCallback) {
      AddRef();
      *object = static_cast<Platform::IUPnPDeviceFinderCallback*>(this);
      return Platform::S_OK;
    }
    *object = nullptr;
    return Platform::E_NOINTERFACE;
  }
  Platform::ULONG AddRef() override { return ++references_; }
  Platform::ULONG Release() override {
    const Platform::ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  Platform::HRESULT DeviceAdded(std::int32_t /*findData*/, Platform::IUPnPDevice* device) override {
    owner_->OnDeviceAdded(device);
    return Platform::S_OK;
  }
  Platform::HRESULT DeviceRemoved(std::int32_t /*findData*/, Platform::BSTR /*name*/) override {
    return Platform::S_OK;
  }
  Platform::HRESULT SearchComplete(std::int32_t /*findData*/) override {
    owner_->OnSearchComplete();
    return Platform::S_OK;
  }

 private:
  ~UpnpDeviceFinderCallback() override = default;

  UpnpDeviceFinderImpl* owner_;
  std::atomic<Platform::ULONG> references_{1};
};

UpnpDeviceFinderImpl::UpnpDeviceFinderImpl() : tickSource_(&SystemTicks) {}

UpnpDeviceFinderImpl::~UpnpDeviceFinderImpl() {
  devices_.Clear();
  ReleaseControlPoint();
  savedErrors_.clear();
  if (comJoined_) Platform::CoUninitialize();
}

bool UpnpDeviceFinderImpl::IsSearching() const {
  const std::int32_t state = state_.load();
  return state == kFinderStarting || state == kFinderSearching;
}

void UpnpDeviceFinderImpl::OnDeviceAdded(Platform::IUPnPDevice* device) {
  devices_.Add(device);
  if (devices_.GetCount() == deviceLimit_) {
    std::int32_t expected = 0;
    done_.compare_exchange_strong(expected, 1);
  }
}

void UpnpDeviceFinderImpl::OnSearchComplete() {
  std::int32_t expected = 0;
  done_.compare_exchange_strong(expected, 1);
}

void UpnpDeviceFinderImpl::ReleaseControlPoint() {
  if (finder_ != nullptr && findHandle_ != 0) finder_->CancelAsyncFind(findHandle_);
  findHandle_ = 0;
  if (callback_ != nullptr) {
    callback_->Release();
    callback_ = nullptr;
  }
  if (finder_ != nullptr) {
    finder_->Release();
    finder_ = nullptr;
  }
}

void UpnpDeviceFinderImpl::EndWithError() {
  ReleaseControlPoint();
  ErrorStack::Save(savedErrors_);
  std::int32_t state = state_.load();
  while (state != kFinderIdle && state != kFinderFinished &&
         !state_.compare_exchange_weak(state, kFinderFinished)) {
  }
}

bool UpnpDeviceFinderImpl::Start(std::int32_t targetIndex, std::int32_t deviceLimit, std::int32_t timeoutMs,
                                 bool async) {
  std::int32_t finished = kFinderFinished;
  state_.compare_exchange_strong(finished, kFinderIdle);
  std::int32_t idle = kFinderIdle;
  if (!state_.compare_exchange_strong(idle, kFinderStarting)) {
    ErrorStack::Set(kFinderBusy);
    return false;
  }
  targetIndex_ = targetIndex;
  deviceLimit_ = deviceLimit;
  timeoutMs_ = timeoutMs;
  startTime_ = 0;
  devices_.Clear();
  cancel_ = 0;
  done_ = 0;
  savedErrors_.clear();

  // The control point lives in the multithreaded apartment; the starting
  // thread joins it once (Windows puts every thread of such a process there).
  if (!comJoined_) {
    comJoined_ = Platform::Succeeded(Platform::CoInitializeEx(nullptr, Platform::COINIT_MULTITHREADED));
  }
  Platform::RegisterUpnpClasses();
  if (callback_ == nullptr) callback_ = new UpnpDeviceFinderCallback(this);
  if (finder_ == nullptr) {
    const Platform::HRESULT created =
        Platform::CoCreateInstance(Platform::CLSID_UPnPDeviceFinder, nullptr, Platform::CLSCTX_INPROC_SERVER,
                                   Platform::IID_IUPnPDeviceFinder, reinterpret_cast<void**>(&finder_));
    if (Platform::Failed(created)) {
      finder_ = nullptr;
      ErrorStack::SetSystemError(created);
      ErrorStack::Push(kFinderStartFailed);
      EndWithError();
      return false;
    }
  }
  const char16_t* target = GetSearchTarget(targetIndex);
  if (target == nullptr) {
    ErrorStack::Set(kFinderBadTarget);
    EndWithError();
    return false;
  }
  Platform::BSTR targetText = Platform::SysAllocString(target);
  Platform::HRESULT result = finder_->CreateAsyncFind(targetText, 0, callback_, &findHandle_);
  Platform::SysFreeString(targetText);
  if (Platform::Succeeded(result)) result = finder_->StartAsyncFind(findHandle_);
  if (Platform::Failed(result)) {
    ErrorStack::SetSystemError(result);
    ErrorStack::Push(kFinderStartFailed);
    EndWithError();
    return false;
  }
  startTime_ = tickSource_();
  std::int32_t starting = kFinderStarting;
  state_.compare_exchange_strong(starting, kFinderSearching);
  if (async) return true;
  while (state_.load() != kFinderFinished) {
    Update();
    if (state_.load() != kFinderFinished) Platform::Sleep(kPollSleepMs);
  }
  return ErrorStack::IsEmpty();
}

std::int32_t UpnpDeviceFinderImpl::Update() {
  Platform::MSG message;
  if (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
    Platform::DispatchMessageA(&message);
  }
  if (state_.load() != kFinderSearching) return state_.load();
  std::int32_t reported = 1;
  if (done_.compare_exchange_strong(reported, 2)) {
    ReleaseControlPoint();
    std::int32_t searching = kFinderSearching;
    state_.compare_exchange_strong(searching, kFinderFinished);
    return state_.load();
  }
  std::int32_t code = 0;
  std::int32_t requested = 1;
  if (cancel_.compare_exchange_strong(requested, 2)) {
    code = kFinderCancelled;
  } else if (tickSource_() - startTime_ < static_cast<std::uint32_t>(timeoutMs_)) {
    return state_.load();
  } else {
    code = kFinderTimedOut;
  }
  ReleaseControlPoint();
  if (!devices_.IsEmpty()) {
    std::int32_t searching = kFinderSearching;
    state_.compare_exchange_strong(searching, kFinderFinished);
  } else {
    ErrorStack::Set(code);
    EndWithError();
  }
  return state_.load();
}

bool UpnpDeviceFinderImpl::Cancel(bool noWait) {
  if (!IsSearching()) return false;
  std::int32_t none = 0;
  if (!cancel_.compare_exchange_strong(none, 1)) return false;
  if (!noWait) {
    while (state_.load() != kFinderFinished) {
      Update();
      if (state_.load() != kFinderFinished) Platform::Sleep(kPollSleepMs);
    }
  }
  return true;
}

bool UpnpDeviceFinderImpl::GetDevices(UpnpDeviceList& out) {
  switch (state_.load()) {
    case kFinderIdle:
      ErrorStack::Set(kFinderNeverStarted);
      return false;
    case kFinderFinished:
      if (!savedErrors_.empty()) {
        ErrorStack::Restore(savedErrors_);
      } else {
        out = devices_;
      }
      return true;
    default:
      ErrorStack::Set(kFinderBusy);
      return false;
  }
}

}  // namespace Yorb::Upnp
