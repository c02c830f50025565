// The whole patch phase with the program's services on loopback: a
// version-check server (python3) names the boot repository current and
// gives the game repository one signed metainfo part; a tracker brings the
// phase's torrent client together with one of our clients seeding the patch;
// the phase downloads it, installs it and ends in Finished with the
// installation equal to the new tree. Skipped, with the reason, where
// python3 cannot serve.
//
// The tracker is the download stage's own (python3), which answers every
// announce with every other peer: the phase's client scrambles the info hash
// it announces with its own peer id, so a tracker that keys peers by the
// announced hash (opentracker) never puts two patch clients together.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/PatchPeerDownload.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "tests/Component/source/Patch/DownloadTestSupport.h"
#include "tests/Component/source/Patch/SigningKeyPair.h"
#include "tests/Component/source/Torrent/Client/SwarmSupport.h"
#include "tests/support/TempFolder.h"
#include "tools/Patch/TreePatch.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/Misc/ErrorStack.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Application::Main::Menu::Bootup::Patch::kUpnpDisable;
using Application::Main::Menu::Bootup::Patch::PatchPhaseControl;
using Application::Main::Menu::Bootup::Patch::PatchProgramServices;
using Application::Main::Menu::Bootup::Patch::PatchSequence;
using Application::Main::Menu::Bootup::Patch::PatchSettings;
using Application::Main::Menu::Bootup::Patch::TorrentPeerDownloadMaker;
using Component::Patch::PatchDownloadStatus;
using Component::Patch::DownloadTest::ClientHolder;
using Component::Patch::DownloadTest::FreePort;
using Component::Patch::PatchTest::KeyPair;
using Component::Patch::PatchTest::MakeKeyPair;
using Component::Torrent::SwarmTest::HttpPump;
using Component::Torrent::SwarmTest::PythonTracker;
using Component::Torrent::SwarmTest::RandomBytes;
using Component::Torrent::SwarmTest::ReadFile;
using Component::Torrent::SwarmTest::WaitFor;
using TestSupport::TempFolder;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

constexpr const char kBoot[] = "gorva-beta/win32/release/boot";
constexpr const char kGame[] = "gorva-beta/win32/release/game";
constexpr const char kBootVersion[] = "2026.12.01.0001";
constexpr const char kGameVersion[] = "2026.12.01.0002";
constexpr const char kNewGameVersion[] = "2026.12.02.0002";

// Serves the reply file named after the request path ("/" becomes "_"), for
// at most three minutes or until a "stop" file appears.
constexpr const char kServerScript[] = R"PY(
import http.server, os, sys, time
root = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = os.path.join(root, self.path.strip('/').replace('/', '_'))
        if not os.path.isfile(path):
            self.wfile.write(b'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n')
            return
        self.wfile.write(open(path, 'rb').read())
        self.close_connection = True
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
server.timeout = 0.1
print(server.server_address[1], flush=True)
deadline = time.time() + 180
while time.time() < deadline and not os.path.exists(os.path.join(root, 'stop')):
    server.handle_request()
)PY";

// Relative path -> content of every regular file below the root, the
// repositories' version files left out.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".ver") continue;
    tree[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
  }
  return tree;
}

// What the control told its screen of the download (main thread only).
struct DownloadWatch {
  void Status(const Component::Patch::PatchDownloadContext&, std::uint32_t, PatchDownloadStatus status) {
    if (status == PatchDownloadStatus::kDownloading) sawDownloading = true;
  }
  void Progress(const Component::Patch::PatchDownloadContext&, std::uint32_t, PatchDownloadStatus,
                float percent, std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t) {
    if (percent < lastPercent) percentNeverFell = false;
    lastPercent = percent;
  }
  bool sawDownloading = false;
  bool percentNeverFell = true;
  float lastPercent = 0.0f;
};

class PatchPeerRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempFolder::Write(replies_.Path() / "server.py", kServerScript);
    const std::string command =
        "python3 " + (replies_.Path() / "server.py").string() + " " + replies_.Path().string();
    server_ = ::popen(command.c_str(), "r");
    unsigned port = 0;
    if (server_ != nullptr && std::fscanf(server_, "%u", &port) == 1) serverPort_ = port;
    if (serverPort_ == 0 || tracker_.Port() == 0) GTEST_SKIP() << "python3 could not serve on loopback";
    ASSERT_TRUE(http_.IsOpen());
    const KeyPair pair = MakeKeyPair();
    ASSERT_EQ(certificate_.Import(reinterpret_cast<const std::uint8_t*>(pair.certificateDer.data()),
                                  pair.certificateDer.size()),
              0);
    ASSERT_TRUE(key_.ImportPem(pair.keyPem.data(), pair.keyPem.size()));
  }
  void TearDown() override {
    TempFolder::Write(replies_.Path() / "stop", "");
    if (server_ != nullptr) ::pclose(server_);
    ErrorStack::Clear();
  }

  void Serve(const std::string& repository, const std::string& version,
             const Tools::Patch::VersionReplySpec& spec) {
    std::string file = "patch/vercheck/" + repository + "/" + version;
    for (char& c : file) c = c == '/' ? '_' : c;
    TempFolder::Write(replies_.Path() / file, Tools::Patch::WriteVersionReply(spec, &key_));
  }

  // Version 1 installed, version 2 the patch's target; the boot repository
  // current, the game repository with one patch, its metainfo in
  // "seed.torrent" and the patch itself in the seeder's folder.
  void PrepareGamePatch() {
    TempFolder::Write(v1_ / "readme.txt", "version 1\n");
    TempFolder::Write(v1_ / "data" / "level.bin", RandomBytes(300 * 1024, 1));
    TempFolder::Write(v1_ / "old.txt", "removed by the patch\n");
    TempFolder::Write(v2_ / "readme.txt", "version 2\n");
    TempFolder::Write(v2_ / "data" / "level.bin", RandomBytes(420 * 1024, 3));
    TempFolder::Write(v2_ / "new" / "movie.bin", RandomBytes(700 * 1024, 4));
    fs::copy(v1_, install_.Path(), fs::copy_options::recursive);
    TempFolder::Write(install_.Path() / "boot.ver", kBootVersion);
    TempFolder::Write(install_.Path() / "game.ver", kGameVersion);

    const fs::path patchFile = seedRoot_.Path() / patchName_;
    std::string error;
    ASSERT_TRUE(Tools::Patch::WriteTreePatch(v1_.string(), v2_.string(), patchFile.string(),
                                             Tools::Patch::TreePatchOptions{}, nullptr, &error))
        << error;
    const std::string metainfo = Component::Torrent::SwarmTest::WriteTorrent(
        patchFile, tracker_.AnnounceUrl(), 64 * 1024, work_.Path() / "seed.torrent");
    ASSERT_FALSE(metainfo.empty());

    // The boot repository is current; the game repository has one patch.
    Tools::Patch::VersionReplySpec current;
    current.status = 204;
    current.reason = "No Content";
    current.headers = Tools::Patch::StandardReplyHeaders(kBootVersion, current.boundary, "");
    Serve(kBoot, kBootVersion, current);
    Tools::Patch::VersionReplySpec patches;
    patches.headers = Tools::Patch::StandardReplyHeaders(kNewGameVersion, patches.boundary, "reply.body");
    Tools::Patch::ReplyPartSpec part;
    part.location = std::string("p") + kNewGameVersion + ".torrent";
    part.content = metainfo;
    part.patchLength = static_cast<std::int64_t>(fs::file_size(patchFile));
    patches.parts.push_back(part);
    Serve(kGame, kGameVersion, patches);
  }

  // The phase's settings: no router is asked.
  PatchSettings PhaseSettings() const {
    PatchSettings settings;
    settings.serverHost = Utf8String("127.0.0.1");
    settings.serverPort = Utf8String(std::to_string(serverPort_));
    settings.downloadsFolder = Utf8String(downloads_.Path().string());
    settings.installFolder = Utf8String(install_.Path().string());
    settings.upnpMode = kUpnpDisable;
    settings.patchPort = FreePort();
    return settings;
  }

  // The program's services with the program's download maker, its client
  // listening on loopback, which the address list it is given holds.
  std::unique_ptr<PatchProgramServices> ProgramServices() {
    auto maker = std::make_unique<TorrentPeerDownloadMaker>(
        [] { return std::vector<std::string>{"127.0.0.1"}; }, nullptr);
    maker->SetListenHost("127.0.0.1");
    return std::make_unique<PatchProgramServices>(&certificate_, std::move(maker));
  }

  // Polls every 5 ms, as the patch window's timer would more slowly, for
  // at most the limit.
  static PatchSequence Run(PatchPhaseControl& control, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    PatchSequence sequence = control.GetSequence();
    while (std::chrono::steady_clock::now() < deadline) {
      sequence = control.Update();
      if (sequence == PatchSequence::Error || sequence == PatchSequence::Finished) break;
      std::this_thread::sleep_for(5ms);
    }
    return sequence;
  }

  TempFolder work_{"corvane_peerroad_"};
  TempFolder replies_{"corvane_peerroad_replies_"};
  TempFolder seedRoot_{"corvane_peerroad_seed_"};
  TempFolder downloads_{"corvane_peerroad_downloads_"};
  TempFolder install_{"corvane_peerroad_install_"};
  PythonTracker tracker_;
  HttpPump http_;
  Yorb::Crypt::Cert certificate_;
  Yorb::Crypt::PrivateKey key_;
  std::FILE* server_ = nullptr;
  unsigned serverPort_ = 0;
  fs::path v1_ = work_.Path() / "v1";
  fs::path v2_ = work_.Path() / "v2";
  std::string patchName_ = std::string("p") + kNewGameVersion + ".zdz";
};

