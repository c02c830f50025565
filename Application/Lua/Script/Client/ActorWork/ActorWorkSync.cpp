#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"

namespace Application::Lua::Script::Client::ActorWork {
namespace {

namespace GE = Component::Lua::GameEngine;

constexpr std::uint8_t kValueTagEnd = 0x60;
constexpr std::uint8_t kEchoTagFirst = 0x60;
constexpr std::uint8_t kNoticeTagFirst = 0x82;
constexpr std::uint8_t kLateEchoTagFirst = 0xA4;
constexpr std::size_t kKeySize = 4;

// Writer keys are 32-bit little-endian in the stream and as the engine hands them.
std::uint32_t KeyAt(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

bool MarkerBefore(const std::uint8_t* data, std::uint16_t size, std::uint8_t marker) {
  return data != nullptr && size != 0 && data[size - 1] == marker;
}

}  // namespace

ActorWorkSync::ActorWorkSync(IndividualIndex actor, bool large, ActorWorkRequestSender sender,
                             WorkUpdateQueue* pending)
    : actor_(actor), large_(large), sender_(std::move(sender)), pending_(pending) {
  applied_.reserve(large_ ? kLargeAppliedRoom : kAppliedRoom);
  records_.reserve(kRecordRoom);
}

ActorWorkSync::~ActorWorkSync() = default;

void ActorWorkSync::AddWriter(std::unique_ptr<Writer> writer, const std::uint8_t* key) {
  if (!writer || key == nullptr) return;
  writers_.Put(KeyAt(key), std::move(writer));
}

bool ActorWorkSync::IsFirstChunk(const std::uint8_t* data, std::uint16_t size) const {
  return MarkerBefore(data, size, 1);
}

bool ActorWorkSync::IsMiddleChunk(const std::uint8_t* data, std::uint16_t size) const {
  return MarkerBefore(data, size, 2);
}

bool ActorWorkSync::IsLastChunk(const std::uint8_t* data, std::uint16_t size) const {
  return MarkerBefore(data, size, 3);
}

void ActorWorkSync::MarkUpdated() {
  updated_ = true;
  if (writers_.Empty()) state_ = static_cast<std::int32_t>(State::kIdle);
}

void ActorWorkSync::Start(GE::LuaGameEngine engine) {
  MarkUpdated();
  if (writers_.Empty()) return;
  if (GE::LuaControlBase* control = engine.IsValid() ? engine.FindControl(actor_) : nullptr)
    engine.SetControlActive(control, false);
  RequestInitial();
}

void ActorWorkSync::Request(GE::LuaGameEngine, const WorkUpdateRequest& request) {
  SendRequest(request);
}

void ActorWorkSync::Receive(GE::LuaGameEngine engine, Bytes data) {
  ApplyData(engine, data);
}

bool ActorWorkSync::SendRequest(const WorkUpdateRequest& request) {
  const std::vector<std::uint8_t> wire = Group::WireForm(request);
  // A longer request would be cut into another variable's name.
  if (wire.size() > kRequestFieldSize || !sender_) return false;
  return sender_(actor_, wire);
}

void ActorWorkSync::RequestInitial() {
  SendRequest(InitialRequest());
  state_ = static_cast<std::int32_t>(State::kWaitingForInitialWork);
}

void ActorWorkSync::ApplyData(GE::LuaGameEngine engine, Bytes data) {
  // A script call below may apply further data to this sync: take the lists.
  std::vector<Writer*> applied = std::move(applied_);
  std::vector<Record> records = std::move(records_);
  applied.clear();
  if (applied.capacity() == 0) applied.reserve(large_ ? kLargeAppliedRoom : kAppliedRoom);
  if (records.capacity() == 0) records.reserve(kRecordRoom);
  std::size_t recordCount = 0;
  // A writer is listed once between two records: its updater takes it once.
  std::uint32_t mark = writers_.NextMark();
  std::size_t at = 0;
  while (at < data.size()) {
    const std::uint8_t tag = data[at];
    if (tag < kValueTagEnd) {
      const std::size_t end = at + 1 + kKeySize + tag;
      if (end > data.size()) break;  // a value cut short ends the stream
      // A key without a writer is skipped over.
      if (Group::SyncWriterTable::Slot* slot = writers_.Find(KeyAt(data.data() + at + 1))) {
        slot->writer->Receive(data.data() + at + 1 + kKeySize, tag, this);
        if (Group::SyncWriterTable::Mark(*slot, mark)) applied.push_back(slot->writer.get());
      }
      at = end;
      continue;
    }
    const bool notice = tag >= kNoticeTagFirst && tag < kLateEchoTagFirst;
    const std::size_t length =
        tag - (notice ? kNoticeTagFirst : (tag < kNoticeTagFirst ? kEchoTagFirst : kLateEchoTagFirst));
    if (at + 1 + length > data.size()) break;
    if (recordCount == records.size()) records.emplace_back();
    Record& record = records[recordCount];
    if (!Group::ParseWireForm(data.subspan(at + 1, length), record.request)) break;
    ++recordCount;
    record.applied = applied.size();
    record.notify = notice;
    record.notifyScript = false;
    if (notice) {
      const bool initial = state_ == static_cast<std::int32_t>(State::kWaitingForInitialWork) &&
                           Group::IsInitialRequest(record.request);
      if (initial) state_ = static_cast<std::int32_t>(State::kIdle);
      record.notifyScript = !initial;
    } else {
      SendRequest(record.request);
    }
    mark = writers_.NextMark();
    at += 1 + length;
  }
  std::size_t from = 0;
  for (std::size_t n = 0; n < recordCount; ++n) {
    Record& record = records[n];
    HandleRecord(engine, record, std::span<Writer* const>(applied).subspan(from, record.applied - from));
    from = record.applied;
  }
  if (from < applied.size()) {
    Record rest;
    rest.request = ContinuationKey();
    HandleRecord(engine, rest, std::span<Writer* const>(applied).subspan(from));
  }
  applied_ = std::move(applied);
  records_ = std::move(records);
}

void ActorWorkSync::HandleRecord(GE::LuaGameEngine engine, Record& record, std::span<Writer* const> writers) {
  if (state_ != static_cast<std::int32_t>(State::kIdle) && !Group::IsInitialRequest(record.request)) return;
  std::unique_ptr<WorkSync::WorkUpdateJob> job = Group::TakeWaiting(waiting_, record.request);
  if (!job) job = std::make_unique<WorkSync::WorkUpdateJob>(actor_, large_ ? 1 : 0);
  job->AddDistinctWriters(writers);
  if (!record.notify) {
    waiting_[record.request] = std::move(job);
    return;
  }
  job->SetRequest(std::move(record.request), record.notifyScript);
  if (engine.IsValid() && job->Process(engine)) return;
  if (pending_ != nullptr) pending_->push_back(std::move(job));
}

}  // namespace Application::Lua::Script::Client::ActorWork
