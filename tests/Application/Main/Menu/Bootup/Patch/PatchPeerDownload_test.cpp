// The program's peer-to-peer download maker: the torrent client made from
// the phase's settings (salts, ports, limit, option, name, the enumerated
// local addresses) and each failure named as the phase's codes need it.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/PatchPeerDownload.h"
#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"
#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Torrent/PeerIdentity.h"
#include "yorb/Misc/ErrorStack.h"

namespace {

using Application::Main::Menu::Bootup::Patch::MakeDownloadStatistics;
using Application::Main::Menu::Bootup::Patch::PatchPeerClient;
using Application::Main::Menu::Bootup::Patch::PatchPeerClientSettings;
using Application::Main::Menu::Bootup::Patch::PatchProgramServices;
using Application::Main::Menu::Bootup::Patch::PeerClientFailure;
using Application::Main::Menu::Bootup::Patch::TorrentPeerClient;
using Application::Main::Menu::Bootup::Patch::TorrentPeerDownloadMaker;
using Component::Torrent::MacAddress;
using Component::Torrent::MachineFacts;
using Component::Torrent::TorrentId;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

class FixedMachine final : public MachineFacts {
 public:
  explicit FixedMachine(std::string host) : host_(std::move(host)) {}
  bool GetHostName(std::string& name) const override {
    name = host_;
    return !host_.empty();
  }
  bool GetAdapterAddress(MacAddress&) const override { return false; }

 private:
  std::string host_;
};

// A loopback socket that holds its port (listening) while it lives.
class HeldPort {
 public:
  HeldPort() {
    handle_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(handle_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(handle_, 1) == 0 &&
        ::getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~HeldPort() { ::close(handle_); }
  std::uint16_t Port() const { return port_; }

 private:
  int handle_ = -1;
  std::uint16_t port_ = 0;
};

std::uint16_t FreedPort() {
  const HeldPort held;
  return held.Port();
}

PatchPeerClientSettings PhaseSettings(std::uint16_t port) {
  PatchPeerClientSettings settings;
  settings.announceKeySalt = Utf8String("test-announce-salt-0123");
  settings.peerIdSalt = Utf8String("test-peer-salt-012");
  settings.firstPort = port;
  settings.lastPort = port;
  return settings;
}

class PatchPeerDownloadTest : public ::testing::Test {
 protected:
  void TearDown() override { ErrorStack::Clear(); }
  static std::vector<std::int32_t> Codes() {
    ErrorStack::Codes codes;
    ErrorStack::Save(codes);
    return {codes.begin(), codes.end()};
  }

  FixedMachine machine_{"patch-test-host"};
  PatchProgramServices services_{nullptr, nullptr};
};

TEST_F(PatchPeerDownloadTest, TheClientListensOnThePhasesPortWithKeyAndIdFromTheConfiguredSalts) {
  const std::uint16_t port = FreedPort();
  ASSERT_NE(port, 0);
  TorrentPeerDownloadMaker maker([] { return std::vector<std::string>{"10.9.8.7", "127.0.0.1"}; }, &machine_);
  maker.SetListenHost("127.0.0.1");
  const PatchPeerClientSettings settings = PhaseSettings(port);
  PeerClientFailure failure = PeerClientFailure::kClient;
  auto client = maker.CreatePeerClient(settings, services_.GetHttpClient(), failure);
  ASSERT_NE(client, nullptr) << ::testing::PrintToString(Codes());
  EXPECT_EQ(failure, PeerClientFailure::kNone);
  const auto& torrent = dynamic_cast<TorrentPeerClient&>(*client).Get();

  // The references: the identity functions over the same machine and the
  // configured salts, not the client's built-in ones.
  TorrentId expectedId;
  ASSERT_TRUE(Component::Torrent::MakePeerId("YB", "0001", "test-peer-salt-012", machine_, expectedId));
  std::uint32_t expectedKey = 0;
  ASSERT_TRUE(Component::Torrent::MakeAnnounceKey("test-announce-salt-0123", machine_, expectedKey));
  TorrentId builtInId;
  ASSERT_TRUE(Component::Torrent::MakePeerId("YB", "0001", Component::Torrent::kPeerIdSalt.data(), machine_,
                                             builtInId));
  TorrentId peerId;
  torrent.GetPeerId(peerId);
  EXPECT_EQ(peerId, expectedId);
  EXPECT_NE(peerId, builtInId);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(peerId.GetData()), 8), "-YB0001-");
  EXPECT_EQ(torrent.GetAnnounceKey(), expectedKey);
  EXPECT_EQ(torrent.GetListenEndpoint().GetPort().GetBuffer(), std::to_string(port));
  EXPECT_EQ(torrent.GetProtocolName(), Component::Patch::GetPatchProtocolName());
  EXPECT_TRUE(torrent.IsScrambling());

