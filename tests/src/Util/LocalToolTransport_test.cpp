#include "src/Util/LocalToolTransport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace YORB::Ulka::Engine::Util::local_tool_transport_test {

using namespace std::chrono_literals;
using TestSupport::TempFolder;
using YORB::Ulka::Util::GetNullToolTransport;
using YORB::Ulka::Util::IToolTransport;
using YORB::Ulka::Util::kToolMessageBegin;
using YORB::Ulka::Util::kToolMessageData;
using YORB::Ulka::Util::LocalToolTransport;
using YORB::Ulka::Util::ToolBlockRef;
using YORB::Ulka::Util::ToolFrame;
using YORB::Ulka::Util::ToolPlacementOffer;
using YORB::Ulka::Util::ToolPlacementQuery;
using YORB::Ulka::Util::ToolPlacementRun;

// A peer that connects to the socket path and writes records.
class Peer {
 public:
  explicit Peer(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Peer() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return connected_; }
  bool Record(std::uint32_t id, std::uint32_t channel, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out(12);
    auto put = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, id);
    put(4, channel);
    put(8, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return send(fd_, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

struct Seen {
  std::vector<ToolFrame> frames;
  std::vector<std::vector<std::uint8_t>> bytes;
  static void Take(void* context, const ToolFrame& frame) {
    auto* seen = static_cast<Seen*>(context);
    seen->frames.push_back(frame);
    seen->bytes.emplace_back(frame.data, frame.data + frame.length);
  }
};

template <class Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

TEST(LocalToolTransport, OffUnlessTheEnvironmentNamesAPlainName) {
  TempFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0700), 0);
  struct Case {
    const char* name;
    bool made;
  } cases[] = {{"dev-1", true}, {"../x", false}, {"a/b", false}, {"", false}, {"x y", false}};
  setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  unsetenv(LocalToolTransport::kEnvironmentVariable);
  EXPECT_EQ(LocalToolTransport::CreateFromEnvironment(), nullptr) << "unset: off";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv(LocalToolTransport::kEnvironmentVariable, c.name, 1);
    auto transport = LocalToolTransport::CreateFromEnvironment();
    EXPECT_EQ(transport != nullptr, c.made);
    if (transport == nullptr) continue;
    struct stat st {};
    ASSERT_EQ(lstat(transport->GetPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's alone";
  }
  // A directory others may write to is refused.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  setenv(LocalToolTransport::kEnvironmentVariable, "dev", 1);
  EXPECT_EQ(LocalToolTransport::CreateFromEnvironment(), nullptr);
  chmod(folder.Path().c_str(), 0700);
  unsetenv(LocalToolTransport::kEnvironmentVariable);
}

TEST(LocalToolTransport, RecordsReachTheFunctionsOnlyInThePumpWithTheTransportsSender) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  EXPECT_TRUE(transport.IsUp());
  EXPECT_FALSE(transport.IsConnected());
  Seen begins, data;
  transport.RegisterReceiveFunction(kToolMessageBegin, &Seen::Take, &begins);
  transport.RegisterReceiveFunction(kToolMessageData, &Seen::Take, &data);

  Peer peer(path);
  ASSERT_TRUE(peer.connected());
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  ASSERT_TRUE(peer.Record(kToolMessageBegin, 10, {4, 0, 0, 0, 1}));
  ASSERT_TRUE(peer.Record(kToolMessageData, 10, {1, 2, 3, 4}));
  ASSERT_TRUE(peer.Record(0x7777, 10, {9}));  // no function: dropped in the pump
  std::uint32_t pumped = 0;
  ASSERT_TRUE(WaitFor([&] {
    pumped += transport.Pump();
    return pumped == 3;
  }));
  ASSERT_EQ(begins.frames.size(), 1u);
  ASSERT_EQ(data.frames.size(), 1u);
  EXPECT_EQ(begins.frames[0].sender, LocalToolTransport::kLocalToolSender);
  EXPECT_EQ(begins.frames[0].channel, 10u);
  EXPECT_EQ(data.bytes[0], (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // Send reaches the peer as one record.
  ASSERT_TRUE(transport.Send(3, 0x55, "hi", 2));
  std::uint8_t back[14] = {};
  std::size_t got = 0;
  ASSERT_TRUE(WaitFor([&] {
    const ssize_t n = recv(peer.fd(), back + got, sizeof(back) - got, MSG_DONTWAIT);
    if (n > 0) got += static_cast<std::size_t>(n);
    return got == sizeof(back);
  }));
  EXPECT_EQ(back[0], 0x55);
  EXPECT_EQ(back[4], 3);
  EXPECT_EQ(back[8], 2);
  EXPECT_EQ(std::memcmp(back + 12, "hi", 2), 0);
}

// A function may share a record's block: the bytes it keeps stay where the
// frame pointed, after later pumps and after the transport is gone, and an
// empty record offers no block.
TEST(LocalToolTransport, AFunctionMayShareTheRecordsBlockInsteadOfCopyingIt) {
  struct Sharer {
    std::vector<ToolBlockRef> blocks;
    std::vector<const std::uint8_t*> starts;
    std::vector<std::uint32_t> lengths;
    static void Take(void* context, const ToolFrame& frame) {
      auto* sharer = static_cast<Sharer*>(context);
      ASSERT_NE(frame.block, nullptr);
      ASSERT_TRUE(frame.block->Holds(frame.data, frame.length));
      sharer->starts.push_back(frame.data);
      sharer->lengths.push_back(frame.length);
      sharer->blocks.push_back(ToolBlockRef::Share(frame.block));
    }
  };
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  Sharer sharer;
  Seen empty;
  std::vector<std::uint8_t> large(100000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  {
    LocalToolTransport transport;
    ASSERT_TRUE(transport.Open(path));
    transport.RegisterReceiveFunction(kToolMessageData, &Sharer::Take, &sharer);
    transport.RegisterReceiveFunction(kToolMessageBegin, &Seen::Take, &empty);
    Peer peer(path);
    ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
    ASSERT_TRUE(peer.Record(kToolMessageData, 1, large));
    ASSERT_TRUE(peer.Record(kToolMessageData, 1, {5, 6, 7}));
    ASSERT_TRUE(peer.Record(kToolMessageBegin, 1, {}));
    std::uint32_t pumped = 0;
    ASSERT_TRUE(WaitFor([&] {
      pumped += transport.Pump();
      return pumped == 3;
    }));
    // More traffic does not write over the shared bytes.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(peer.Record(kToolMessageBegin, 1, large));
    ASSERT_TRUE(WaitFor([&] {
      pumped += transport.Pump();
      return pumped == 23;
    }));
  }
  ASSERT_EQ(sharer.blocks.size(), 2u);
  EXPECT_EQ(std::memcmp(sharer.starts[0], large.data(), large.size()), 0) << "the transport is gone";
  EXPECT_EQ(sharer.lengths[1], 3u);
  EXPECT_EQ(sharer.starts[1][2], 7);
  ASSERT_EQ(empty.frames.size(), 21u);
  EXPECT_EQ(empty.frames[0].block, nullptr) << "an empty record has no block to offer";
  sharer.blocks.clear();  // the last holders let go: the blocks and their pool are freed
}

// A payload byte that tells its record and place apart.
std::uint8_t PatternByte(std::size_t record, std::size_t at) {
  return static_cast<std::uint8_t>(record * 131 + at * 7 + (at >> 9));
}

// What a stream of records looks like on the wire.
std::vector<std::uint8_t> RecordStream(const std::vector<std::size_t>& sizes) {
  std::vector<std::uint8_t> out;
  for (std::size_t r = 0; r < sizes.size(); ++r) {
    const std::uint32_t words[3] = {kToolMessageData, static_cast<std::uint32_t>(r),
                                    static_cast<std::uint32_t>(sizes[r])};
    for (const std::uint32_t w : words)
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    for (std::size_t i = 0; i < sizes[r]; ++i) out.push_back(PatternByte(r, i));
  }
  return out;
}

// Checks every frame byte for byte against the record it came from (its
// channel carries its index).
struct Checker {
  std::size_t frames = 0;
  std::size_t wrong = 0;
  const std::vector<std::size_t>* sizes = nullptr;
  static void Take(void* context, const ToolFrame& frame) {
    auto* checker = static_cast<Checker*>(context);
    const std::size_t r = frame.channel;
    bool good = r == checker->frames && r < checker->sizes->size() && frame.length == (*checker->sizes)[r];
    for (std::uint32_t i = 0; good && i < frame.length; ++i) good = frame.data[i] == PatternByte(r, i);
    if (frame.length != 0 && frame.block != nullptr)
      good = good && frame.block->Holds(frame.data, frame.length);
    checker->wrong += good ? 0 : 1;
    ++checker->frames;
  }
};

// Records whose ends fall on, before and after every boundary of the
// transport's reading (a record header, the room below which it moves to a
// new block, the block's size, the largest record), sent as one stream and
// in writes of uneven size, arrive in order and whole.
TEST(LocalToolTransport, RecordsAroundEveryReadBoundaryArriveWholeAndInOrder) {
  constexpr std::size_t kHeader = LocalToolTransport::kRecordHeaderSize;
  constexpr std::size_t kBlock = LocalToolTransport::kBlockSize;
  constexpr std::size_t kRoom = LocalToolTransport::kMinReadRoom;
  std::vector<std::size_t> sizes = {0, 1, kHeader - 1, kHeader, kHeader + 1, 8192, 8240};
  for (const std::size_t edge : {kRoom, kBlock})
    for (std::size_t d = 0; d <= 2 * kHeader + 1; ++d) sizes.push_back(edge - 2 * kHeader + d);
  // Fill a block to within a few bytes of its end, then straddle it.
  sizes.push_back(kBlock - kHeader - 3);
  sizes.push_back(40);
  sizes.push_back(kBlock - kRoom - kHeader);
  sizes.push_back(kRoom - kHeader + 1);
  sizes.push_back(2 * kBlock + 5);
  sizes.push_back(LocalToolTransport::kMaxRecordLength);
  sizes.push_back(3);
  const std::vector<std::uint8_t> stream = RecordStream(sizes);

  struct Way {
    const char* name;
    std::vector<std::size_t> writeSizes;  // in turn; empty: the whole stream at once
  } ways[] = {{"one write", {}}, {"uneven writes", {1, 5, 11, 12, 13, 4095, 65536, 333331, 7}}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TempFolder folder;
    const std::string path = (folder.Path() / "t.sock").string();
    LocalToolTransport transport;
    ASSERT_TRUE(transport.Open(path));
    Checker checker;
    checker.sizes = &sizes;
    transport.RegisterReceiveFunction(kToolMessageData, &Checker::Take, &checker);
    Peer peer(path);
    ASSERT_TRUE(peer.connected());
    std::thread writer([&] {
      std::size_t at = 0;
      for (std::size_t k = 0; at < stream.size(); ++k) {
        std::size_t size = stream.size() - at;
        if (!way.writeSizes.empty()) size = std::min(size, way.writeSizes[k % way.writeSizes.size()]);
        const ssize_t n = send(peer.fd(), stream.data() + at, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
      }
    });
    // Bounded: a minute at most for some 40 MB through a sanitised build.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (checker.frames < sizes.size() && std::chrono::steady_clock::now() < deadline) {
      if (transport.Pump() == 0) std::this_thread::sleep_for(1ms);
    }
    writer.join();
    EXPECT_EQ(checker.frames, sizes.size());
    EXPECT_EQ(checker.wrong, 0u);
    EXPECT_EQ(transport.GetBrokenRecords(), 0u);
  }
}

// Traffic whose records are let go at each pump reads into the same few
// blocks: the free list and the block in hand are reused, not remade.
TEST(LocalToolTransport, SteadyTrafficReusesItsReceiveBlocks) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  std::vector<std::size_t> sizes(8, 64 * 1024 + 5);
  Checker checker;
  checker.sizes = &sizes;
  std::size_t rounds = 0;
  transport.RegisterReceiveFunction(kToolMessageData, &Checker::Take, &checker);
  Peer peer(path);
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  const std::vector<std::uint8_t> stream = RecordStream(sizes);
  for (; rounds < 40; ++rounds) {
    checker.frames = 0;
    std::size_t at = 0;
    while (at < stream.size()) {
      const ssize_t n = send(peer.fd(), stream.data() + at, stream.size() - at, MSG_NOSIGNAL);
      ASSERT_GT(n, 0);
      at += static_cast<std::size_t>(n);
      transport.Pump();
    }
    ASSERT_TRUE(WaitFor([&] {
      transport.Pump();
      return checker.frames == sizes.size();
    }));
  }
  EXPECT_EQ(checker.wrong, 0u);
  EXPECT_LE(transport.GetBlocksMade(), 3u) << "20 MB through a few 1 MiB blocks";
}

// A tool that closes and connects again at once is served again: its
// hang-up and the new connection may reach the transport in one wake, and
// the old connection's last records still come first.
TEST(LocalToolTransport, APeerThatReconnectsAtOnceIsServedAfterItsLastRecords) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  Seen seen;
  transport.RegisterReceiveFunction(kToolMessageData, &Seen::Take, &seen);
  constexpr std::uint32_t kRounds = 30;
  for (std::uint32_t round = 0; round < kRounds; ++round) {
    Peer peer(path);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.Record(kToolMessageData, round, {static_cast<std::uint8_t>(round)}));
  }
  ASSERT_TRUE(WaitFor([&] {
    transport.Pump();
    return seen.frames.size() >= kRounds;
  }));
  ASSERT_EQ(seen.frames.size(), kRounds);
  for (std::uint32_t round = 0; round < kRounds; ++round) EXPECT_EQ(seen.frames[round].channel, round);
  EXPECT_EQ(transport.GetRefusedPeers(), 0u);
}

// Places for records whose payload starts with "PL", a 16-bit counter and
// four more head bytes: record with counter c goes to c * kStride of one
// buffer. Tracks what the transport reserves, places and gives back.
struct Places {
  static constexpr std::uint32_t kHead = 8;
  static constexpr std::size_t kStride = 6000;
  static constexpr std::size_t kSlots = 400;
  enum State { kFree, kReserved, kPlaced, kTaken };
  std::mutex lock;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kSlots * kStride);
  std::vector<State> states = std::vector<State>(kSlots, kFree);
  bool refuse = false;
  int live = 0;
  int wrong = 0;  // a place marked that was not reserved

