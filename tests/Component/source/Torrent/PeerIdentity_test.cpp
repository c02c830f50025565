#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Component/source/Torrent/AdapterAddress.h"
#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/HostPort.h"
#include "Component/source/Torrent/PeerIdentity.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent::peer_identity_test {

class FixedMachine : public MachineFacts {
 public:
  FixedMachine(std::string host, const char* adapter) : host_(std::move(host)) {
    if (adapter != nullptr) {
      hasAdapter_ = true;
      unsigned b[6] = {};
      std::sscanf(adapter, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
      for (int i = 0; i < 6; ++i) address_.bytes[i] = static_cast<std::uint8_t>(b[i]);
      address_.length = 6;
    }
  }
  bool GetHostName(std::string& name) const override {
    name = host_;
    return !host_.empty();
  }
  bool GetAdapterAddress(MacAddress& address) const override {
    address = address_;
    return hasAdapter_;
  }

 private:
  std::string host_;
  MacAddress address_;
  bool hasAdapter_ = false;
};

struct IdentityCase {
  const char* host;
  const char* adapter;
  const char* keyText;
  const char* peerId;
  std::uint32_t announceKey;
};

// Expected values recomputed apart from this code, with Python's hashlib,
// base64.urlsafe_b64encode and zlib.crc32 over host + adapter text + salt.
TEST(PeerIdentityTest, KeyTextPeerIdAndAnnounceKeyMatchAnIndependentComputation) {
  const IdentityCase cases[] = {
      {"corvane-test-host", "02:42:ac:11:00:07", "cLOEeW9Y5e1-Vu4n5WA56WYqG2Q=", "-YB0001-cLOEeW9Y5e1-",
       0x3ed81308},
      {"corvane-test-host", nullptr, "Dv3ahq_hCfkPixecSCvaGNX4rS8=", "-YB0001-Dv3ahq_hCfkP", 0x75fe722c},
      {"", "0a:1b:2c:3d:4e:5f", "uAU04enyfE2TarAMHRBB34zEaX4=", "-YB0001-uAU04enyfE2T", 0xbeaeb1bc},
  };
  for (const auto& c : cases) {
    const FixedMachine machine(c.host, c.adapter);
    std::string key;
    ASSERT_TRUE(MakeMachineKeyText(std::string(kPeerIdSalt).c_str(), machine, key));
    EXPECT_EQ(key, c.keyText);
    TorrentId peerId;
    ASSERT_TRUE(MakePeerId(kClientCode, kClientVersion, std::string(kPeerIdSalt).c_str(), machine, peerId));
    EXPECT_EQ(peerId.GetView(), c.peerId);
    std::uint32_t announceKey = 0;
    ASSERT_TRUE(MakeAnnounceKey(std::string(kAnnounceKeySalt).c_str(), machine, announceKey));
    EXPECT_EQ(announceKey, c.announceKey);
  }
}

TEST(PeerIdentityTest, NoHostAndNoAdapterGiveNoIdentityAndSaltsChangeIt) {
  const FixedMachine nothing("", nullptr);
  std::string key;
  EXPECT_FALSE(MakeMachineKeyText("salt", nothing, key));
  TorrentId peerId;
  EXPECT_FALSE(MakePeerId("YB", "0001", "salt", nothing, peerId));
  EXPECT_TRUE(peerId.IsEmpty());
  const FixedMachine machine("host", nullptr);
  std::string a;
  std::string b;
  ASSERT_TRUE(MakeMachineKeyText("one", machine, a));
  ASSERT_TRUE(MakeMachineKeyText("two", machine, b));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 28u);
  LocalMachineFacts local;
  std::string localKey;
  std::string again;
  if (MakeMachineKeyText("x", local, localKey)) {
    ASSERT_TRUE(MakeMachineKeyText("x", local, again));
    EXPECT_EQ(localKey, again);
  }
}

