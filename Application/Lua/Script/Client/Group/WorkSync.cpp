#include "Application/Lua/Script/Client/Group/WorkSync.h"

#include <algorithm>
#include <cstring>

#include "Application/Lua/Script/Client/Group/Entry.h"
#include "Application/Lua/Script/Client/Group/GroupHost.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"
#include "yorb/Misc/AssignIfDifferent.h"

namespace Application::Lua::Script::Client::Group {

namespace {

constexpr std::uint8_t kIndicesMarker = 0x09;
constexpr std::size_t kIndicesHeader = 5;

std::uint16_t ReadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::string_view NameView(const Yorb::Misc::Utf8String& text) {
  // Up to the first zero byte, as the names always compared.
  return std::string_view(text.GetBuffer());
}

// Scope, name, the indices and the flag, in that order; no copies.
int CompareViews(const RequestView& a, const RequestView& b) {
  if (int c = a.scope.compare(b.scope); c != 0) return c;
  if (int c = a.name.compare(b.name); c != 0) return c;
  if (a.valueA != b.valueA) return a.valueA < b.valueA ? -1 : 1;
  if (a.valueB != b.valueB) return a.valueB < b.valueB ? -1 : 1;
  return static_cast<int>(a.hasValues) - static_cast<int>(b.hasValues);
}

constexpr std::string_view kInitialName = "_init";

}  // namespace

RequestView ViewOf(const WorkUpdateRequest& request) {
  RequestView view;
  view.scope = NameView(request.firstName);
  view.name = NameView(request.secondName);
  view.valueA = request.valueA;
  view.valueB = request.valueB;
  view.hasValues = request.HasValues();
  return view;
}

void AssignRequest(const RequestView& view, WorkUpdateRequest& out) {
  Yorb::Misc::AssignIfDifferent(out.firstName, view.scope);
  Yorb::Misc::AssignIfDifferent(out.secondName, view.name);
  out.valueA = view.valueA;
  out.valueB = view.valueB;
  out.flags[0] = view.hasValues ? 1 : 0;
  out.flags[1] = 0;
  out.flags[2] = 0;
}

int CompareRequests(const RequestView& a, const RequestView& b) {
  return CompareViews(a, b);
}

bool RequestLess(const WorkUpdateRequest& a, const WorkUpdateRequest& b) {
  return CompareViews(ViewOf(a), ViewOf(b)) < 0;
}

bool RequestEqual(const WorkUpdateRequest& a, const WorkUpdateRequest& b) {
  return CompareViews(ViewOf(a), ViewOf(b)) == 0;
}

WorkUpdateRequest InitialRequest() {
  return WorkUpdateRequest(Yorb::Misc::Utf8String(), Yorb::Misc::Utf8String("_init"));
}

WorkUpdateRequest ContinuationKey() {
  return WorkUpdateRequest(
      Yorb::Misc::Utf8String(),
      Yorb::Misc::Utf8String(kContinuationName.data(), static_cast<int>(kContinuationName.size())));
}

bool IsInitialRequest(const WorkUpdateRequest& request) {
  return request.firstName.GetByteLength() == 0 && request.secondName == "_init";
}

bool IsInitialRequest(const RequestView& request) {
  return request.scope.empty() && request.name == kInitialName;
}

std::vector<std::uint8_t> WireForm(const RequestView& request) {
  std::vector<std::uint8_t> out;
  out.reserve(kIndicesHeader + request.scope.size() + 1 + request.name.size());
  if (request.hasValues) {
    out.push_back(kIndicesMarker);
    out.push_back(static_cast<std::uint8_t>(request.valueA & 0xFF));
    out.push_back(static_cast<std::uint8_t>(request.valueA >> 8));
    out.push_back(static_cast<std::uint8_t>(request.valueB & 0xFF));
    out.push_back(static_cast<std::uint8_t>(request.valueB >> 8));
  }
  out.insert(out.end(), request.scope.begin(), request.scope.end());
  out.push_back('/');
  out.insert(out.end(), request.name.begin(), request.name.end());
  return out;
}

std::vector<std::uint8_t> WireForm(const WorkUpdateRequest& request) {
  // The names' whole bytes, as sent before (the view stops at a zero byte).
  RequestView view = ViewOf(request);
  view.scope = std::string_view(request.firstName.GetBuffer(), request.firstName.GetByteLength());
  view.name = std::string_view(request.secondName.GetBuffer(), request.secondName.GetByteLength());
  return WireForm(view);
}

bool ParseWireForm(std::span<const std::uint8_t> bytes, RequestView& out) {
  out = RequestView{};
  if (!bytes.empty() && bytes[0] == kIndicesMarker) {
    if (bytes.size() < kIndicesHeader) return false;
    out.valueA = ReadU16(bytes.data() + 1);
    out.valueB = ReadU16(bytes.data() + 3);
    out.hasValues = true;
    bytes = bytes.subspan(kIndicesHeader);
  }
  // Texts end at a zero byte, whatever the length says; the first "/"
  // splits them. One pass: the forms are a few bytes long.
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  std::size_t length = 0;
  std::size_t slash = bytes.size();
  for (; length < bytes.size() && text[length] != 0; ++length) {
    if (text[length] == '/' && slash == bytes.size()) slash = length;
  }
  if (slash >= length) {
    out.name = std::string_view(text, length);
  } else {
    out.scope = std::string_view(text, slash);
    out.name = std::string_view(text + slash + 1, length - slash - 1);
  }
  return true;
}

bool ParseWireForm(std::span<const std::uint8_t> bytes, WorkUpdateRequest& out) {
  RequestView view;
  if (!ParseWireForm(bytes, view)) {
    // As before: a header cut short leaves the values cleared.
    out.valueA = 0;
    out.valueB = 0;
    std::fill(std::begin(out.flags), std::end(out.flags), std::uint8_t{0});
    out.firstName.Clear();
    out.secondName.Clear();
    return false;
  }
  AssignRequest(view, out);
  return true;
}

WorkSync::~WorkSync() {
  Recycle();
}

void WorkSync::Recycle() {
  for (WorkSyncUpdater* updater : live_) updater->Detach();
  live_.clear();
  waiting_.clear();
  writers_.Clear();
  lastData_.clear();
  hasLastData_ = false;
  state_ = kNew;
  updated_ = false;
}

void WorkSync::AddWriter(std::unique_ptr<SyncWriter> writer, const std::uint8_t* key) {
  if (!writer || key == nullptr) return;
  writers_.Put(ReadU32(key), std::move(writer));
}

void WorkSync::ReleaseUpdater(WorkSyncUpdater* updater) {
  // The oldest updater goes first, mostly.
  auto it = std::find(live_.begin(), live_.end(), updater);
  if (it != live_.end()) live_.erase(it);
}

bool WorkSync::Marker(const std::uint8_t* data, std::uint16_t size, std::uint8_t value) {
  // Position 0 has no byte before it.
  return data != nullptr && size > 0 && data[size - 1] == value;
}

void WorkSync::MarkUpdated() {
  updated_ = true;
  if (writers_.Empty()) state_ = kReady;
}

bool WorkSync::RequestInitial(GroupManagerInterface& manager, GroupId id) {
  state_ = kInitialSent;
  return SendRequest(manager, id, InitialRequest());
}

bool WorkSync::SendRequest(GroupManagerInterface& manager, GroupId id, const WorkUpdateRequest& request) {
  const std::vector<std::uint8_t> wire = WireForm(request);
  if (wire.size() > kRequestField) return false;
  return manager.Host().SendWorkRequest(id, wire);
}

void WorkSync::ApplyData(GroupManagerInterface& manager, GroupId id, std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxStream) bytes = bytes.first(kMaxStream);
  if (hasLastData_ && std::equal(bytes.begin(), bytes.end(), lastData_.begin(), lastData_.end())) return;
  lastData_.assign(bytes.begin(), bytes.end());
  hasLastData_ = true;
  if (walking_) {
    // A request sent below brought further data: lists of its own.
    std::vector<SyncWriter*> applied;
    std::vector<Record> records;
    Walk(manager, id, bytes, applied, records);
    return;
  }
  walking_ = true;
  Walk(manager, id, bytes, applied_, records_);
  walking_ = false;
}