  class Run final : public ToolPlacementRun {
   public:
    Run(Places* places, std::uint32_t first) : places_(places), first_(first) { ++places_->live; }
    ~Run() override {
      std::lock_guard<std::mutex> guard(places_->lock);
      --places_->live;
    }
    std::uint32_t Reserve(std::uint32_t k, std::uint32_t most) override {
      std::lock_guard<std::mutex> guard(places_->lock);
      std::uint32_t n = 0;
      while (n < most && first_ + k + n < kSlots && places_->states[first_ + k + n] == kFree)
        places_->states[first_ + k + n++] = kReserved;
      return n;
    }
    void Placed(std::uint32_t k) override {
      std::lock_guard<std::mutex> guard(places_->lock);
      if (places_->states[first_ + k] != kReserved) ++places_->wrong;
      places_->states[first_ + k] = kPlaced;
    }
    void Unreserve(std::uint32_t k) override {
      std::lock_guard<std::mutex> guard(places_->lock);
      for (std::size_t i = first_ + k; i < kSlots; ++i)
        if (places_->states[i] == kReserved) places_->states[i] = kFree;
    }

   private:
    Places* places_;
    std::uint32_t first_;
  };

  static bool Offer(void* context, const ToolPlacementQuery& query, ToolPlacementOffer& offer) {
    auto* places = static_cast<Places*>(context);
    if (query.available < kHead || query.payload[0] != 'P' || query.payload[1] != 'L') return false;
    const std::uint32_t counter = query.payload[2] | query.payload[3] << 8;
    std::lock_guard<std::mutex> guard(places->lock);
    if (places->refuse || counter >= kSlots || places->states[counter] != kFree) return false;
    places->states[counter] = kReserved;
    offer.run = new Run(places, counter);  // counted under the lock held here
    offer.headLength = kHead;
    offer.counterAt = 2;
    offer.count = static_cast<std::uint32_t>(kSlots - counter);
    offer.to = places->buffer.data() + counter * kStride;
    offer.stride = kStride;
    return true;
  }
};