  // The download stage goes with this client only.
  EXPECT_NE(maker.CreateDownload(*client), nullptr);
  PatchPeerClient foreign;
  EXPECT_EQ(maker.CreateDownload(foreign), nullptr);
}

// Each way the client cannot be made: the failure the phase turns into
// 40007, 40008 or 40009, with the client's own code beneath.
TEST_F(PatchPeerDownloadTest, EachFailureIsNamedForThePhasesCode) {
  const HeldPort taken;
  ASSERT_NE(taken.Port(), 0);
  const FixedMachine nameless{""};
  struct Case {
    const char* name;
    const MachineFacts* facts;
    const char* clientCode;
    std::uint32_t connectionLimit;
    std::string listenHost;
    std::uint16_t port;
    PeerClientFailure failure;
    std::int32_t clientCodeBeneath;  // 0: none expected
  };
  const Case cases[] = {
      {"machine gives no key", &nameless, "YB", 256, "127.0.0.1", FreedPort(),
       PeerClientFailure::kAnnounceKey, 0},
      {"client code not two letters", &machine_, "Y", 256, "127.0.0.1", FreedPort(),
       PeerClientFailure::kPeerId, 0},
      {"listen host not a local address", &machine_, "YB", 256, "127.0.0.2", FreedPort(),
       PeerClientFailure::kClient, 20003},
      {"port already taken", &machine_, "YB", 256, "127.0.0.1", taken.Port(), PeerClientFailure::kClient,
       20003},
      {"no connection allowed", &machine_, "YB", 0, "127.0.0.1", FreedPort(), PeerClientFailure::kClient,
       20002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorStack::Clear();
    TorrentPeerDownloadMaker maker([] { return std::vector<std::string>{"127.0.0.1"}; }, c.facts);
    maker.SetListenHost(c.listenHost);
    PatchPeerClientSettings settings = PhaseSettings(c.port);
    settings.clientCode = c.clientCode;
    settings.connectionLimit = c.connectionLimit;
    PeerClientFailure failure = PeerClientFailure::kNone;
    EXPECT_EQ(maker.CreatePeerClient(settings, services_.GetHttpClient(), failure), nullptr);
    EXPECT_EQ(failure, c.failure);
    if (c.clientCodeBeneath != 0) {
      const std::vector<std::int32_t> codes = Codes();
      EXPECT_NE(std::find(codes.begin(), codes.end(), c.clientCodeBeneath), codes.end())
          << ::testing::PrintToString(codes);
    }
  }
}

TEST(PatchPeerDownloadStatistics, RatesAndConnectionsComeFromTheTasksSnapshot) {
  Component::Torrent::TaskStatusInfo snapshot;
  snapshot.downloadRate = 6'000'000'000ull;  // past 32 bits: rates stay 64-bit
  snapshot.uploadRate = 12'345;
  snapshot.outgoingPeers = 3;
  snapshot.incomingPeers = 5;
  snapshot.peers = 8;
  const auto statistics = MakeDownloadStatistics(snapshot);
  EXPECT_EQ(statistics.downloadRate, 6'000'000'000ull);
  EXPECT_EQ(statistics.uploadRate, 12'345u);
  EXPECT_EQ(statistics.localConnections, 3u);
  EXPECT_EQ(statistics.remoteConnections, 5u);
}

}  // namespace
