#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"

namespace Application::Lua::Script::Client::ActorWork {
namespace {

namespace GE = Component::Lua::GameEngine;

constexpr std::uint8_t kEchoTagFirst = 0x60;
constexpr std::uint8_t kNoticeTagFirst = 0x82;
constexpr std::uint8_t kLateEchoTagFirst = 0xA4;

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
  applied_.resize(large_ ? kLargeAppliedRoom : kAppliedRoom);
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
  return SendWire(Group::WireForm(request));
}

bool ActorWorkSync::SendWire(const std::vector<std::uint8_t>& wire) {
  // A longer request would be cut into another variable's name.
  if (wire.size() > kRequestFieldSize || !sender_) return false;
  return sender_(actor_, wire);
}

void ActorWorkSync::RequestInitial() {
  SendRequest(InitialRequest());
  state_ = static_cast<std::int32_t>(State::kWaitingForInitialWork);
}

void ActorWorkSync::ApplyData(GE::LuaGameEngine engine, Bytes data) {
  if (walking_) {
    // A script call below applied further data to this sync.
    std::vector<Writer*> applied(large_ ? kLargeAppliedRoom : kAppliedRoom);
    std::vector<Record> records;
    records.reserve(kRecordRoom);
    Walk(engine, data, applied, records);
    return;
  }
  walking_ = true;
  Walk(engine, data, applied_, records_);
  walking_ = false;
}

void ActorWorkSync::Walk(GE::LuaGameEngine engine, Bytes data, std::vector<Writer*>& applied,
                         std::vector<Record>& records) {
  // Room for every writer the data can list; `listed` counts them.
  if (applied.size() < Group::SyncWriterTable::MostValues(data.size()))
    applied.resize(Group::SyncWriterTable::MostValues(data.size()));
  records.clear();
  std::size_t listed = 0;
  // A writer is listed once between two records: its updater takes it once.
  std::uint32_t mark = writers_.NextMark();
  std::size_t at = 0;
  while (at < data.size()) {
    const Group::SyncWriterTable::ValueRun run =
        writers_.ReceiveValues(data, at, mark, applied.data(), listed, this);
    at = run.at;
    listed = run.listed;
    if (run.cut || at == data.size()) break;  // a value cut short ends the stream
    const std::uint8_t tag = data[at];
    const bool notice = tag >= kNoticeTagFirst && tag < kLateEchoTagFirst;
    const std::size_t length =
        tag - (notice ? kNoticeTagFirst : (tag < kNoticeTagFirst ? kEchoTagFirst : kLateEchoTagFirst));
    if (at + 1 + length > data.size()) break;
    Record record;
    if (!Group::ParseWireForm(data.subspan(at + 1, length), record.request)) break;
    record.applied = listed;
    record.notify = notice;
    if (notice) {
      const bool initial = state_ == static_cast<std::int32_t>(State::kWaitingForInitialWork) &&
                           Group::IsInitialRequest(record.request);
      if (initial) state_ = static_cast<std::int32_t>(State::kIdle);
      record.notifyScript = !initial;
    } else {
      SendWire(Group::WireForm(record.request));
    }
    records.push_back(record);
    mark = writers_.NextMark();
    at += 1 + length;
  }
  const std::span<Writer* const> writers(applied.data(), listed);
  std::size_t from = 0;
  for (const Record& record : records) {
    HandleRecord(engine, record, writers.subspan(from, record.applied - from));
    from = record.applied;
  }
  if (from < listed) {
    Record rest;
    rest.request.name = Group::kContinuationName;
    HandleRecord(engine, rest, writers.subspan(from));
  }
}

void ActorWorkSync::HandleRecord(GE::LuaGameEngine engine, const Record& record,
                                 std::span<Writer* const> writers) {
  if (state_ != static_cast<std::int32_t>(State::kIdle) && !Group::IsInitialRequest(record.request)) return;
  std::unique_ptr<WorkSync::WorkUpdateJob> job;
  if (!waiting_.empty()) job = Group::TakeWaiting(waiting_, record.request);
  if (!job) job = jobs_.Make(actor_, large_ ? 1 : 0);
  job->AddDistinctWriters(writers);
  if (!record.notify) {
    WorkUpdateRequest key;
    Group::AssignRequest(record.request, key);
    waiting_[std::move(key)] = std::move(job);
    return;
  }
  const Group::RequestView& request = record.request;
  job->SetRequest(request.scope, request.name, request.valueA, request.valueB, request.hasValues,
                  record.notifyScript);
  if (engine.IsValid() && job->Process(engine)) return;
  if (pending_ != nullptr) pending_->push_back(std::move(job));
}

}  // namespace Application::Lua::Script::Client::ActorWork
