#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "platform/Upnp/Upnp.h"
#include "platform/Upnp/UpnpHttpExchange.h"
#include "platform/Upnp/UpnpMessages.h"
#include "platform/Upnp/UpnpObjects.h"

namespace Platform {

const CLSID CLSID_UPnPDeviceFinder = {
    0xE2085F28, 0xFEB7, 0x404A, {0xB8, 0xE7, 0xE6, 0x59, 0xBD, 0xEA, 0xAA, 0x02}};
const IID IID_IUPnPDeviceFinder = {
    0xADDA3D55, 0x6F72, 0x4319, {0xBF, 0xF9, 0x18, 0x60, 0x0A, 0x53, 0x9B, 0x10}};
const IID IID_IUPnPDeviceFinderCallback = {
    0x415A984A, 0x88B3, 0x49F3, {0x92, 0xAF, 0x05, 0x08, 0xBE, 0xDF, 0x0D, 0x6C}};
const IID IID_IUPnPDevice = {0x3D44D0D1, 0x98C9, 0x4889, {0xAC, 0xD1, 0xF9, 0xD6, 0x74, 0xBF, 0x22, 0x21}};
const IID IID_IUPnPDevices = {0xFDBC0C73, 0xBDA3, 0x4C66, {0xAC, 0x4F, 0xF2, 0xD9, 0x6F, 0xDA, 0xD6, 0x8C}};
const IID IID_IUPnPService = {0xA295019C, 0xDC65, 0x47DD, {0x90, 0xDC, 0x7F, 0xE9, 0x18, 0xA1, 0xAB, 0x44}};
const IID IID_IUPnPServices = {0x3F8C8E9E, 0x9A7A, 0x4DC8, {0xBC, 0x41, 0xFF, 0x31, 0xFA, 0x37, 0x49, 0x56}};
const IID IID_IEnumUnknown = {0x00000100, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

constexpr UINT kDeliverMessage = WM_APP + 0x50;
constexpr const char* kWindowClass = "CorvaneUpnpFinder";
constexpr int kPollStepMs = 50;
constexpr int kSearchRepeats = 2;  // the M-SEARCH goes out again halfway through the listening time

std::mutex gSettingsMutex;
UpnpSearchSettings gSettings;

struct Delivery {
  std::int32_t findData = 0;
  IUPnPDevice* device = nullptr;  // null: the search is complete
};

class Finder;

// One search: its worker thread finds devices and queues them for the
// owner thread.
struct Find {
  std::int32_t findData = 0;
  std::string target;
  IUPnPDeviceFinderCallback* callback = nullptr;
  std::thread worker;
  std::atomic<bool> stop{false};
  bool started = false;
};

class Finder final : public ComObject<IUPnPDeviceFinder> {
 public:
  Finder();
  ~Finder() override;
  Finder(const Finder&) = delete;
  Finder& operator=(const Finder&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT CreateAsyncFind(BSTR typeUri, std::uint32_t flags, IUnknown* callback,
                          std::int32_t* findData) override;
  HRESULT StartAsyncFind(std::int32_t findData) override;
  HRESULT CancelAsyncFind(std::int32_t findData) override;

  void DeliverPending();

 private:
  Find* Lookup(std::int32_t findData);
  void Search(Find& find, UpnpSearchSettings settings);
  void Queue(std::int32_t findData, IUPnPDevice* device);
  void DropPending(std::int32_t findData);

  HWND window_ = nullptr;
  std::int32_t nextFindData_ = 1;
  std::vector<std::unique_ptr<Find>> finds_;  // owner thread only
  std::mutex pendingMutex_;
  std::vector<Delivery> pending_;
};

LRESULT FinderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDeliverMessage) {
    auto* finder = reinterpret_cast<Finder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (finder != nullptr) finder->DeliverPending();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterWindowClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &FinderWindowProc;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExA(&windowClass);
  });
}

