// Character visuals, side by side in one run:
//   - the requests of a full appearance (five phases, about 60 candidate
//     paths checked against an in-memory file set, sheet rows choosing the
//     textures) against formatting the same paths with snprintf in a plain
//     loop and checking them in the same set (goal: within 2x);
//   - decoding a 2,000-row equipment rule table of 287 columns through the
//     table against a plain bit-field loop over the same bytes (goal: within
//     1.5x).
// Figures in Application/Scene/Actor/Chara/NOTES.md.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Visual/EquipParam.h"

namespace {

namespace Chara = Application::Scene::Actor::Chara;

class Row : public Chara::Visual::CharaSheetRow {
 public:
  std::int32_t GetInt(std::uint32_t column) const override {
    return column == 109 ? 3 : column == 110 ? 2 : 0;
  }
  float GetFloat(std::uint32_t) const override { return 0.0f; }
};

// Files in memory; every phase completes at once with every row present.
class Host : public Chara::Visual::CharaVisualHost {
 public:
  void SetListener(Chara::Visual::CharaVisualPhaseListener* l) override { listener_ = l; }
  bool ResolvePath(const std::string& base, const char*, std::string& out) override {
    if (files.count(base) == 0) return false;
    out = base;
    return true;
  }
  void SetResource(std::int32_t slot, const std::string& path, std::int32_t) override {
    slots[static_cast<std::size_t>(slot)] = path;
  }
  void SetRow(std::int32_t, std::int32_t, std::int32_t) override {}
  void StartLoad(std::uint8_t, std::int32_t phase) override {
    const Chara::Visual::CharaRowSet* sets[3] = {&equip_, &texPath_, &weapon_};
    listener_->OnAllReady(sets, 3, phase);
  }
  void ReleaseFrom(std::int32_t first) override {
    for (std::size_t i = static_cast<std::size_t>(first); i < slots.size(); ++i) slots[i].clear();
  }
  bool HasResource(std::int32_t slot) const override {
    return !slots[static_cast<std::size_t>(slot)].empty();
  }
  bool ReadActionCode(std::int32_t, std::string&) const override { return false; }

  std::unordered_set<std::string> files;
  std::array<std::string, 55> slots;

 private:
  Row row_;
  Chara::Visual::CharaRowSet equip_{std::vector<const Chara::Visual::CharaSheetRow*>(11, &row_)};
  Chara::Visual::CharaRowSet texPath_{std::vector<const Chara::Visual::CharaSheetRow*>(6, nullptr)};
  Chara::Visual::CharaRowSet weapon_{std::vector<const Chara::Visual::CharaSheetRow*>(1, &row_)};
  Chara::Visual::CharaVisualPhaseListener* listener_ = nullptr;
};

class Owner : public Chara::Visual::CharaVisualOwner {
 public:
  bool FindPartCodes(std::uint32_t, std::array<Chara::Visual::PartCode, 4>&) const override { return false; }
  std::uint32_t GetVisualGroupId() const override { return 0x7FFFFFFF; }
  void SetSoundData(std::int32_t, const std::string&) override {}
  void OnVisualReady(std::uint32_t) override {}
  void OnVisualActionSetChanged() override {}
  bool IsVisualOwnerReady() const override { return false; }
  void DropModelAndSchedule() override {}
  void DressModel(const Chara::Visual::CharaRowSet* const*, std::int32_t) override {}
};

constexpr std::array<std::uint32_t, 6> kPieces{1, 1, 16, 1, 8, 180};
constexpr std::array<const char*, 6> kCodes{"met", "top", "dwn", "glv", "sho", "pch"};
constexpr std::array<const char*, 9> kAccessories{"nek", "ear", "eal", "wrr", "wrl",
                                                  "idr", "idl", "rir", "ril"};

Chara::Visual::AppearanceRecord Appearance() {
  Chara::Visual::AppearanceRecord r;
  r.words[0] = 9;
  r.words[3] = 3u << 8;
  r.words[4] = 2u << 10;
  for (std::size_t i = 0; i < 6; ++i) r.words[13 + i] = kPieces[i] << 10;
  for (std::size_t i = 0; i < 9; ++i) r.words[19 + i] = (i + 1) << 10;
  r.words[28] = 2;
  return r;
}

std::unordered_set<std::string> Files() {
  std::unordered_set<std::string> files;
  const std::string root = "/client/chara/pc/c009/";
  for (const char* f : {"skl/0001", "skl/9999", "kao/f003/fac_mdl/0001", "kao/h002/hir_mdl/0001",
                        "act/emp_emp/bid/base/0000", "act/cmn/sid/base/0001"})
    files.insert(root + f);
  for (std::size_t i = 0; i < 6; ++i) {
    char text[96];
    std::snprintf(text, sizeof text, "%sequ/e%03u/%s_mdl/0001", root.c_str(), kPieces[i], kCodes[i]);
    files.insert(text);
  }
  return files;
}

void BM_AppearanceRequests(benchmark::State& state) {
  Host host;
  host.files = Files();
  Owner owner;
  Chara::Core::CharaVisual visual(&host, &owner);
  const Chara::Visual::AppearanceRecord record = Appearance();
  std::int32_t selector = 4;
  for (auto _ : state) {
    visual.SetAppearance(record);
    visual.RequestActionSet(selector);
    visual.ApplyActionSet();
    selector = selector == 4 ? 5 : 4;
    benchmark::DoNotOptimize(host.slots.data());
  }
}
BENCHMARK(BM_AppearanceRequests);

// The same candidate paths formatted with snprintf and looked up.
void BM_AppearancePathsPlain(benchmark::State& state) {
  const std::unordered_set<std::string> files = Files();
  std::array<std::string, 55> slots;
  char text[160];
  const char* root = "/client/chara/pc/c009/";
  std::int32_t found = 0;
  auto check = [&](std::size_t slot) {
    const std::string path(text);
    if (files.count(path) != 0) {
      slots[slot] = path;
      ++found;
    }
  };
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "/client/chara/%s/cmn/0001", "pc");
    check(0);
    for (const char* s : {"0001", "9999", "9998"}) {
      std::snprintf(text, sizeof text, "%sskl/%s", root, s);
      check(1);
    }
    for (const char* s : {"0001", "9999", "9998"}) {
      std::snprintf(text, sizeof text, "%skao/f%03d/fac_mdl/%s", root, 3, s);
      check(2);
    }
    for (const char* s : {"0001", "9999"}) {
      std::snprintf(text, sizeof text, "%skao/h%03d/hir_mdl/%s", root, 2, s);
      check(3);
    }
    for (std::size_t i = 0; i < 6; ++i) {
      std::snprintf(text, sizeof text, "%sequ/e%03u/%s_mdl/0001", root, kPieces[i], kCodes[i]);
      check(4 + i);
    }
    for (std::size_t i = 0; i < 9; ++i) {
      std::snprintf(text, sizeof text, "%sacc/a%03u/%s_mdl/0001", root, static_cast<unsigned>(i + 1),
                    kAccessories[i]);
      check(23 + i);
    }
    for (std::size_t i = 0; i < 6; ++i) {
      std::snprintf(text, sizeof text, "/client/chara/pc/c%03d/equ/e%03u/%s%s/%04d", 9, kPieces[i], kCodes[i],
                    "_tex1/", i == 4 ? 0 : 3);
      check(17 + i);
    }
    std::snprintf(text, sizeof text, "/client/chara/pc/c%03d/equ/e%03u/%s_snd/0000", 1, kPieces[1], "top");
    check(54);
    std::snprintf(text, sizeof text, "/client/chara/pc/c%03d/kao/f%03d/fac%s%04d", 9, 3, "_tex1/", 3);
    check(15);
    std::snprintf(text, sizeof text, "/client/chara/pc/c%03d/kao/h%03d/hir%s%04d", 9, 2, "_tex1/", 3);
    check(16);
    std::snprintf(text, sizeof text, "%sact/cmn/lib/base/0001", root);
    check(32);
    for (const char* code : {"bid", "cid", "pid"}) {
      std::snprintf(text, sizeof text, "%sact/emp_emp/%s/base/0000", root, code);
      check(33);
    }
    std::snprintf(text, sizeof text, "%sact/cmn/sid/base/0001", root);
    check(49);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(slots.data());
  }
}
BENCHMARK(BM_AppearancePathsPlain);

