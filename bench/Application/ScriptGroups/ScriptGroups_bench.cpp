// The group messages through the packet processor and the group table
// against a plain loop decoding the same messages into a map of member
// vectors; and one full work stream applied to a group's writers against a
// plain decode loop.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "tools/GroupMessage/GroupMessageWriter.h"

namespace {

namespace G = Application::Lua::Script::Client::Group;
namespace GE = Component::Lua::GameEngine;
namespace GM = Tools::GroupMessage;

constexpr std::size_t kGroups = 10000;
constexpr std::size_t kMembers = 8;
constexpr std::uint32_t kKind = 1;
constexpr std::size_t kWriters = 40;

// Values land in one block, as a sync area would hold them.
struct Store {
  std::uint8_t bytes[kWriters * 8] = {};
};

class BlockWriter final : public GE::SyncWriterInterface {
 public:
  BlockWriter(Store& store, std::size_t slot) : store_(store), slot_(slot) {}
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const GE::SyncWriterLargeDataCheckerInterface*) override {
    size_ = std::min<std::uint16_t>(size, 8);
    std::memcpy(pending_, data, size_);
  }
  void SetPartial(std::uint32_t, std::uint32_t, const GE::SyncWriterLargeDataCheckerInterface*) override {}
  bool IsReady() override { return true; }
  void Flush() override { std::memcpy(store_.bytes + slot_ * 8, pending_, size_); }

 private:
  Store& store_;
  std::size_t slot_;
  std::uint8_t pending_[8] = {};
  std::uint16_t size_ = 0;
};

// A host that answers at once and records nothing.
class QuietHost final : public G::GroupHost {
 public:
  Store* store = nullptr;
  ControlInfo FindControl(G::IndividualIndex index) const override {
    ControlInfo info;
    if (index >= 0x100 && index < 0x100 + kMembers) {
      info.kind = ControlKind::kCharacter;
      info.ready = true;
    }
    return info;
  }
  G::IndividualIndex LocalPlayerIndex() const override { return 0x100; }
  bool HasElement(G::IndividualIndex) const override { return false; }
  void RequestName(std::int32_t, std::unique_ptr<NameListener> listener) override {
    listener->OnGetName(G::DisplayNameRecord{});
  }
  bool CreateGroupControl(G::GroupId, const Yorb::Misc::Utf8String&, std::unique_ptr<G::SharedWork>,
                          GE::SyncWriterSetListenerInterface& writers) override {
    if (store == nullptr) return true;
    for (std::uint32_t key = 0; key < kWriters; ++key) {
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(key), 0, 0, 0};
      writers.AddWriter(std::make_unique<BlockWriter>(*store, key), bytes);
    }
    return true;
  }
  void ReleaseGroupControl(G::GroupId) override {}
  void CallGroup(G::GroupId, const char*, const G::CallArguments&) override {}
  void ExecuteScript(const Yorb::Misc::Utf8String& path,
                     GE::ExecuteScriptListenerInterface* listener) override {
    listener->Execute(path);
  }
  bool SendWorkRequest(G::GroupId, std::span<const std::uint8_t>) override { return true; }
};

class OneKind final : public G::GroupKindSheet {
 public:
  bool Open() override { return true; }
  bool IsLoading() const override { return false; }
  std::vector<std::pair<std::int32_t, std::int32_t>> RowRanges() const override { return {{kKind, 1}}; }
  std::optional<Row> FetchRow(std::int32_t) override {
    Row row;
    row.texts[3] = "Party";
    row.numbers[6] = 15;
    row.numbers[7] = 15;
    return row;
  }
  void Close() override {}
};

struct Message {
  std::uint16_t opcode;
  GM::Bytes payload;
};

// Per group: header, list begin, eight members, list end; a property
// update; a breakup.
std::vector<std::vector<Message>> MakeGroupMessages() {
  std::vector<std::vector<Message>> out;
  out.reserve(kGroups);
  std::vector<GM::Member> members(kMembers);
  for (std::size_t m = 0; m < kMembers; ++m) {
    members[m].index = static_cast<std::uint32_t>(0x100 + m);
    members[m].value = static_cast<std::uint32_t>(m);
  }
  for (std::size_t g = 1; g <= kGroups; ++g) {
    GM::Header header;
    header.listId = g;
    header.reference.group = g;
    header.kind = kKind;
    header.name = "group";
    header.memberCount = kMembers;
    std::vector<Message> messages;
    messages.push_back({380, GM::GroupHeader(header)});
    messages.push_back({381, GM::MemberListBegin(0, g, kMembers)});
    messages.push_back({383, GM::NamedMembers(0, g, members)});
    messages.push_back({382, GM::MemberListEnd(0, g)});
    messages.push_back({391, GM::GroupProperty(g, 5, 0, "renamed")});
    messages.push_back({323, GM::GroupBreakup({0, 0, 0, g})});
    out.push_back(std::move(messages));
  }
  return out;
}

