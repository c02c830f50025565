#pragma once

// Recording doubles of what a character visual asks of the world and of its
// actor: an in-memory file set, the requests made per phase and slot, sheet
// rows by id, and the owner's reports.

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"

namespace Application::Scene::Actor::Chara::CharaVisualTest {

using Application::Scene::Actor::Chara::Visual::CharaRowSet;
using Application::Scene::Actor::Chara::Visual::CharaSheetRow;
using Application::Scene::Actor::Chara::Visual::CharaVisualHost;
using Application::Scene::Actor::Chara::Visual::CharaVisualOwner;
using Application::Scene::Actor::Chara::Visual::CharaVisualPhaseListener;
using Application::Scene::Actor::Chara::Visual::PartCode;

class FakeRow : public CharaSheetRow {
 public:
  FakeRow& Int(std::uint32_t column, std::int32_t value) {
    ints[column] = value;
    return *this;
  }
  FakeRow& Float(std::uint32_t column, float value) {
    floats[column] = value;
    return *this;
  }
  std::int32_t GetInt(std::uint32_t column) const override {
    const auto it = ints.find(column);
    return it != ints.end() ? it->second : 0;
  }
  float GetFloat(std::uint32_t column) const override {
    const auto it = floats.find(column);
    return it != floats.end() ? it->second : 0.0f;
  }
  std::map<std::uint32_t, std::int32_t> ints;
  std::map<std::uint32_t, float> floats;
};

inline constexpr std::int32_t kUnstarted = -1;

struct Request {
  std::int32_t phase;  // the phase word of the StartLoad that followed the request
  std::int32_t slot;
  std::string path;
  std::int32_t kind;
  bool operator==(const Request&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Request& r) {
    return out << "{" << r.phase << ", " << r.slot << ", " << r.path << ", " << r.kind << "}";
  }
};

class RecordingHost : public CharaVisualHost {
 public:
  explicit RecordingHost(std::int32_t sheetCount = 3) : sheets(static_cast<std::size_t>(sheetCount)) {}

  void SetListener(CharaVisualPhaseListener* l) override { listener = l; }
  // Files have no extension on disk; the extension is only checked.
  bool ResolvePath(const std::string& base, const char* extension, std::string& out) override {
    resolved.emplace_back(base, extension);
    if (files.count(base) == 0) return false;
    out = base;
    return true;
  }
  void SetResource(std::int32_t slot, const std::string& path, std::int32_t kind) override {
    if (slots[slot] == path) return;
    slots[slot] = path;
    requests.push_back({kUnstarted, slot, path, kind});
    outstanding = true;
  }
  void SetRow(std::int32_t sheet, std::int32_t entry, std::int32_t rowId) override {
    rowIds[{sheet, entry}] = rowId;
  }
  void StartLoad(std::uint8_t mask, std::int32_t phase) override {
    started.push_back({mask, phase});
    pendingPhase = phase;
    for (Request& r : requests) {
      if (r.phase == kUnstarted) r.phase = phase;
    }
    if (!outstanding || !holdFiles) Complete();
  }
  void ReleaseFrom(std::int32_t first) override {
    released.push_back(first);
    for (auto it = slots.lower_bound(first); it != slots.end();) it = slots.erase(it);
  }
  bool HasResource(std::int32_t slot) const override { return slots.count(slot) != 0; }
  bool ReadActionCode(std::int32_t slot, std::string& out) const override {
    const auto it = actionCodes.find(slot);
    if (it == actionCodes.end() || !HasResource(slot)) return false;
    out = it->second;
    return true;
  }

  // Delivers the pending phase: every file arrived; each present sheet gives
  // the rows of the ids its entries wait for.
  void Complete() {
    outstanding = false;
    const std::int32_t phase = pendingPhase;
    std::vector<CharaRowSet> sets(sheets.size());
    std::vector<const CharaRowSet*> pointers(sheets.size(), nullptr);
    const std::array<std::int32_t, 3> entries{11, 6, 1};
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      if (!sheets[s].present) continue;
      for (std::int32_t e = 0; e < entries[s]; ++e) {
        const auto id = rowIds.find({static_cast<std::int32_t>(s), e});
        const FakeRow* row = nullptr;
        if (id != rowIds.end()) {
          const auto found = sheets[s].rows.find(id->second);
          if (found != sheets[s].rows.end()) row = &found->second;
        }
        sets[s].rows.push_back(row);
      }
      pointers[s] = &sets[s];
    }
    if (listener != nullptr)
      listener->OnAllReady(pointers.data(), static_cast<std::int32_t>(pointers.size()), phase);
  }

  std::vector<Request> RequestsOf(std::int32_t phase) const {
    std::vector<Request> out;
    for (const Request& r : requests) {
      if (r.phase == phase) out.push_back(r);
    }
    return out;
  }

  struct Sheet {
    bool present = false;
    std::map<std::int32_t, FakeRow> rows;
  };
  CharaVisualPhaseListener* listener = nullptr;
  std::set<std::string> files;
  std::map<std::int32_t, std::string> slots;
  std::map<std::int32_t, std::string> actionCodes;
  std::vector<Request> requests;
  std::vector<std::pair<std::string, std::string>> resolved;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> rowIds;
  std::vector<std::pair<std::uint8_t, std::int32_t>> started;
  std::vector<std::int32_t> released;
  std::vector<Sheet> sheets;
  bool holdFiles = false;
  bool outstanding = false;
  std::int32_t pendingPhase = -1;
};

class RecordingOwner : public CharaVisualOwner {
 public:
  bool FindPartCodes(std::uint32_t number, std::array<PartCode, 4>& out) const override {
    const auto it = partCodes.find(number);
    if (it == partCodes.end()) return false;
    out = it->second;
    return true;
  }
  std::uint32_t GetVisualGroupId() const override { return groupId; }
  void SetSoundData(std::int32_t set, const std::string& path) override { sounds.emplace_back(set, path); }
  void OnVisualReady(std::uint32_t scaleEntry) override { readyScale.push_back(scaleEntry); }
  void OnVisualActionSetChanged() override { ++actionSetChanges; }
  bool IsVisualOwnerReady() const override { return ready; }
  void DropModelAndSchedule() override { ++drops; }
  void DressModel(const CharaRowSet* const*, std::int32_t) override { ++dressings; }

  std::map<std::uint32_t, std::array<PartCode, 4>> partCodes;
  std::uint32_t groupId = 5;
  std::vector<std::pair<std::int32_t, std::string>> sounds;
  std::vector<std::uint32_t> readyScale;
  std::int32_t actionSetChanges = 0;
  bool ready = false;
  std::int32_t drops = 0;
  std::int32_t dressings = 0;
};

}  // namespace Application::Scene::Actor::Chara::CharaVisualTest
