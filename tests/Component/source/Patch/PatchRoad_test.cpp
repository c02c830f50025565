// The whole road of one repository on loopback: a lighttpd serves the
// version-check reply as a plain file, whose part is the signed metainfo of
// a patch that one of our clients seeds through a tracker; the stages check,
// download and install it, and the installation ends equal to the new tree.

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Patch/PatchInstall.h"
#include "Component/source/Patch/PatchTorrentDownload.h"
#include "Component/source/Patch/VersionCheck.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "tests/Component/source/Patch/DownloadTestSupport.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"
#include "tests/Component/source/Patch/SigningKeyPair.h"
#include "tests/Component/source/Torrent/Client/SwarmSupport.h"
#include "tests/support/TempFolder.h"
#include "tools/Patch/TreePatch.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch::patch_road_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DownloadTest::ClientHolder;
using PatchTest::KeyPair;
using PatchTest::MakeKeyPair;
using PatchTest::StackCodes;
using TestSupport::TempFolder;
using Torrent::SwarmTest::ChildProcess;
using Torrent::SwarmTest::HttpPump;
using Torrent::SwarmTest::PythonTracker;
using Torrent::SwarmTest::RandomBytes;
using Torrent::SwarmTest::ReadFile;
using Torrent::SwarmTest::WaitFor;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

constexpr const char kLighttpd[] = "/usr/sbin/lighttpd";
constexpr std::uint32_t kPieceLength = 64 * 1024;

// Checks a part's signature with python3-cryptography, an implementation
// independent of ours and of the openssl command: RSA PKCS#1 v1.5 with MD5
// over the part's SHA-1 digest. Exit 0 verified, 1 refused, 2 no module.
constexpr const char kVerifyScript[] = R"PY(
import base64, hashlib, sys
try:
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes
    from cryptography.hazmat.primitives.asymmetric import padding
except ImportError:
    sys.exit(2)
certificate = x509.load_der_x509_certificate(open(sys.argv[1], 'rb').read())
part = open(sys.argv[2], 'rb').read()
signature = base64.b64decode(open(sys.argv[3], 'rb').read())
try:
    certificate.public_key().verify(signature, hashlib.sha1(part).digest(), padding.PKCS1v15(), hashes.MD5())
except Exception:
    sys.exit(1)
)PY";

bool PortAnswers(std::uint16_t port) {
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool up = ::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(handle);
  return up;
}

// Relative path -> content of every regular file below the root.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
  }
  return tree;
}

class PatchRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tracker_.Port() == 0) GTEST_SKIP() << "python3 could not serve on loopback";
    if (::access(kLighttpd, X_OK) != 0) GTEST_SKIP() << "lighttpd is not installed";
    ASSERT_TRUE(http_.IsOpen());
    const KeyPair pair = MakeKeyPair();
    certificateDer_ = pair.certificateDer;
    ASSERT_EQ(certificate_.Import(reinterpret_cast<const std::uint8_t*>(certificateDer_.data()),
                                  certificateDer_.size()),
              0);
    ASSERT_TRUE(key_.ImportPem(pair.keyPem.data(), pair.keyPem.size()));
  }

  // Version 1 and version 2 of an installation: changed, added, removed and
  // untouched files in two folders.
  void WriteTrees() {
    const fs::path v1 = work_.Path() / "v1";
    const fs::path v2 = work_.Path() / "v2";
    TempFolder::Write(v1 / "readme.txt", "version 1\n");
    TempFolder::Write(v1 / "data" / "level.bin", RandomBytes(300 * 1024, 1));
    TempFolder::Write(v1 / "data" / "same.bin", RandomBytes(50 * 1024, 2));
    TempFolder::Write(v1 / "old.txt", "removed by the patch\n");
    TempFolder::Write(v2 / "readme.txt", "version 2\n");
    TempFolder::Write(v2 / "data" / "level.bin", RandomBytes(420 * 1024, 3));
    TempFolder::Write(v2 / "data" / "same.bin", RandomBytes(50 * 1024, 2));
    TempFolder::Write(v2 / "new" / "movie.bin", RandomBytes(900 * 1024, 4));
    fs::copy(v1, root_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // Serves the reply body under /patch/vercheck/game/100 with the reply's
  // fields as configured headers.
  bool ServeReply(const std::string& body, const std::string& boundary) {
    const fs::path www = work_.Path() / "www";
    TempFolder::Write(www / "patch" / "vercheck" / "game" / "100", body);
    port_ = DownloadTest::FreePort();
    const std::string conf =
        "server.document-root = \"" + www.string() + "\"\nserver.port = " + std::to_string(port_) +
        "\nserver.bind = \"127.0.0.1\"\nserver.modules = ( \"mod_setenv\", \"mod_staticfile\" )\n"
        "server.errorlog = \"" +
        (work_.Path() / "lighttpd.log").string() +
        "\"\nmimetype.assign = ( \"\" => \"multipart/mixed; boundary=\\\"" + boundary +
        "\\\"\" )\nsetenv.add-response-header = ( \"X-Latest-Version\" => \"101\", \"X-Protocol\" => "
        "\"yorb.torrent\", \"X-Patch-Module\" => \"ZuDudez\", \"X-Info-Url\" => "
        "\"http://127.0.0.1/info\", \"Content-Location\" => \"reply.body\" )\n";
    TempFolder::Write(work_.Path() / "lighttpd.conf", conf);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kLighttpd, "-D", "-f", (work_.Path() / "lighttpd.conf").string()},
        work_.Path() / "lighttpd.out");
    return WaitFor([&] { return PortAnswers(port_); }, 10s);
  }

  PythonTracker tracker_;
  HttpPump http_;
  TempFolder work_{"corvane_road_"};
  TempFolder seedRoot_{"corvane_road_seed_"};
  TempFolder download_{"corvane_road_download_"};
  TempFolder root_{"corvane_road_root_"};
  Yorb::Crypt::Cert certificate_;
  Yorb::Crypt::PrivateKey key_;
  std::string certificateDer_;
  std::uint16_t port_ = 0;
  std::unique_ptr<ChildProcess> server_;
};