// One pass: every group announced, renamed and broken up. Kept out of line
// so that instruction counts can be read per pass.
[[gnu::noinline]] std::size_t ProcessorPass(const std::vector<std::vector<Message>>& groups, QuietHost& host,
                                            OneKind& sheet) {
  G::GroupPart part(host, &sheet);
  part.Update();
  for (const auto& messages : groups) {
    for (std::size_t i = 0; i < 4; ++i) part.OnPacket(messages[i].opcode, 0, 0, messages[i].payload);
    part.Update();
    part.OnPacket(messages[4].opcode, 0, 0, messages[4].payload);
    part.Update();
    part.OnPacket(messages[5].opcode, 0, 0, messages[5].payload);
    part.Update();
  }
  return part.Manager().CountEntries();
}

void GroupsThroughProcessor(benchmark::State& state) {
  const auto groups = MakeGroupMessages();
  QuietHost host;
  OneKind sheet;
  for (auto _ : state) benchmark::DoNotOptimize(ProcessorPass(groups, host, sheet));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kGroups));
}
BENCHMARK(GroupsThroughProcessor)->Unit(benchmark::kMillisecond);

std::uint32_t U32(const GM::Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

std::uint64_t U64(const GM::Bytes& b, std::size_t at) {
  std::uint64_t v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

// The limit: the same messages decoded straight into member vectors.
[[gnu::noinline]] std::size_t PlainPass(const std::vector<std::vector<Message>>& groups) {
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> table;
  std::unordered_map<std::uint64_t, std::uint64_t> properties;
  std::uint64_t open = 0;
  for (const auto& messages : groups) {
    for (const Message& m : messages) {
      switch (m.opcode) {
        case 380:
          open = U64(m.payload, 56 - 16);
          table[open].reserve(m.payload[116]);
          break;
        case 383: {
          auto& list = table[open];
          for (std::size_t i = 0; i < m.payload[400] && i < 8; ++i)
            list.push_back(U32(m.payload, 16 + i * 48));
          break;
        }
        case 391:
          properties[U64(m.payload, 0)] = U64(m.payload, 16);
          break;
        case 323:
          table.erase(U64(m.payload, 24));
          properties.erase(U64(m.payload, 24));
          break;
        default:
          break;
      }
    }
  }
  return table.size();
}

void GroupsPlainDecode(benchmark::State& state) {
  const auto groups = MakeGroupMessages();
  for (auto _ : state) benchmark::DoNotOptimize(PlainPass(groups));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kGroups));
}
BENCHMARK(GroupsPlainDecode)->Unit(benchmark::kMillisecond);

// 129 bytes: fifteen 3-byte values, one empty value and a change notice.
GM::Bytes MakeStream(std::uint8_t variant) {
  GM::WorkStream stream;
  for (std::uint32_t key = 0; key < 15; ++key)
    stream.Value(key, {variant, static_cast<std::uint8_t>(key), 1});
  stream.Value(15, {});
  stream.Notice("a", "x");
  return stream.Get();
}

// One stream applied and its updater run by the next update.
[[gnu::noinline]] void StreamPass(G::GroupPart& part, G::Entry& entry, const GM::Bytes& stream) {
  entry.ApplyWorkData(part.Manager(), 7, stream);
  part.Update();
}

void WorkStreamThroughSync(benchmark::State& state) {
  Store store;
  QuietHost host;
  host.store = &store;
  OneKind sheet;
  G::GroupPart part(host, &sheet);
  part.Update();
  GM::Header header;
  header.listId = 7;
  header.reference.group = 7;
  header.kind = kKind;
  header.memberCount = 0;
  part.OnPacket(380, 0, 0, GM::GroupHeader(header));
  part.OnPacket(382, 0, 0, GM::MemberListEnd(0, 7));
  part.Update();
  G::Entry* entry = part.Manager().FindEntry(7);
  const GM::Bytes streams[2] = {MakeStream(1), MakeStream(2)};
  if (entry == nullptr || streams[0].size() != 129) {
    state.SkipWithError("setup");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) StreamPass(part, *entry, streams[n++ & 1]);
  benchmark::DoNotOptimize(store.bytes[0]);
}
BENCHMARK(WorkStreamThroughSync);

[[gnu::noinline]] void PlainStreamPass(Store& store, const GM::Bytes& s) {
  std::size_t at = 0;
  while (at < s.size()) {
    const std::uint8_t tag = s[at++];
    if (tag <= 0x5F) {
      if (s.size() - at < 4u + tag) break;
      const std::uint32_t key = U32(s, at);
      if (key < kWriters)
        std::memcpy(store.bytes + key * 8, s.data() + at + 4, std::min<std::size_t>(tag, 8));
      at += 4 + tag;
    } else {
      at += tag >= 0xA4 ? tag - 0xA4 : (tag >= 0x82 ? tag - 0x82 : tag - 0x60);
    }
  }
}

void WorkStreamPlainDecode(benchmark::State& state) {
  Store store;
  const GM::Bytes streams[2] = {MakeStream(1), MakeStream(2)};
  std::size_t n = 0;
  for (auto _ : state) {
    PlainStreamPass(store, streams[n++ & 1]);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(store.bytes[0]);
}
BENCHMARK(WorkStreamPlainDecode);

}  // namespace
BENCHMARK_MAIN();