// One record of a placement test: its message id and payload.
struct Sent {
  std::uint32_t id;
  std::vector<std::uint8_t> payload;
};

Sent PlaceableRecord(std::uint32_t counter, std::size_t body, std::uint8_t seed) {
  Sent sent{
      kToolMessageData,
      {'P', 'L', static_cast<std::uint8_t>(counter), static_cast<std::uint8_t>(counter >> 8), 1, 2, 3, 4}};
  for (std::size_t i = 0; i < body; ++i)
    sent.payload.push_back(static_cast<std::uint8_t>(seed + i * 13 + counter));
  return sent;
}

// Records through placement runs against records read whole: each frame,
// its head and its placed rest together, is the payload sent, in order; a
// placed rest lies at its record's place; the runs end and give back every
// place they reserved and did not fill. Sent in one write and in writes of
// uneven size, in order, with the pattern broken (a counter jump, another
// message id, a record too short to place), past a place already taken,
// and with every offer refused.
TEST(LocalToolTransport, RecordsThroughPlacementRunsArriveAsTheyWereSent) {
  struct Case {
    const char* what;
    std::vector<Sent> records;
    std::vector<std::uint32_t> taken;
    bool refuse;
    bool placed;  // some frame must come placed
  };
  std::vector<Case> cases;
  cases.push_back({"in order", {}, {}, false, true});
  for (std::uint32_t c = 0; c < 300; ++c) cases.back().records.push_back(PlaceableRecord(c, 5000, 1));
  cases.push_back({"pattern broken", {}, {}, false, true});
  for (std::uint32_t c = 0; c < 100; ++c) cases.back().records.push_back(PlaceableRecord(c, 5000, 2));
  for (std::uint32_t c = 150; c < 200; ++c) cases.back().records.push_back(PlaceableRecord(c, 5000, 2));
  cases.back().records.push_back({kToolMessageBegin, std::vector<std::uint8_t>(6000, 9)});
  cases.back().records.push_back(PlaceableRecord(200, 4500, 2));  // another length
  cases.back().records.push_back({kToolMessageData, std::vector<std::uint8_t>(100, 8)});
  for (std::uint32_t c = 201; c < 300; ++c) cases.back().records.push_back(PlaceableRecord(c, 5000, 2));
  cases.back().records.push_back(PlaceableRecord(40, 5000, 7));  // a place filled before
  cases.push_back({"a place taken", {}, {120}, false, true});
  for (std::uint32_t c = 0; c < 300; ++c) cases.back().records.push_back(PlaceableRecord(c, 5000, 3));
  cases.push_back({"every offer refused", {}, {}, true, false});
  for (std::uint32_t c = 0; c < 100; ++c) cases.back().records.push_back(PlaceableRecord(c, 5000, 4));

  const std::vector<std::size_t> uneven = {1, 5, 13, 4095, 5011, 65536, 333331, 7, 8, 9000};
  for (const Case& c : cases) {
    for (const bool oneWrite : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (oneWrite ? ", one write" : ", uneven writes"));
      Places places;
      places.refuse = c.refuse;
      for (const std::uint32_t t : c.taken) places.states[t] = Places::kTaken;
      std::vector<std::uint8_t> stream;
      for (std::size_t r = 0; r < c.records.size(); ++r) {
        // One channel for all: a run's records share their header.
        const std::uint32_t words[3] = {c.records[r].id, 5,
                                        static_cast<std::uint32_t>(c.records[r].payload.size())};
        for (const std::uint32_t w : words)
          for (int i = 0; i < 4; ++i) stream.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        stream.insert(stream.end(), c.records[r].payload.begin(), c.records[r].payload.end());
      }
      struct Check {
        const Case* c = nullptr;
        Places* places = nullptr;
        std::size_t frames = 0;
        std::size_t placed = 0;
        std::size_t wrong = 0;
        static void Take(void* context, const ToolFrame& frame) {
          auto* check = static_cast<Check*>(context);
          const std::size_t r = check->frames;
          bool good = frame.channel == 5 && r < check->c->records.size();
          if (good) {
            std::vector<std::uint8_t> whole(frame.data, frame.data + frame.length);
            if (frame.run != nullptr) {
              ++check->placed;
              whole.insert(whole.end(), frame.placed, frame.placed + frame.placedLength);
              const std::uint32_t counter = frame.data[2] | frame.data[3] << 8;
              good = frame.placed == check->places->buffer.data() + counter * Places::kStride;
            }
            good = good && whole == check->c->records[r].payload;
          }
          check->wrong += good ? 0 : 1;
          ++check->frames;
        }
      } check;
      check.c = &c;
      check.places = &places;
      {
        TempFolder folder;
        const std::string path = (folder.Path() / "t.sock").string();
        LocalToolTransport transport;
        ASSERT_TRUE(transport.Open(path));
        transport.RegisterReceiveFunction(kToolMessageData, &Check::Take, &check);
        transport.RegisterReceiveFunction(kToolMessageBegin, &Check::Take, &check);
        transport.RegisterPlaceFunction(kToolMessageData, &Places::Offer, &places);
        Peer peer(path);
        ASSERT_TRUE(peer.connected());
        std::thread writer([&] {
          for (std::size_t at = 0, k = 0; at < stream.size(); ++k) {
            const std::size_t size =
                oneWrite ? stream.size() - at : std::min(stream.size() - at, uneven[k % uneven.size()]);
            const ssize_t n = send(peer.fd(), stream.data() + at, size, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
          }
        });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (check.frames < c.records.size() && std::chrono::steady_clock::now() < deadline) {
          if (transport.Pump() == 0) std::this_thread::sleep_for(1ms);
        }
        writer.join();
      }
      EXPECT_EQ(check.frames, c.records.size());
      EXPECT_EQ(check.wrong, 0u);
      EXPECT_EQ(check.placed > 0, c.placed) << check.placed << " placed";
      std::lock_guard<std::mutex> guard(places.lock);
      EXPECT_EQ(places.live, 0) << "every run let go";
      EXPECT_EQ(places.wrong, 0);
      EXPECT_EQ(std::count(places.states.begin(), places.states.end(), Places::kReserved), 0)
          << "no place left reserved";
    }
  }
}

