#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Component/source/Torrent/Tracker/TrackerClient.h"
#include "Component/source/Torrent/Tracker/TrackerReply.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::tracker_test {

using Tools::Torrent::PutInteger;
using Tools::Torrent::PutString;
using Tools::Torrent::TrackerPeer;
using Tools::Torrent::WriteTrackerReply;

std::optional<TrackerReply> Parse(const std::string& body) {
  TrackerReply reply;
  if (!ParseTrackerReply(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), reply)) return {};
  return reply;
}

std::string Dictionary(const std::string& entries) {
  return "d" + entries + "e";
}

std::string Entry(const std::string& key, const std::string& bencoded) {
  std::string out;
  PutString(out, key);
  return out + bencoded;
}

std::string Str(const std::string& bytes) {
  std::string out;
  PutString(out, bytes);
  return out;
}

std::string Int(std::int64_t value) {
  std::string out;
  PutInteger(out, value);
  return out;
}

TEST(TrackerReplyParse, CompactAndListedPeersFromTheWriter) {
  Tools::Torrent::TrackerReply written;
  written.interval = 1800;
  written.compact = true;
  written.peers = {TrackerPeer{"10.0.0.7", 6881, ""}};
  const std::optional<TrackerReply> compact = Parse(WriteTrackerReply(written));
  ASSERT_TRUE(compact.has_value());
  EXPECT_EQ(compact->interval, 1800);
  ASSERT_EQ(compact->peers.size(), 1u);
  EXPECT_EQ(compact->peers[0].address.GetHost(), "10.0.0.7");
  EXPECT_EQ(compact->peers[0].address.GetPort(), "6881");
  EXPECT_TRUE(compact->peers[0].peerId.IsEmpty());

  written.compact = false;
  written.peers = {TrackerPeer{"127.0.0.1", 80, "-YB0001-abcdefghijkl"},
                   TrackerPeer{"127.0.0.2", 6882, "short"}};
  const std::optional<TrackerReply> listed = Parse(WriteTrackerReply(written));
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->peers.size(), 2u);
  EXPECT_EQ(listed->peers[0].peerId, TorrentId(std::string("-YB0001-abcdefghijkl")));
  // A peer id of another length is not kept.
  EXPECT_TRUE(listed->peers[1].peerId.IsEmpty());
}

TEST(TrackerReplyParse, TableOfReplies) {
  const std::string peerEntry = Dictionary(
      Entry("ip", Str("1.2.3.4")) + Entry("peer id", Str(std::string(20, 'p'))) + Entry("port", Int(9)));
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::size_t peers;
  };
  const std::vector<Case> cases = {
      {"compact of 13 bytes", Dictionary(Entry("peers", Str(std::string(13, 'x')))), false, 0},
      {"compact of 0 bytes", Dictionary(Entry("peers", Str(""))), true, 0},
      {"no peers", Dictionary(Entry("interval", Int(5))), false, 0},
      {"peers an integer", Dictionary(Entry("peers", Int(5))), false, 0},
      {"entry without peer id",
       Dictionary(
           Entry("peers", "l" + Dictionary(Entry("ip", Str("1.2.3.4")) + Entry("port", Int(9))) + "e")),
       false, 0},
      {"a non-dictionary ends the list",
       Dictionary(Entry("peers", "l" + peerEntry + "i3e" + peerEntry + "e")), true, 1},
      {"port beyond 65535",
       Dictionary(Entry(
           "peers", "l" +
                        Dictionary(Entry("ip", Str("1.2.3.4")) + Entry("peer id", Str(std::string(20, 'p'))) +
                                   Entry("port", Int(70000))) +
                        "e")),
       false, 0},
      {"not a dictionary", "l" + Str("peers") + "e", false, 0},
      {"not bencode", "<html>busy</html>", false, 0},
      {"truncated", Dictionary(Entry("peers", Str(std::string(12, 'x')))).substr(0, 10), false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<TrackerReply> reply = Parse(c.body);
    EXPECT_EQ(reply.has_value(), c.ok) << c.name;
    if (reply) EXPECT_EQ(reply->peers.size(), c.peers) << c.name;
  }
  const std::optional<TrackerReply> intervals =
      Parse(Dictionary(Entry("interval", Int(30)) + Entry("min interval", Int(2)) + Entry("peers", Str(""))));
  ASSERT_TRUE(intervals.has_value());
  EXPECT_EQ(intervals->interval, 30);
  EXPECT_EQ(intervals->minInterval, 2);
}