void WorkSync::Walk(GroupManagerInterface& manager, GroupId id, std::span<const std::uint8_t> bytes,
                    std::vector<SyncWriter*>& applied, std::vector<Record>& records) {
  // Room for every writer the stream can list; `listed` counts them.
  if (applied.size() < SyncWriterTable::MostValues(bytes.size()))
    applied.resize(SyncWriterTable::MostValues(bytes.size()));
  records.clear();
  std::size_t listed = 0;
  // Each writer is listed once per message, with the first record after it.
  const std::uint32_t mark = writers_.NextMark();
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Values for keys without a writer are skipped by their length.
    const SyncWriterTable::ValueRun run =
        writers_.ReceiveValues(bytes, at, mark, applied.data(), listed, this);
    at = run.at;
    listed = run.listed;
    // A value cut short by the message's end ends the stream.
    if (run.cut || at == bytes.size()) break;
    const std::uint8_t tag = bytes[at++];
    const std::size_t rest = bytes.size() - at;
    const bool notice = tag >= kFirstNoticeTag && tag < kFirstLateEchoTag;
    const std::size_t length = notice
                                   ? tag - kFirstNoticeTag
                                   : (tag < kFirstNoticeTag ? tag - kFirstEchoTag : tag - kFirstLateEchoTag);
    if (rest < length) break;
    Record record;
    const bool parsed = ParseWireForm(bytes.subspan(at, length), record.request);
    at += length;
    if (!parsed) continue;
    record.applied = listed;
    record.notify = notice;
    records.push_back(record);
    if (!notice) {
      const std::vector<std::uint8_t> wire = WireForm(record.request);
      if (wire.size() <= kRequestField) manager.Host().SendWorkRequest(id, wire);
    }
  }

  const std::span<SyncWriter* const> writers(applied.data(), listed);
  std::size_t from = 0;
  for (const Record& record : records) {
    HandleRecord(manager, id, record, writers.subspan(from, record.applied - from));
    from = record.applied;
  }
  if (from < listed) {
    Record tail;
    tail.request.name = kContinuationName;
    HandleRecord(manager, id, tail, writers.subspan(from));
  }
}