Finder::Finder() {
  RegisterWindowClass();
  window_ = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window_ != nullptr) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Finder::~Finder() {
  for (auto& find : finds_) CancelAsyncFind(find->findData);
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

HRESULT Finder::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IUPnPDeviceFinder) {
    AddRef();
    *object = static_cast<IUPnPDeviceFinder*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

Find* Finder::Lookup(std::int32_t findData) {
  for (auto& find : finds_) {
    if (find->findData == findData) return find.get();
  }
  return nullptr;
}

HRESULT Finder::CreateAsyncFind(BSTR typeUri, std::uint32_t /*flags*/, IUnknown* callback,
                                std::int32_t* findData) {
  if (typeUri == nullptr || callback == nullptr || findData == nullptr) return E_INVALIDARG;
  if (window_ == nullptr) return E_FAIL;
  const std::string target = UpnpDetail::BstrToUtf8(typeUri);
  if (target.empty() || target.size() > UpnpMessages::kMaxValueBytes ||
      target.find_first_of("\r\n") != std::string::npos) {
    return E_INVALIDARG;
  }
  void* answered = nullptr;
  const HRESULT result = callback->QueryInterface(IID_IUPnPDeviceFinderCallback, &answered);
  if (Failed(result)) return result;
  auto find = std::make_unique<Find>();
  find->findData = nextFindData_++;
  find->target = target;
  find->callback = static_cast<IUPnPDeviceFinderCallback*>(answered);
  *findData = find->findData;
  finds_.push_back(std::move(find));
  return S_OK;
}

HRESULT Finder::StartAsyncFind(std::int32_t findData) {
  Find* find = Lookup(findData);
  if (find == nullptr || find->callback == nullptr) return E_INVALIDARG;
  if (find->started) return E_FAIL;
  find->started = true;
  const UpnpSearchSettings settings = GetUpnpSearchSettings();
  find->worker = std::thread([this, find, settings] { Search(*find, settings); });
  return S_OK;
}

HRESULT Finder::CancelAsyncFind(std::int32_t findData) {
  Find* find = Lookup(findData);
  if (find == nullptr) return E_INVALIDARG;
  find->stop = true;
  if (find->worker.joinable()) find->worker.join();
  DropPending(findData);
  if (find->callback != nullptr) {
    find->callback->Release();
    find->callback = nullptr;
  }
  return S_OK;
}

void Finder::Queue(std::int32_t findData, IUPnPDevice* device) {
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.push_back({findData, device});
  }
  PostMessageA(window_, kDeliverMessage, 0, 0);
}

void Finder::DropPending(std::int32_t findData) {
  std::vector<Delivery> dropped;
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto keep = std::stable_partition(pending_.begin(), pending_.end(),
                                      [findData](const Delivery& d) { return d.findData != findData; });
    dropped.assign(keep, pending_.end());
    pending_.erase(keep, pending_.end());
  }
  for (const Delivery& delivery : dropped) {
    if (delivery.device != nullptr) delivery.device->Release();
  }
}

void Finder::DeliverPending() {
  AddRef();  // a callback may release the finder's last outside reference
  for (;;) {
    Delivery delivery;
    {
      std::lock_guard<std::mutex> lock(pendingMutex_);
      if (pending_.empty()) break;
      delivery = pending_.front();
      pending_.erase(pending_.begin());
    }
    Find* find = Lookup(delivery.findData);
    IUPnPDeviceFinderCallback* callback = find != nullptr ? find->callback : nullptr;
    if (callback != nullptr) {
      callback->AddRef();
      if (delivery.device != nullptr) {
        callback->DeviceAdded(delivery.findData, delivery.device);
      } else {
        callback->SearchComplete(delivery.findData);
      }
      callback->Release();
    }
    if (delivery.device != nullptr) delivery.device->Release();
  }
  Release();
}