TEST_F(PatchPeerRoadTest, TheGameRepositoryIsDownloadedFromTheSwarmInstalledAndTheRunFinishes) {
  PrepareGamePatch();
  if (HasFatalFailure()) return;

  // One of our clients seeds the patch once it has checked its data.
  ClientHolder seeder(http_.Get(), 's', true);
  ASSERT_NE(seeder.Get(), nullptr);
  Component::Torrent::TorrentTaskConfig seedConfig;
  seedConfig.torrentPath = Utf8String((work_.Path() / "seed.torrent").string());
  seedConfig.targetDirectory = Utf8String(seedRoot_.Path().string());
  Component::Torrent::TorrentTask* seed = seeder.Get()->AddTask(seedConfig);
  ASSERT_NE(seed, nullptr);
  seed->Start();

  const PatchSettings settings = PhaseSettings();
  const auto services = ProgramServices();
  PatchPhaseControl control(settings, *services);
  DownloadWatch watch;
  control.onDownloadStatus.Set(&watch, &DownloadWatch::Status);
  control.onDownloadProgress.Set(&watch, &DownloadWatch::Progress);
  ASSERT_TRUE(control.Start());
  const PatchSequence end = Run(control, 120s);
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  ASSERT_EQ(end, PatchSequence::Finished)
      << "saved step " << static_cast<int>(control.GetSavedSequence()) << ", codes "
      << ::testing::PrintToString(std::vector<std::int32_t>(codes.begin(), codes.end()));

  EXPECT_EQ(TreeOf(install_.Path()), TreeOf(v2_));
  EXPECT_EQ(ReadFile(install_.Path() / "game.ver"), kNewGameVersion);
  EXPECT_EQ(ReadFile(install_.Path() / "boot.ver"), kBootVersion);
  EXPECT_FALSE(fs::exists(install_.Path() / "game.ver.updating"));
  // The downloaded patch went once installed; the list names nothing left.
  EXPECT_FALSE(fs::exists(downloads_.Path() / patchName_));
  EXPECT_EQ(ReadFile(downloads_.Path() / "downloaded_game_patch.list"), "");
  // The screen heard the download through the stage: downloading with the
  // figures of the phase's client, and a percent that never fell.
  EXPECT_TRUE(watch.sawDownloading);
  EXPECT_TRUE(watch.percentNeverFell);
  EXPECT_GT(watch.lastPercent, 0.0f);
}

// Nobody seeds: the download waits on the swarm until the user cancels; the
// run still ends in Finished, the installation untouched, and the phase's
// client is closed (its port free again). What was fetched stays in the
// download folder for the next run to resume.
TEST_F(PatchPeerRoadTest, ACancelDuringTheDownloadEndsFinishedAndClosesThePhasesClient) {
  PrepareGamePatch();
  if (HasFatalFailure()) return;
  const PatchSettings settings = PhaseSettings();
  const auto services = ProgramServices();
  PatchPhaseControl control(settings, *services);
  ASSERT_TRUE(control.Start());
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (control.GetSequence() != PatchSequence::Download && std::chrono::steady_clock::now() < deadline &&
         control.GetSequence() != PatchSequence::Error) {
    control.Update();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(control.GetSequence(), PatchSequence::Download);
  // A little time on the swarm, then the user's cancel.
  for (int tick = 0; tick < 40; ++tick) {
    control.Update();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(control.Cancel());
  ASSERT_EQ(Run(control, 30s), PatchSequence::Finished);

  EXPECT_EQ(TreeOf(install_.Path()), TreeOf(v1_));
  EXPECT_EQ(ReadFile(install_.Path() / "game.ver"), kGameVersion);
  EXPECT_FALSE(fs::exists(install_.Path() / "game.ver.updating"));
  // The phase's port can be bound again: the client went with the download.
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;
  ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(settings.patchPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(handle);
}

// The phase's port is held by another program: the client cannot listen,
// and the run stops in the error step with 40009 over the client's code.
TEST_F(PatchPeerRoadTest, APortHeldByAnotherProgramStopsTheRunWith40009OverTheClientsCode) {
  PrepareGamePatch();
  if (HasFatalFailure()) return;
  PatchSettings settings = PhaseSettings();
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
  settings.patchPort = ntohs(address.sin_port);
  const auto services = ProgramServices();
  PatchPhaseControl control(settings, *services);
  ASSERT_TRUE(control.Start());
  const PatchSequence end = Run(control, 30s);
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  ::close(holder);
  ASSERT_EQ(end, PatchSequence::Error);
  EXPECT_EQ(control.GetSavedSequence(), PatchSequence::PortMapping);
  const std::vector<std::int32_t> seen(codes.begin(), codes.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 40009), seen.end()) << ::testing::PrintToString(seen);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 20003), seen.end()) << ::testing::PrintToString(seen);
  EXPECT_EQ(ReadFile(install_.Path() / "game.ver"), kGameVersion);
  // The user's cancel from the error step winds the run down to Finished.
  ASSERT_TRUE(control.Cancel());
  EXPECT_EQ(Run(control, 30s), PatchSequence::Finished);
}

}  // namespace
