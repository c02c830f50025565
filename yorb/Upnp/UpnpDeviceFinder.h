#pragma once

// Gateway discovery through the UPnP control point. Start, Update, Cancel and
// the release all happen on the starting thread, whose messages Update
// dispatches (the control point's callbacks arrive through them).

#include <atomic>
#include <cstdint>
#include <memory>

#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/UpnpDevice.h"

namespace Yorb::Upnp {

// Search targets, by index.
enum SearchTarget : std::int32_t {
  kTargetWanPppConnection = 0,
  kTargetWanIpConnection = 1,
  kTargetWanConnectionDevice = 2,
  kTargetInternetGatewayDevice = 3,
  kTargetRootDevice = 4,
  kTargetCount = 5
};
const char16_t* GetSearchTarget(std::int32_t index);

enum FinderState : std::int32_t {
  kFinderIdle = 0,
  kFinderStarting = 1,
  kFinderSearching = 2,
  kFinderFinished = 3
};

class UpnpDeviceFinderCallback;

class UpnpDeviceFinderImpl {
 public:
  using TickSource = std::uint32_t (*)();

  UpnpDeviceFinderImpl();
  virtual ~UpnpDeviceFinderImpl();
  UpnpDeviceFinderImpl(const UpnpDeviceFinderImpl&) = delete;
  UpnpDeviceFinderImpl& operator=(const UpnpDeviceFinderImpl&) = delete;

  bool Start(std::int32_t targetIndex, std::int32_t deviceLimit, std::int32_t timeoutMs, bool async);
  std::int32_t Update();
  bool Cancel(bool noWait);
  bool GetDevices(UpnpDeviceList& out);
  std::int32_t GetState() const { return state_.load(); }
  bool IsSearching() const;
  // The millisecond clock of the time-out (GetTickCount unless a test sets
  // its own).
  void SetTickSource(TickSource source) { tickSource_ = source; }

  // From the callback, on the starting thread.
  void OnDeviceAdded(Platform::IUPnPDevice* device);
  void OnSearchComplete();

 private:
  void ReleaseControlPoint();
  void EndWithError();

  Platform::IUPnPDeviceFinder* finder_ = nullptr;
  std::int32_t targetIndex_ = 0;
  std::int32_t findHandle_ = 0;
  UpnpDeviceFinderCallback* callback_ = nullptr;
  std::int32_t deviceLimit_ = 1;
  std::int32_t timeoutMs_ = 5000;
  UpnpDeviceList devices_;
  std::atomic<std::int32_t> state_{kFinderIdle};
  std::atomic<std::int32_t> cancel_{0};
  std::atomic<std::int32_t> done_{0};
  Misc::ErrorStack::Codes savedErrors_;
  std::uint32_t startTime_ = 0;
  TickSource tickSource_;
  bool comJoined_ = false;
};

class UpnpDeviceFinder {
 public:
  UpnpDeviceFinder() : impl_(std::make_unique<UpnpDeviceFinderImpl>()) {}

  bool Start(std::int32_t targetIndex, std::int32_t deviceLimit, std::int32_t timeoutMs, bool async) {
    return impl_->Start(targetIndex, deviceLimit, timeoutMs, async);
  }
  std::int32_t Update() { return impl_->Update(); }
  bool Cancel(bool noWait) { return impl_->Cancel(noWait); }
  bool GetDevices(UpnpDeviceList& out) { return impl_->GetDevices(out); }
  std::int32_t GetState() const { return impl_->GetState(); }
  bool IsSearching() const { return impl_->IsSearching(); }
  void SetTickSource(UpnpDeviceFinderImpl::TickSource source) { impl_->SetTickSource(source); }

 private:
  std::unique_ptr<UpnpDeviceFinderImpl> impl_;
};

}  // namespace Yorb::Upnp