constexpr std::size_t kTableRows = 2000;
constexpr std::size_t kTableColumns = 287;

std::vector<std::uint8_t> Widths() {
  std::vector<std::uint8_t> widths(kTableColumns);
  for (std::size_t c = 0; c < kTableColumns; ++c) widths[c] = static_cast<std::uint8_t>(1 + c % 8);
  return widths;
}

std::vector<std::uint8_t> TableBytes() {
  const std::vector<std::uint8_t> widths = Widths();
  std::size_t bits = 0;
  for (const std::uint8_t w : widths) bits += w;
  const std::size_t rowSize = (bits + 7) / 8;
  std::vector<std::uint8_t> data{2,
                                 0,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(kTableRows >> 8),
                                 static_cast<std::uint8_t>(kTableRows & 0xFF),
                                 static_cast<std::uint8_t>(rowSize >> 8),
                                 static_cast<std::uint8_t>(rowSize & 0xFF),
                                 static_cast<std::uint8_t>(kTableColumns >> 8),
                                 static_cast<std::uint8_t>(kTableColumns & 0xFF)};
  data.insert(data.end(), widths.begin(), widths.end());
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < kTableRows * rowSize; ++i) {
    seed = seed * 1103515245u + 12345u;
    data.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  return data;
}

void BM_EquipParamDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = TableBytes();
  const auto table = Chara::Visual::EquipParamTable::Parse(bytes);
  std::uint32_t sum = 0;
  for (auto _ : state) {
    for (std::uint32_t n = 1; n <= kTableRows; ++n) {
      const Chara::Visual::EquipRow row = table->RowOfNumber(n);
      sum += row.Values()[kTableColumns - 1];
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EquipParamDecode);

void BM_EquipParamDecodePlain(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = TableBytes();
  const std::vector<std::uint8_t> widths = Widths();
  const std::size_t rowSize = (static_cast<std::size_t>(bytes[6]) << 8) | bytes[7];
  const std::uint8_t* rows = bytes.data() + 10 + kTableColumns;
  std::vector<std::uint8_t> values(kTableColumns);
  std::uint32_t sum = 0;
  for (auto _ : state) {
    for (std::size_t r = 0; r < kTableRows; ++r) {
      const std::uint8_t* row = rows + r * rowSize;
      std::size_t bit = 0;
      for (std::size_t c = 0; c < kTableColumns; ++c) {
        std::uint32_t v = 0;
        for (std::uint8_t i = 0; i < widths[c]; ++i, ++bit)
          v = v << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
        values[c] = static_cast<std::uint8_t>(v);
      }
      sum += values[kTableColumns - 1];
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EquipParamDecodePlain);

}  // namespace
