#pragma once

// The port-mapping workers: each looks for the gateway's WAN connection
// service on a thread of its own (the WAN PPP search first, then the WAN IP
// one) and sends it AddPortMapping or DeletePortMapping. The owner starts a
// handle, polls IsRunning and then GetResult, which hands back the worker's
// codes on the caller's error stack.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Thread.h"
#include "yorb/Upnp/UpnpDeviceFinder.h"
#include "yorb/Upnp/UpnpErrors.h"

namespace Yorb::Upnp {

inline constexpr const char* kConnectionServicePattern = "urn:upnp-org:serviceId:WAN*PConn*";
inline constexpr const char* kAddPortMappingAction = "AddPortMapping";
inline constexpr const char* kDeletePortMappingAction = "DeletePortMapping";
inline constexpr std::int32_t kMappingDeviceLimit = 1;
inline constexpr std::int32_t kMappingSearchTimeoutMs = 5000;
// A mapping the gateway drops by itself after this long unless it is added
// again: a program that ends without deleting it leaves no port open for good.
inline constexpr std::uint32_t kMappingLeaseSeconds = 3600;

enum WorkerState : std::int32_t {
  kWorkerIdle = 0,
  kWorkerStarting = 1,
  kWorkerRunning = 2,
  kWorkerFinished = 3
};
enum Protocol : std::int32_t { kProtocolTcp = 0, kProtocolUdp = 1 };

// The worker both mappings share; the subclass names the action and its
// arguments.
class PortMappingImpl : public Thread::Thread {
 public:
  using LocalAddressSource = std::function<std::vector<std::string>()>;

  explicit PortMappingImpl(const PortMappingCodes& codes);
  ~PortMappingImpl() override;

  std::int32_t GetState() const { return workerState_.load(); }
  bool IsRunning() const;
  bool GetResult(bool& succeeded);
  bool Cancel(bool noWait);
  // The host's addresses for ChooseInternalClient (the resolver's by default).
  void SetLocalAddressSource(LocalAddressSource source) { localAddresses_ = std::move(source); }
  // The finder's clock (tests).
  void SetTickSource(UpnpDeviceFinderImpl::TickSource source) { tickSource_ = source; }

 protected:
  // Start's first steps: a finished worker is waited for and set idle, then
  // idle -> starting; false with the busy code when it was not idle.
  bool Claim();
  // Start's last steps, after the subclass stored its arguments.
  bool Launch(bool async);
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

  // Fills the action's input arguments; false with a code pushed.
  virtual bool PrepareArguments(UpnpArgumentList& arguments) = 0;
  virtual const char* GetActionName() const = 0;

  // The local address whose text shares the longest start with the
  // gateway's presentation address (the first address when none can be
  // formed); false with the busy code when there is no address or no device.
  bool ChooseInternalClient(std::string& out);
  const char* ProtocolText() const;

  std::uint16_t externalPort_ = 0;
  std::int32_t protocol_ = kProtocolTcp;

 private:
  void CleanUp();
  void End();

  const PortMappingCodes& codes_;
  std::atomic<std::int32_t> workerState_{kWorkerIdle};
  std::atomic<std::int32_t> controlState_{0};
  Misc::ErrorStack::Codes savedErrors_;
  std::unique_ptr<UpnpDeviceFinder> finder_;
  std::int32_t phase_ = 0;
  std::int32_t retryCount_ = 0;
  UpnpDeviceList devices_;
  UpnpService* service_ = nullptr;
  UpnpArgumentList inArguments_;
  LocalAddressSource localAddresses_;
  UpnpDeviceFinderImpl::TickSource tickSource_ = nullptr;
};

class AddPortMappingImpl final : public PortMappingImpl {
 public:
  AddPortMappingImpl() : PortMappingImpl(kAddCodes) {}
  ~AddPortMappingImpl() override;
  AddPortMappingImpl(const AddPortMappingImpl&) = delete;
  AddPortMappingImpl& operator=(const AddPortMappingImpl&) = delete;

  bool Start(std::uint16_t externalPort, std::int32_t protocol, std::int32_t internalPort,
             const char* internalClient, const Misc::Utf8String& description, bool async);

 protected:
  bool PrepareArguments(UpnpArgumentList& arguments) override;
  const char* GetActionName() const override { return kAddPortMappingAction; }

 private:
  std::int32_t internalPort_ = 0;
  std::string internalClient_;
  Misc::Utf8String description_;
};

class DeletePortMappingImpl final : public PortMappingImpl {
 public:
  DeletePortMappingImpl() : PortMappingImpl(kDeleteCodes) {}
  ~DeletePortMappingImpl() override;
  DeletePortMappingImpl(const DeletePortMappingImpl&) = delete;
  DeletePortMappingImpl& operator=(const DeletePortMappingImpl&) = delete;

  bool Start(std::uint16_t externalPort, std::int32_t protocol, bool async);

 protected:
  bool PrepareArguments(UpnpArgumentList& arguments) override;
  const char* GetActionName() const override { return kDeletePortMappingAction; }
};

// Handles: destroying one stops its worker's thread.
class AddPortMapping {
 public:
  AddPortMapping() : impl_(std::make_unique<AddPortMappingImpl>()) {}
  ~AddPortMapping() { impl_->Stop(); }
  AddPortMapping(const AddPortMapping&) = delete;
  AddPortMapping& operator=(const AddPortMapping&) = delete;

  bool Start(std::uint16_t externalPort, std::int32_t protocol, std::int32_t internalPort,
             const char* internalClient, const Misc::Utf8String& description, bool async) {
    return impl_->Start(externalPort, protocol, internalPort, internalClient, description, async);
  }
  bool IsRunning() const { return impl_->IsRunning(); }
  std::int32_t GetState() const { return impl_->GetState(); }
  bool GetResult(bool& succeeded) { return impl_->GetResult(succeeded); }
  bool Cancel(bool noWait) { return impl_->Cancel(noWait); }
  AddPortMappingImpl& GetImpl() { return *impl_; }

 private:
  std::unique_ptr<AddPortMappingImpl> impl_;
};

class DeletePortMapping {
 public:
  DeletePortMapping() : impl_(std::make_unique<DeletePortMappingImpl>()) {}
  ~DeletePortMapping() { impl_->Stop(); }
  DeletePortMapping(const DeletePortMapping&) = delete;
  DeletePortMapping& operator=(const DeletePortMapping&) = delete;

  bool Start(std::uint16_t externalPort, std::int32_t protocol, bool async) {
    return impl_->Start(externalPort, protocol, async);
  }
  bool IsRunning() const { return impl_->IsRunning(); }
  std::int32_t GetState() const { return impl_->GetState(); }
  bool GetResult(bool& succeeded) { return impl_->GetResult(succeeded); }
  bool Cancel(bool noWait) { return impl_->Cancel(noWait); }
  DeletePortMappingImpl& GetImpl() { return *impl_; }

 private:
  std::unique_ptr<DeletePortMappingImpl> impl_;
};

}  // namespace Yorb::Upnp