void WorkSync::HandleRecord(GroupManagerInterface& manager, GroupId id, const Record& record,
                            std::span<SyncWriter* const> writers) {
  std::unique_ptr<WorkSyncUpdater> updater;
  if (!waiting_.empty()) updater = TakeWaiting(waiting_, record.request);
  if (updater == nullptr) {
    updater = updaters_.Make(id, this);
    live_.push_back(updater.get());
  }
  updater->AddWriters(writers);
  if (record.notify) {
    updater->SetRequest(record.request, this);
    manager.QueueRequest(std::move(updater));
    return;
  }
  WorkUpdateRequest key;
  AssignRequest(record.request, key);
  waiting_.emplace(std::move(key), std::move(updater));
}

WorkSyncUpdater::WorkSyncUpdater(GroupId id, SyncWriterOwnerInterface* owner)
    : PacketRequestBase(0, id), owner_(owner) {
  writers_.reserve(kReservedWriters);
}

WorkSyncUpdater::~WorkSyncUpdater() {
  if (owner_ != nullptr) owner_->ReleaseUpdater(this);
}

void WorkSyncUpdater::Reuse(GroupId id, SyncWriterOwnerInterface* owner) {
  Rebind(0, id);
  owner_ = owner;
  writers_.clear();
  progress_ = 0;
  // The names keep their text until the next request (a notice for the
  // same variable copies nothing); until then the updater has none.
  hasRequest_ = false;
  done_ = false;
}

void WorkSyncUpdater::Recycle() {
  if (owner_ != nullptr) owner_->ReleaseUpdater(this);
  owner_ = nullptr;
  writers_.clear();
}

void WorkSyncUpdater::AddWriters(std::span<SyncWriter* const> writers) {
  // The writers given are distinct: only those already held need a search.
  const std::size_t held = writers_.size();
  if (held == 0) {
    writers_.assign(writers.begin(), writers.end());
    return;
  }
  for (SyncWriter* writer : writers) {
    const auto end = writers_.begin() + static_cast<std::ptrdiff_t>(held);
    if (std::find(writers_.begin(), end, writer) == end) writers_.push_back(writer);
  }
}

void WorkSyncUpdater::SetRequest(
    WorkUpdateRequest&& request,
    const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker) {
  request_ = std::move(request);
  StartRequest(checker);
}

void WorkSyncUpdater::SetRequest(
    const RequestView& request,
    const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker) {
  AssignRequest(request, request_);
  StartRequest(checker);
}

void WorkSyncUpdater::StartRequest(
    const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker) {
  hasRequest_ = true;
  progress_ = 0;
  done_ = false;
  if (request_.HasValues() && !writers_.empty())
    writers_.front()->SetPartial(request_.valueA, request_.valueB, checker);
}

void WorkSyncUpdater::Detach() {
  owner_ = nullptr;
  writers_.clear();
  progress_ = 0;
}

bool WorkSyncUpdater::IsReady(GroupManagerInterface&) {
  if (done_) return true;
  if (!hasRequest_ || (request_.firstName.GetByteLength() == 0 && request_.secondName.GetByteLength() == 0))
    return false;
  while (progress_ < writers_.size()) {
    if (!writers_[progress_]->IsReady()) return false;
    ++progress_;
  }
  done_ = true;
  return true;
}

bool WorkSyncUpdater::Apply(GroupManagerInterface& manager) {
  if (owner_ == nullptr) return true;
  Entry* entry = manager.FindEntry(GetGroupId());
  if (entry == nullptr) return true;
  for (SyncWriter* writer : writers_) writer->Flush();
  entry->ApplyWorkUpdate(manager, GetGroupId(), request_);
  return true;
}

}  // namespace Application::Lua::Script::Client::Group
