#include "Application/Lua/Script/Client/Group/WorkSync.h"

#include <algorithm>
#include <cstring>

#include "Application/Lua/Script/Client/Group/Entry.h"
#include "Application/Lua/Script/Client/Group/GroupHost.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"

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

// Scope, name, the indices and the flag, in that order; no copies.
int Compare(const WorkUpdateRequest& a, const WorkUpdateRequest& b) {
  if (int c = std::strcmp(a.firstName.GetBuffer(), b.firstName.GetBuffer()); c != 0) return c;
  if (int c = std::strcmp(a.secondName.GetBuffer(), b.secondName.GetBuffer()); c != 0) return c;
  if (a.valueA != b.valueA) return a.valueA < b.valueA ? -1 : 1;
  if (a.valueB != b.valueB) return a.valueB < b.valueB ? -1 : 1;
  return static_cast<int>(a.HasValues()) - static_cast<int>(b.HasValues());
}

}  // namespace

bool RequestLess(const WorkUpdateRequest& a, const WorkUpdateRequest& b) {
  return Compare(a, b) < 0;
}

bool RequestEqual(const WorkUpdateRequest& a, const WorkUpdateRequest& b) {
  return Compare(a, b) == 0;
}

WorkUpdateRequest InitialRequest() {
  return WorkUpdateRequest(Yorb::Misc::Utf8String(), Yorb::Misc::Utf8String("_init"));
}

WorkUpdateRequest ContinuationKey() {
  return WorkUpdateRequest(Yorb::Misc::Utf8String(), Yorb::Misc::Utf8String("__continue"));
}

bool IsInitialRequest(const WorkUpdateRequest& request) {
  return request.firstName.GetByteLength() == 0 && request.secondName == "_init";
}

std::vector<std::uint8_t> WireForm(const WorkUpdateRequest& request) {
  std::vector<std::uint8_t> out;
  if (request.HasValues()) {
    out.push_back(kIndicesMarker);
    out.push_back(static_cast<std::uint8_t>(request.valueA & 0xFF));
    out.push_back(static_cast<std::uint8_t>(request.valueA >> 8));
    out.push_back(static_cast<std::uint8_t>(request.valueB & 0xFF));
    out.push_back(static_cast<std::uint8_t>(request.valueB >> 8));
  }
  const auto append = [&out](const Yorb::Misc::Utf8String& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.GetBuffer());
    out.insert(out.end(), bytes, bytes + text.GetByteLength());
  };
  append(request.firstName);
  out.push_back('/');
  append(request.secondName);
  return out;
}

bool ParseWireForm(std::span<const std::uint8_t> bytes, WorkUpdateRequest& out) {
  // Filled in place: the names keep their buffers.
  out.valueA = 0;
  out.valueB = 0;
  std::fill(std::begin(out.flags), std::end(out.flags), std::uint8_t{0});
  out.firstName.Clear();
  out.secondName.Clear();
  if (!bytes.empty() && bytes[0] == kIndicesMarker) {
    if (bytes.size() < kIndicesHeader) return false;
    out.valueA = ReadU16(bytes.data() + 1);
    out.valueB = ReadU16(bytes.data() + 3);
    out.flags[0] = 1;
    bytes = bytes.subspan(kIndicesHeader);
  }
  // Texts end at a zero byte, whatever the length says.
  const auto* begin = reinterpret_cast<const char*>(bytes.data());
  const auto* end = begin + (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) - bytes.begin());
  const auto* slash = std::find(begin, end, '/');
  if (slash == end) {
    out.secondName.AssignBytes(begin, static_cast<std::uint32_t>(end - begin));
  } else {
    out.firstName.AssignBytes(begin, static_cast<std::uint32_t>(slash - begin));
    out.secondName.AssignBytes(slash + 1, static_cast<std::uint32_t>(end - slash - 1));
  }
  return true;
}

WorkSync::~WorkSync() {
  for (WorkSyncUpdater* updater : live_) updater->Detach();
  live_.clear();
  waiting_.clear();
  writers_.Clear();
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

  // Kept across messages so that their room is made once; taken while in
  // use in case a request sent below brings further data.
  std::vector<SyncWriter*> applied = std::move(applied_);
  std::vector<Record> records = std::move(records_);
  applied.clear();
  std::size_t recordCount = 0;
  // Each writer is listed once per message, with the first record after it.
  const std::uint32_t mark = writers_.NextMark();
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::uint8_t tag = bytes[at++];
    const std::size_t rest = bytes.size() - at;
    if (tag <= kLastValueTag) {
      // A value cut short by the message's end ends the stream.
      if (rest < kKeyBytes + tag) break;
      const std::uint32_t key = ReadU32(bytes.data() + at);
      const std::uint8_t* value = bytes.data() + at + kKeyBytes;
      at += kKeyBytes + tag;
      SyncWriterTable::Slot* slot = writers_.Find(key);
      if (slot == nullptr) continue;  // no writer: its bytes are skipped
      slot->writer->Receive(value, tag, this);
      if (SyncWriterTable::Mark(*slot, mark)) applied.push_back(slot->writer.get());
      continue;
    }
    const bool notice = tag >= kFirstNoticeTag && tag < kFirstLateEchoTag;
    const std::size_t length = notice
                                   ? tag - kFirstNoticeTag
                                   : (tag < kFirstNoticeTag ? tag - kFirstEchoTag : tag - kFirstLateEchoTag);
    if (rest < length) break;
    if (recordCount == records.size()) records.emplace_back();
    Record& record = records[recordCount];
    const bool parsed = ParseWireForm(bytes.subspan(at, length), record.request);
    at += length;
    if (!parsed) continue;
    record.applied = applied.size();
    record.notify = notice;
    ++recordCount;
    if (!notice) SendRequest(manager, id, record.request);
  }

  std::size_t from = 0;
  for (std::size_t n = 0; n < recordCount; ++n) {
    Record& record = records[n];
    HandleRecord(manager, id, record,
                 std::span<SyncWriter* const>(applied).subspan(from, record.applied - from));
    from = record.applied;
  }
  if (from < applied.size()) {
    Record tail;
    tail.request = ContinuationKey();
    HandleRecord(manager, id, tail, std::span<SyncWriter* const>(applied).subspan(from));
  }
  applied_ = std::move(applied);
  records_ = std::move(records);
}

void WorkSync::HandleRecord(GroupManagerInterface& manager, GroupId id, Record& record,
                            std::span<SyncWriter* const> writers) {
  std::unique_ptr<WorkSyncUpdater> updater = TakeWaiting(waiting_, record.request);
  if (updater == nullptr) {
    updater = std::make_unique<WorkSyncUpdater>(id, this);
    live_.push_back(updater.get());
  }
  updater->AddWriters(writers);
  if (record.notify) {
    updater->SetRequest(std::move(record.request), this);
    manager.QueueRequest(std::move(updater));
  } else {
    waiting_.emplace(record.request, std::move(updater));
  }
}

WorkSyncUpdater::WorkSyncUpdater(GroupId id, SyncWriterOwnerInterface* owner)
    : PacketRequestBase(0, id), owner_(owner) {
  writers_.reserve(kReservedWriters);
}

WorkSyncUpdater::~WorkSyncUpdater() {
  if (owner_ != nullptr) owner_->ReleaseUpdater(this);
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
  if (request_.firstName.GetByteLength() == 0 && request_.secondName.GetByteLength() == 0) return false;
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