// A caller with nothing else to do waits for records instead of spinning:
// the wait ends with the time when nothing comes, at once when records wait.
TEST(LocalToolTransport, AWaitForRecordsEndsWhenOneArrivesOrTheTimePassed) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  Seen data;
  transport.RegisterReceiveFunction(kToolMessageData, &Seen::Take, &data);
  EXPECT_FALSE(transport.WaitForRecords(5ms)) << "nothing came";
  Peer peer(path);
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  std::thread later([&] {
    std::this_thread::sleep_for(20ms);
    peer.Record(kToolMessageData, 1, {8});
  });
  bool arrived = false;
  for (int i = 0; i < 100 && !arrived; ++i) arrived = transport.WaitForRecords(100ms);
  later.join();
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(transport.WaitForRecords(0ms)) << "still waiting for the pump";
  EXPECT_EQ(transport.Pump(), 1u);
  EXPECT_EQ(data.bytes.at(0), std::vector<std::uint8_t>{8});
}

// A bounded pump hands at most the records asked for, in order; the rest
// wait for the next pump, before any that arrive later.
TEST(LocalToolTransport, ABoundedPumpHandsAtMostTheRecordsAskedForInOrder) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  Seen data;
  transport.RegisterReceiveFunction(kToolMessageData, &Seen::Take, &data);
  Peer peer(path);
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  for (std::uint8_t i = 0; i < 9; ++i) ASSERT_TRUE(peer.Record(kToolMessageData, 1, {i}));
  // Every record queued: the ninth is in once the reading thread took it.
  ASSERT_TRUE(transport.WaitForRecords(2000ms));
  std::this_thread::sleep_for(50ms);
  bool heldBack = false;
  ASSERT_TRUE(WaitFor([&] {
    const std::size_t before = data.bytes.size();
    heldBack = transport.PumpAtMost(2) || heldBack;
    EXPECT_LE(data.bytes.size() - before, 2u);
    return data.bytes.size() == 9;
  }));
  EXPECT_TRUE(heldBack);
  for (std::uint8_t i = 0; i < 9; ++i) EXPECT_EQ(data.bytes[i], std::vector<std::uint8_t>{i});
  EXPECT_FALSE(transport.PumpAtMost(2)) << "nothing waits";
}