// The worker: sends the search, reads answers until the listening time is
// over or the search is cancelled, fetches each new location's description
// and queues the devices. Every wait is bounded.
void Finder::Search(Find& find, UpnpSearchSettings settings) {
  using Clock = std::chrono::steady_clock;
  const int socketHandle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socketHandle < 0) {
    Queue(find.findData, nullptr);
    return;
  }
  sockaddr_in any{};
  any.sin_family = AF_INET;
  if (::bind(socketHandle, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0) {
    ::close(socketHandle);
    Queue(find.findData, nullptr);
    return;
  }
  const int hops = 2;
  ::setsockopt(socketHandle, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof(hops));
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(settings.address);
  target.sin_port = htons(settings.port);
  char hostText[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &target.sin_addr, hostText, sizeof(hostText));
  const int waitSeconds = std::clamp(static_cast<int>(settings.listenMs / 1000), 1, 5);
  const std::string request = UpnpMessages::BuildSearchRequest(
      find.target, std::string(hostText) + ":" + std::to_string(settings.port), waitSeconds);

  const Clock::time_point begin = Clock::now();
  const Clock::time_point end = begin + std::chrono::milliseconds(settings.listenMs);
  int sent = 0;
  std::set<std::string> locations;
  std::vector<char> buffer(UpnpMessages::kMaxDatagramBytes + 1);
  while (!find.stop && Clock::now() < end) {
    const Clock::time_point due =
        begin + std::chrono::milliseconds(settings.listenMs * sent / kSearchRepeats);
    if (sent < kSearchRepeats && Clock::now() >= due) {
      ::sendto(socketHandle, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof(target));
      ++sent;
    }
    pollfd watch{socketHandle, POLLIN, 0};
    if (::poll(&watch, 1, kPollStepMs) <= 0) continue;
    sockaddr_in sender{};
    socklen_t senderLength = sizeof(sender);
    const ssize_t received = ::recvfrom(socketHandle, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (received <= 0 || static_cast<std::size_t>(received) > UpnpMessages::kMaxDatagramBytes) continue;
    UpnpMessages::SsdpAnswer answer;
    if (!UpnpMessages::ParseSsdpAnswer(buffer.data(), static_cast<std::size_t>(received), answer)) continue;
    if (answer.searchTarget != find.target) continue;
    UpnpMessages::HttpLocation location;
    char senderText[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &sender.sin_addr, senderText, sizeof(senderText));
    if (!UpnpMessages::ParseHttpLocation(answer.location, location) || location.host != senderText) continue;
    const std::string key = location.host + ":" + std::to_string(location.port) + location.path;
    if (locations.count(key) != 0 || locations.size() >= UpnpMessages::kMaxDevices) continue;
    locations.insert(key);
    const UpnpDetail::HttpExchangeResult fetched = UpnpDetail::HttpExchange(
        location, "GET", "", "", UpnpMessages::kMaxDescriptionBytes, settings.httpTimeoutMs);
    if (find.stop) break;
    constexpr std::uint32_t kHttpOk = 200;
    if (fetched.error != 0 || fetched.status != kHttpOk) continue;
    UpnpMessages::DeviceDescription description;
    if (!UpnpMessages::ParseDeviceDescription(fetched.body.data(), fetched.body.size(), description))
      continue;
    Queue(find.findData, new UpnpDetail::DeviceObject(description, location));
  }
  ::close(socketHandle);
  if (!find.stop) Queue(find.findData, nullptr);
}

}  // namespace

void RegisterUpnpClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterComClass(CLSID_UPnPDeviceFinder, [](REFIID iid, void** object) -> HRESULT {
      auto* finder = new Finder();
      const HRESULT result = finder->QueryInterface(iid, object);
      finder->Release();
      return result;
    });
  });
}

void SetUpnpSearchSettings(const UpnpSearchSettings& settings) {
  std::lock_guard<std::mutex> lock(gSettingsMutex);
  gSettings = settings;
}

UpnpSearchSettings GetUpnpSearchSettings() {
  std::lock_guard<std::mutex> lock(gSettingsMutex);
  return gSettings;
}

}  // namespace Platform