TEST_F(PatchRoad, CheckDownloadAndInstallBringTheInstallationToTheNewVersion) {
  WriteTrees();
  const fs::path patchFile = seedRoot_.Path() / "p101.zdz";
  std::string error;
  ASSERT_TRUE(Tools::Patch::WriteTreePatch((work_.Path() / "v1").string(), (work_.Path() / "v2").string(),
                                           patchFile.string(), Tools::Patch::TreePatchOptions{}, nullptr,
                                           &error))
      << error;
  const std::string metainfo = Torrent::SwarmTest::WriteTorrent(patchFile, tracker_.AnnounceUrl(),
                                                                kPieceLength, work_.Path() / "p101.torrent");
  ASSERT_FALSE(metainfo.empty());

  Tools::Patch::VersionReplySpec spec;
  Tools::Patch::ReplyPartSpec part;
  part.location = "p101.torrent";
  part.content = metainfo;
  part.patchLength = static_cast<std::int64_t>(fs::file_size(patchFile));
  spec.parts.push_back(part);
  ASSERT_TRUE(ServeReply(Tools::Patch::WriteMultipartBody(spec, &key_), spec.boundary));

  // The writer's signature holds for an independent verifier too.
  const std::string signature = Tools::Patch::SignPart(key_, metainfo);
  TempFolder::Write(work_.Path() / "cert.der", certificateDer_);
  TempFolder::Write(work_.Path() / "part", metainfo);
  TempFolder::Write(work_.Path() / "signature", signature);
  TempFolder::Write(work_.Path() / "verify.py", kVerifyScript);
  const std::string verify = "python3 " + (work_.Path() / "verify.py").string() + " " +
                             (work_.Path() / "cert.der").string() + " " + (work_.Path() / "part").string() +
                             " ";
  const int verified = std::system((verify + (work_.Path() / "signature").string()).c_str());
  if (WIFEXITED(verified) && WEXITSTATUS(verified) != 2) {
    EXPECT_EQ(WEXITSTATUS(verified), 0) << "python3-cryptography refused the writer's signature";
    std::string tampered = signature;
    tampered[0] = tampered[0] == 'A' ? 'B' : 'A';
    TempFolder::Write(work_.Path() / "tampered", tampered);
    const int refused = std::system((verify + (work_.Path() / "tampered").string()).c_str());
    EXPECT_EQ(WEXITSTATUS(refused), 1);
  }

  // One of our clients seeds the patch.
  ClientHolder seeder(http_.Get(), 's', true);
  ASSERT_NE(seeder.Get(), nullptr);
  Torrent::TorrentTaskConfig seedConfig;
  seedConfig.torrentPath = Utf8String((work_.Path() / "p101.torrent").string());
  seedConfig.targetDirectory = Utf8String(seedRoot_.Path().string());
  Torrent::TorrentTask* seed = seeder.Get()->AddTask(seedConfig);
  ASSERT_NE(seed, nullptr);
  seed->Start();

  // 1. The version check.
  const Utf8String repository("game");
  const Utf8String directory(download_.Path().string());
  VersionCheckResult checked;
  {
    VersionCheck check(*http_.Get());
    ASSERT_TRUE(check.Start("127.0.0.1", std::to_string(port_).c_str(), repository, "100", directory,
                            &certificate_, true));
    ASSERT_TRUE(WaitFor([&] { return !check.IsBusy(); }, 20s));
    std::uint32_t code = 0;
    ASSERT_TRUE(check.GetResult(code, checked));
    ASSERT_EQ(code, VersionCheck::kResultPatches) << ::testing::PrintToString(StackCodes());
  }
  ASSERT_EQ(checked.patches.size(), 1u);
  EXPECT_EQ(checked.patches[0].version, "101");
  EXPECT_EQ(ReadFile(checked.patches[0].path.GetBuffer()), metainfo);

  // 2. The download.
  ClientHolder leecher(http_.Get(), 'l', true);
  ASSERT_NE(leecher.Get(), nullptr);
  std::vector<PatchInstallContext> installs;
  {
    PatchTorrentDownload download(*leecher.Get());
    ASSERT_TRUE(download.Start(repository, checked.patches, directory, true));
    const DownloadTest::Polled polled = DownloadTest::PollUntilDone(download, 90s);
    ASSERT_TRUE(polled.ended);
    EXPECT_TRUE(polled.monotone);
    bool success = false;
    ASSERT_TRUE(download.GetResult(success, installs));
    ASSERT_TRUE(success) << ::testing::PrintToString(StackCodes());
  }
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(ReadFile(installs[0].path.GetBuffer()), ReadFile(patchFile));

  // 3. The installation, its two percentages never falling.
  PatchInstall install;
  ASSERT_TRUE(install.Start(repository, installs, 0, Utf8String(root_.Path().string()), true));
  float lastCheck = 0.0f;
  float lastApply = 0.0f;
  bool monotone = true;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (install.IsBusy() && std::chrono::steady_clock::now() < deadline) {
    float check = lastCheck;
    float apply = lastApply;
    install.GetProgress(check, apply);
    monotone = monotone && check >= lastCheck && apply >= lastApply;
    lastCheck = check;
    lastApply = apply;
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(install.IsBusy());
  EXPECT_TRUE(monotone);
  bool installed = false;
  ASSERT_TRUE(install.GetResult(installed));
  ASSERT_TRUE(installed) << ::testing::PrintToString(StackCodes());
  EXPECT_EQ(TreeOf(root_.Path()), TreeOf(work_.Path() / "v2"));
}

}  // namespace Component::Patch::patch_road_test
