#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupHost.h"
#include "Application/Lua/Script/Client/Group/GroupKindTable.h"
#include "Application/Lua/Script/Client/Group/SharedWork.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"

namespace Application::Lua::Script::Client::Group::test_support {

namespace GE = Component::Lua::GameEngine;

// A sync writer that keeps what it was given; complete once `needed`
// pieces arrived.
class RecordingWriter final : public GE::SyncWriterInterface {
 public:
  struct Log {
    std::vector<std::vector<std::uint8_t>> pieces;
    int flushes = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> partials;
  };
  RecordingWriter(Log& log, int needed) : log_(log), needed_(needed) {}
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const GE::SyncWriterLargeDataCheckerInterface*) override {
    log_.pieces.emplace_back(data, data + size);
    ++received_;
  }
  void SetPartial(std::uint32_t first, std::uint32_t second,
                  const GE::SyncWriterLargeDataCheckerInterface*) override {
    log_.partials.emplace_back(first, second);
  }
  bool IsReady() override { return received_ >= needed_; }
  void Flush() override { ++log_.flushes; }

 private:
  Log& log_;
  int needed_;
  int received_ = 0;
};

// The engine and client core as the groups see them, recording every
// callback, script load and upstream request in order.
class RecordingHost final : public GroupHost {
 public:
  std::map<IndividualIndex, ControlInfo> controls;
  std::map<IndividualIndex, DisplayNameRecord> controlNames;
  std::set<IndividualIndex> elements;
  IndividualIndex localPlayer = 0xC0000001u;
  // Names the resolver knows at once.
  std::map<std::int32_t, std::string> knownNames;
  // Sync writer keys a group control registers (by class name).
  std::map<std::string, std::vector<std::uint32_t>> writerKeys;
  std::map<std::uint32_t, RecordingWriter::Log> writerLogs;
  int writerPieces = 1;
  // Class scripts already loaded (answered at once).
  std::set<std::string> loadedScripts;

  std::vector<std::string> calls;
  std::vector<std::string> scriptRequests;
  std::vector<std::pair<GroupId, std::vector<std::uint8_t>>> sent;
  std::vector<std::pair<std::int32_t, std::unique_ptr<NameListener>>> pendingNames;
  std::map<GroupId, std::unique_ptr<SharedWork>> shared;
  std::vector<GE::ExecuteScriptListenerInterface*> scriptListeners;

  void AddChara(IndividualIndex index, const std::string& name, bool ready = true) {
    ControlInfo info;
    info.kind = ControlKind::kCharacter;
    info.ready = ready;
    controlNames[index].name = name.c_str();
    info.name = &controlNames[index];
    controls[index] = info;
  }

  ControlInfo FindControl(IndividualIndex index) const override {
    auto it = controls.find(index);
    return it == controls.end() ? ControlInfo{} : it->second;
  }
  IndividualIndex LocalPlayerIndex() const override { return localPlayer; }
  bool HasElement(IndividualIndex index) const override { return elements.count(index) != 0; }
  void RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) override {
    auto known = knownNames.find(nameId);
    if (known == knownNames.end()) {
      pendingNames.emplace_back(nameId, std::move(listener));
      return;
    }
    DisplayNameRecord record;
    record.nameId = nameId;
    record.name = known->second.c_str();
    listener->OnGetName(record);
  }
  void DeliverNames(const std::string& text) {
    auto pending = std::move(pendingNames);
    pendingNames.clear();
    for (auto& [id, listener] : pending) {
      DisplayNameRecord record;
      record.nameId = id;
      record.name = text.c_str();
      listener->OnGetName(record);
    }
  }
  bool CreateGroupControl(GroupId id, const Yorb::Misc::Utf8String& className,
                          std::unique_ptr<SharedWork> work,
                          GE::SyncWriterSetListenerInterface& writers) override {
    calls.push_back(Label(id) + ":create " + className.GetBuffer());
    if (work) shared[id] = std::move(work);
    for (std::uint32_t key : writerKeys[className.GetBuffer()]) {
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                                     static_cast<std::uint8_t>(key >> 16),
                                     static_cast<std::uint8_t>(key >> 24)};
      writers.AddWriter(std::make_unique<RecordingWriter>(writerLogs[key], writerPieces), bytes);
    }
    return true;
  }
  void ReleaseGroupControl(GroupId id) override {
    calls.push_back(Label(id) + ":release");
    shared.erase(id);
  }
  void CallGroup(GroupId id, const char* function, const CallArguments& arguments) override {
    std::ostringstream out;
    out << Label(id) << ":" << function << "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) out << ",";
      std::visit(Printer{out}, arguments[i]);
    }
    out << ")";
    calls.push_back(out.str());
  }
  void ExecuteScript(const Yorb::Misc::Utf8String& path,
                     GE::ExecuteScriptListenerInterface* listener) override {
    scriptRequests.emplace_back(path.GetBuffer());
    if (loadedScripts.count(path.GetBuffer()) != 0) {
      listener->Execute(path);
    } else {
      scriptListeners.push_back(listener);
    }
  }
  void FinishScript(const std::string& path) {
    loadedScripts.insert(path);
    auto listeners = std::move(scriptListeners);
    scriptListeners.clear();
    for (auto* listener : listeners) listener->Execute(path.c_str());
  }
  bool SendWorkRequest(GroupId id, std::span<const std::uint8_t> wire) override {
    sent.emplace_back(id, std::vector<std::uint8_t>(wire.begin(), wire.end()));
    return true;
  }

  // Calls since the last look, then forgotten.
  std::vector<std::string> TakeCalls() {
    auto out = std::move(calls);
    calls.clear();
    return out;
  }

 private:
  struct Printer {
    std::ostringstream& out;
    void operator()(CallNil) const { out << "nil"; }
    void operator()(bool value) const { out << (value ? "true" : "false"); }
    void operator()(std::int64_t value) const { out << value; }
    void operator()(const std::string& value) const { out << '"' << value << '"'; }
    void operator()(CallControl control) const { out << "control " << std::hex << control.index << std::dec; }
  };
  static std::string Label(GroupId id) {
    std::ostringstream out;
    out << "g" << id;
    return out.str();
  }
};

// The "_group" sheet in memory; rows can be held back to test resuming.
class MemorySheet final : public GroupKindSheet {
 public:
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  std::map<std::int32_t, Row> rows;
  std::set<std::int32_t> heldBack;
  bool available = true;
  bool loading = false;
  int fetches = 0;
  bool closed = false;

  // A kind: class text, visibility bytes, keep-empty, a first work size.
  void AddKind(std::int32_t id, const std::string& classText, int memberVis = 15, int outsiderVis = 15,
               int keepEmpty = 0, int workSize = 0) {
    Row row;
    row.texts[3] = classText.c_str();
    row.numbers[6] = memberVis;
    row.numbers[7] = outsiderVis;
    row.numbers[1] = keepEmpty;
    row.numbers[16] = workSize;
    rows[id] = row;
    ranges.emplace_back(id, 1);
  }

  bool Open() override { return available; }
  bool IsLoading() const override { return loading; }
  std::vector<std::pair<std::int32_t, std::int32_t>> RowRanges() const override { return ranges; }
  std::optional<Row> FetchRow(std::int32_t id) override {
    ++fetches;
    if (heldBack.count(id) != 0) return std::nullopt;
    auto it = rows.find(id);
    return it == rows.end() ? Row{} : it->second;
  }
  void Close() override { closed = true; }
};

}  // namespace Application::Lua::Script::Client::Group::test_support
