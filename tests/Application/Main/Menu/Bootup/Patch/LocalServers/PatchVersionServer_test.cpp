// The patch control's version check against a version-check server on
// loopback (python3's HTTP server serving replies written with
// tools/Patch): both repositories current end the run in Finished; a server
// that knows no repository leaves the dialog error of the failed check.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "yorb/Misc/ErrorStack.h"

namespace {

namespace fs = std::filesystem;
using Application::Main::Menu::Bootup::Patch::PatchPhaseControl;
using Application::Main::Menu::Bootup::Patch::PatchProgramServices;
using Application::Main::Menu::Bootup::Patch::PatchSequence;
using Application::Main::Menu::Bootup::Patch::PatchSettings;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

// Serves the reply file named after the request path ("/" becomes "_"), for
// at most a minute or until a "stop" file appears.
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
deadline = time.time() + 60
while time.time() < deadline and not os.path.exists(os.path.join(root, 'stop')):
    server.handle_request()
)PY";

class PatchVersionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("patch-versionserver-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* folder : {"replies", "downloads", "install"}) fs::create_directories(root_ / folder);
    std::ofstream(root_ / "install" / "boot.ver") << "2026.12.01.0001";
    std::ofstream(root_ / "install" / "game.ver") << "2026.12.01.0002";
    std::ofstream(root_ / "replies" / "server.py") << kServerScript;
    const std::string command =
        "python3 " + (root_ / "replies" / "server.py").string() + " " + (root_ / "replies").string();
    server_ = ::popen(command.c_str(), "r");
    unsigned port = 0;
    if (server_ != nullptr && std::fscanf(server_, "%u", &port) == 1) port_ = port;
    settings_.downloadsFolder = Utf8String((root_ / "downloads").string());
    settings_.installFolder = Utf8String((root_ / "install").string());
    settings_.serverHost = Utf8String("127.0.0.1");
    settings_.serverPort = Utf8String(std::to_string(port_));
  }
  void TearDown() override {
    std::ofstream(root_ / "replies" / "stop") << "";
    if (server_ != nullptr) ::pclose(server_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    ErrorStack::Clear();
  }
  void ServeCurrent(const std::string& repository, const std::string& version) {
    Tools::Patch::VersionReplySpec spec;
    spec.status = 204;
    spec.reason = "No Content";
    spec.headers = Tools::Patch::StandardReplyHeaders(version, spec.boundary, "");
    std::string file = "patch/vercheck/" + repository + "/" + version;
    for (char& c : file) c = c == '/' ? '_' : c;
    std::ofstream(root_ / "replies" / file, std::ios::binary)
        << Tools::Patch::WriteVersionReply(spec, nullptr);
  }
  // Polls every 5 ms, 20 s at most.
  PatchSequence Run(PatchPhaseControl& control) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    PatchSequence sequence = control.GetSequence();
    while (std::chrono::steady_clock::now() < deadline) {
      sequence = control.Update();
      if (sequence == PatchSequence::Error || sequence == PatchSequence::Finished) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sequence;
  }

  fs::path root_;
  std::FILE* server_ = nullptr;
  unsigned port_ = 0;
  PatchSettings settings_;
};

TEST_F(PatchVersionServerTest, BothRepositoriesCurrentEndTheRunFinished) {
  if (port_ == 0) GTEST_SKIP() << "python3 could not serve on loopback";
  ServeCurrent("gorva-beta/win32/release/boot", "2026.12.01.0001");
  ServeCurrent("gorva-beta/win32/release/game", "2026.12.01.0002");
  PatchProgramServices services(nullptr, nullptr);
  PatchPhaseControl control(settings_, services);
  ASSERT_TRUE(control.Start());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_FALSE(control.IsBootRepository());
}

TEST_F(PatchVersionServerTest, AServerThatKnowsNoRepositoryLeavesTheFailedChecksDialog) {
  if (port_ == 0) GTEST_SKIP() << "python3 could not serve on loopback";
  PatchProgramServices services(nullptr, nullptr);
  PatchPhaseControl control(settings_, services);
  ErrorStack::Codes seen;
  ASSERT_TRUE(control.Start());
  ASSERT_EQ(Run(control), PatchSequence::Error);
  EXPECT_EQ(control.GetSavedSequence(), PatchSequence::VersionCheck);
  // The codes stay for the sequence callback; the marker is on top.
  ErrorStack::Save(seen);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 60000);
  ASSERT_TRUE(control.Cancel());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
}

}  // namespace