class AnnounceUrl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(http_.Open({})); }
  void TearDown() override { http_.Close(); }
  std::string Url(const char* host, std::uint32_t key, TrackerEvent event) {
    TrackerClient tracker(&http_);
    HostPort local;
    local.SetHost(host);
    local.SetPort(static_cast<std::uint16_t>(6881));
    std::uint8_t hash[20];
    for (int i = 0; i < 20; ++i) hash[i] = static_cast<std::uint8_t>(i * 13);
    EXPECT_TRUE(tracker.Start("http://127.0.0.1:1/announce", TorrentId(hash), local,
                              TorrentId(std::string("-YB0001-ABCdef_-1234")), key));
    return tracker.MakeAnnounceUrl({1, 2, 3, event});
  }
  Yorb::Http::HttpClient http_;
};

TEST_F(AnnounceUrl, ParametersInTheirOrderWithTheKeyAsEightLowerCaseDigits) {
  EXPECT_EQ(Url("", 0xAB, TrackerEvent::Started),
            "http://127.0.0.1:1/announce?info_hash=%00%0D%1A%274AN%5Bhu%82%8F%9C%A9%B6%C3%D0%DD%EA%F7"
            "&peer_id=-YB0001-ABCdef_-1234&port=6881&uploaded=2&downloaded=1&left=3&event=started"
            "&compact=1&numwant=200&key=000000ab");
  struct Case {
    const char* host;
    std::uint32_t key;
    TrackerEvent event;
    const char* tail;
  };
  for (const Case& c :
       {Case{"0.0.0.0", 0, TrackerEvent::Regular, "&event=&compact=1&numwant=200"},
        Case{"::", 0, TrackerEvent::Completed, "&event=completed&compact=1&numwant=0"},
        Case{"10.1.2.3", 0, TrackerEvent::Stopped, "&event=stopped&compact=1&numwant=0&ip=10.1.2.3"},
        Case{"", 0xFEDCBA98, TrackerEvent::Regular, "&numwant=200&key=fedcba98"}}) {
    const std::string url = Url(c.host, c.key, c.event);
    const std::string tail = c.tail;
    ASSERT_GE(url.size(), tail.size());
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail) << url;
  }
}

TEST_F(AnnounceUrl, AStopBeforeAnyReplyEndsOnTheNextTickWithoutARequest) {
  for (const bool sendStopped : {false, true}) {
    TrackerClient tracker(&http_);
    HostPort local;
    ASSERT_TRUE(tracker.Start("http://127.0.0.1:1/announce", TorrentId(), local, TorrentId(), 0));
    EXPECT_FALSE(tracker.Start("http://127.0.0.1:1/announce", TorrentId(), local, TorrentId(), 0));
    EXPECT_EQ(Yorb::Misc::ErrorStack::GetLast(), 20027);
    ASSERT_TRUE(tracker.Stop(sendStopped));
    EXPECT_EQ(tracker.GetState(), TrackerClient::State::Stopping);
    tracker.Tick(0, 0, 0);
    EXPECT_TRUE(tracker.IsIdle());
    EXPECT_EQ(tracker.GetLastAnnounceTime(), 0u);
    EXPECT_FALSE(tracker.Stop(true));
    EXPECT_FALSE(tracker.Completed(1, 2));
    EXPECT_FALSE(tracker.AnnounceNow());
    EXPECT_EQ(Yorb::Misc::ErrorStack::GetLast(), 20029);
  }
}

TEST(TrackerStart, WithoutAnOpenHttpSessionThereIsNoRequestObject) {
  Yorb::Http::HttpClient http;
  TrackerClient tracker(&http);
  HostPort local;
  Yorb::Misc::ErrorStack::Clear();
  EXPECT_FALSE(tracker.Start("http://127.0.0.1:1/announce", TorrentId(), local, TorrentId(), 0));
  EXPECT_EQ(Yorb::Misc::ErrorStack::GetLast(), 20028);
  EXPECT_TRUE(tracker.IsIdle());
}

}  // namespace Component::Torrent::tracker_test