TEST(PeerIdentityTest, IdsAreEmptyOnlyWhenAllZeroAndTakeOnlyTwentyBytes) {
  EXPECT_TRUE(TorrentId().IsEmpty());
  // Words 1 and 0xFFFFFFFF add up to 0 modulo 2^32; the id is still an id.
  std::uint8_t wrapped[20] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(TorrentId(wrapped).IsEmpty());
  std::uint8_t single[20] = {};
  single[19] = 1;
  EXPECT_FALSE(TorrentId(single).IsEmpty());
  EXPECT_TRUE(TorrentId(std::string(19, 'x')).IsEmpty());
  EXPECT_TRUE(TorrentId(std::string(21, 'x')).IsEmpty());
  const TorrentId twenty(std::string(20, 'x'));
  EXPECT_TRUE(twenty.Equals(std::string(20, 'x')));
  EXPECT_FALSE(twenty.Equals(std::string(19, 'x')));
  EXPECT_TRUE(TorrentId(std::string(20, 'a')) < TorrentId(std::string(19, 'a') + "\x80"));
}

TEST(PeerIdentityTest, ScrambleChangesTheFirstSixteenBytesAndUnscrambleRestores) {
  std::uint8_t bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  const TorrentId original(bytes);
  const TorrentId key(std::string("-YB0001-abcdefghijkl"));
  TorrentId id = original;
  id.Scramble(key);
  EXPECT_NE(std::memcmp(id.GetData(), original.GetData(), 8), 0);
  EXPECT_NE(std::memcmp(id.GetData() + 8, original.GetData() + 8, 8), 0);
  EXPECT_EQ(std::memcmp(id.GetData() + 16, original.GetData() + 16, 4), 0);
  id.Unscramble(key);
  EXPECT_EQ(id, original);
}

TEST(PeerIdentityTest, ProtocolNamesAreCutOrPaddedToNineteen) {
  EXPECT_EQ(MakeProtocolName("YorbPatchSystem v01 extra"), "YorbPatchSystem v01");
  EXPECT_EQ(MakeProtocolName("abcde"), "abcde" + std::string(14, ' '));
  EXPECT_EQ(MakeProtocolName(kDefaultProtocolName), kDefaultProtocolName);
  const std::string stored = MakeProtocolName(kDefaultProtocolName);
  EXPECT_TRUE(DefaultProtocolCheck(stored, "BitTorrent protocol", 19));
  EXPECT_FALSE(DefaultProtocolCheck(stored, "BitTorrent protocoX", 19));
  EXPECT_FALSE(DefaultProtocolCheck(stored, "BitTorrent protoco", 18));
  EXPECT_FALSE(DefaultProtocolCheck(stored, nullptr, 19));
}

TEST(PeerIdentityTest, HostPortsComeFromSocketsRepliesAndTexts) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(6881);
  address.sin_addr.s_addr = htonl(0x7F000001);
  HostPort a;
  a.SetFromSocketAddress(address);
  EXPECT_STREQ(a.GetHost().GetBuffer(), "127.0.0.1");
  EXPECT_STREQ(a.GetPort().GetBuffer(), "6881");
  HostPort b;
  EXPECT_TRUE(b.SetFromBencode(BencodeString("127.0.0.1"), BencodeInteger(6881)));
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(b.SetFromBencode(BencodeString("1.2.3.4"), BencodeInteger(70000)));
  EXPECT_FALSE(b.SetFromBencode(BencodeString("1.2.3.4"), BencodeInteger(-1)));
  EXPECT_STREQ(b.GetHost().GetBuffer(), "127.0.0.1");
  b.SetPort(static_cast<std::uint16_t>(0));
  EXPECT_TRUE(b.GetPort().IsEmpty());
  b.SetHost(nullptr);
  EXPECT_TRUE(b.IsHostEmpty());
  for (const char* any : {"0.0.0.0", "::"}) {
    b.SetHost(any);
    EXPECT_TRUE(b.IsAny()) << any;
  }
}

}  // namespace Component::Torrent::peer_identity_test