TEST(LocalToolTransport, AnOversizedRecordEndsTheConnection) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  Peer peer(path);
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  std::uint8_t header[12] = {0, 0x10, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  ASSERT_EQ(send(peer.fd(), header, sizeof(header), MSG_NOSIGNAL), 12);
  ASSERT_TRUE(WaitFor([&] { return !transport.IsConnected(); }));
  EXPECT_EQ(transport.GetBrokenRecords(), 1u);
  EXPECT_EQ(transport.Pump(), 0u);
}

TEST(LocalToolTransport, OnlyAStaleSocketOfThisUserIsReplaced) {
  TempFolder folder;
  const std::string path = (folder.Path() / "file").string();
  { std::ofstream(path) << "data"; }
  LocalToolTransport transport;
  EXPECT_FALSE(transport.Open(path)) << "a plain file stays";
  EXPECT_TRUE(std::filesystem::exists(path));
  const std::string socketPath = (folder.Path() / "s.sock").string();
  {
    LocalToolTransport first;
    ASSERT_TRUE(first.Open(socketPath));
  }
  EXPECT_TRUE(transport.Open(socketPath));
}

TEST(LocalToolTransport, TheEmptyTransportIsDownAndTakesNothing) {
  IToolTransport& empty = GetNullToolTransport();
  EXPECT_FALSE(empty.IsUp());
  EXPECT_FALSE(empty.IsConnected());
  EXPECT_FALSE(empty.RegisterReceiveFunction(kToolMessageBegin, &Seen::Take, nullptr));
  EXPECT_FALSE(empty.Send(0, 1, "x", 1));
  EXPECT_EQ(empty.Pump(), 0u);
}

}  // namespace YORB::Ulka::Engine::Util::local_tool_transport_test
