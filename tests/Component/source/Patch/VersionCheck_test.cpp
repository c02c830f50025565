#include "Component/source/Patch/VersionCheck.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Patch/StageErrors.h"
#include "Component/source/Patch/VersionReply.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch::version_check_test {

namespace fs = std::filesystem;
using PatchTest::StackCodes;
using TestSupport::TempFolder;
using Tools::Patch::ReplyPartSpec;
using Tools::Patch::VersionReplySpec;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Codes = std::vector<ErrorStack::Code>;

constexpr auto kCheckLimit = std::chrono::seconds(20);

// Serves the reply file named after the request path ("/" becomes "_") as
// it is, for at most a minute or until a "stop" file appears. A reply with a
// ".stall" file beside it sends half, then waits three seconds.
constexpr const char kServerScript[] = R"PY(
import http.server, os, sys, time
root = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = os.path.join(root, self.path.strip('/').replace('/', '_'))
        if not os.path.isfile(path):
            self.wfile.write(b'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nX-Missing: 1\r\nConnection: close\r\n\r\n')
            return
        data = open(path, 'rb').read()
        if os.path.isfile(path + '.stall'):
            self.wfile.write(data[:len(data) // 2])
            self.wfile.flush()
            time.sleep(3)
        self.wfile.write(data)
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

struct KeyPair {
  std::vector<std::uint8_t> certificateDer;
  std::string keyPem;
};

KeyPair MakeKeyPair() {
  KeyPair pair;
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* x509 = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
  X509_gmtime_adj(X509_getm_notBefore(x509), 0);
  X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
  X509_set_pubkey(x509, key);
  X509_NAME* name = X509_get_subject_name(x509);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("patch"), -1,
                             -1, 0);
  X509_set_issuer_name(x509, name);
  X509_sign(x509, key, EVP_sha256());
  unsigned char* der = nullptr;
  const int derLength = i2d_X509(x509, &der);
  pair.certificateDer.assign(der, der + derLength);
  OPENSSL_free(der);
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* pem = nullptr;
  const long pemLength = BIO_get_mem_data(bio, &pem);
  pair.keyPem.assign(pem, static_cast<std::size_t>(pemLength));
  BIO_free(bio);
  X509_free(x509);
  EVP_PKEY_free(key);
  return pair;
}

class VersionCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Shared;
    const KeyPair pair = MakeKeyPair();
    ASSERT_EQ(shared_->certificate.Import(pair.certificateDer.data(), pair.certificateDer.size()), 0);
    ASSERT_TRUE(shared_->key.ImportPem(pair.keyPem.data(), pair.keyPem.size()));
    shared_->keyPem = pair.keyPem;
    TempFolder::Write(shared_->replies.Path() / "server.py", kServerScript);
    const std::string command = "python3 " + (shared_->replies.Path() / "server.py").string() + " " +
                                shared_->replies.Path().string();
    shared_->server = ::popen(command.c_str(), "r");
    unsigned port = 0;
    if (shared_->server != nullptr && std::fscanf(shared_->server, "%u", &port) == 1) shared_->port = port;
  }
  static void TearDownTestSuite() {
    TempFolder::Write(shared_->replies.Path() / "stop", "");
    if (shared_->server != nullptr) ::pclose(shared_->server);
    delete shared_;
    shared_ = nullptr;
  }

  void SetUp() override {
    if (shared_->port == 0) GTEST_SKIP() << "python3 could not serve on loopback";
    Yorb::Http::HttpClient::Settings settings;
    settings.connectTimeoutMs = 5000;
    settings.receiveTimeoutMs = 10000;
    ASSERT_TRUE(client_.Open(settings));
  }
  void TearDown() override { client_.Close(); }

  // A reply for a fresh repository name; answers the repository.
  std::string Serve(const std::string& reply, bool stall = false) {
    const std::string repository = "repo" + std::to_string(++counter_);
    const std::string file = "patch_vercheck_" + repository + "_100";
    TempFolder::Write(shared_->replies.Path() / file, reply);
    if (stall) TempFolder::Write(shared_->replies.Path() / (file + ".stall"), "");
    return repository;
  }

  static ReplyPartSpec Part(const std::string& location, const std::string& content, std::int64_t length) {
    ReplyPartSpec part;
    part.location = location;
    part.content = content;
    part.patchLength = length;
    return part;
  }

  static VersionReplySpec Signed(std::vector<ReplyPartSpec> parts) {
    VersionReplySpec spec;
    spec.headers = Tools::Patch::StandardReplyHeaders("105", spec.boundary, "reply.body");
    spec.parts = std::move(parts);
    return spec;
  }

  // Runs a check the way the owner does: start, service the client until
  // the check is no longer busy, take the result.
  std::uint32_t Run(const std::string& repository, const Yorb::Crypt::Cert* certificate,
                    std::function<void(VersionCheck&)> during = {}, std::uint64_t maxBody = 0) {
    VersionCheck check(client_);
    if (maxBody != 0) check.SetMaxBodySize(maxBody);
    EXPECT_TRUE(check.Start("127.0.0.1", std::to_string(shared_->port).c_str(), Utf8String(repository), "100",
                            Utf8String(download_.string()), certificate, true))
        << ErrorStack::GetLast();
    const auto deadline = std::chrono::steady_clock::now() + kCheckLimit;
    while (check.IsBusy() && std::chrono::steady_clock::now() < deadline) {
      client_.Update();
      if (during) during(check);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(check.IsBusy());
    std::uint32_t code = 0;
    EXPECT_TRUE(check.GetResult(code, result_));
    codes_ = StackCodes();
    client_.Update();
    return code;
  }

  std::set<std::string> Stored() const {
    std::set<std::string> names;
    if (!fs::exists(download_)) return names;
    for (const auto& entry : fs::directory_iterator(download_))
      names.insert(entry.path().filename().string());
    return names;
  }

  struct Shared {
    TempFolder replies{"corvane_replies_"};
    Yorb::Crypt::Cert certificate;
    Yorb::Crypt::PrivateKey key;
    std::string keyPem;
    FILE* server = nullptr;
    unsigned port = 0;
  };
  static Shared* shared_;
  static int counter_;

  Yorb::Http::HttpClient client_;
  TempFolder folder_{"corvane_vercheck_"};
  fs::path download_ = folder_.Path() / "download";
  VersionCheckResult result_;
  Codes codes_;
};

VersionCheckTest::Shared* VersionCheckTest::shared_ = nullptr;
int VersionCheckTest::counter_ = 0;

TEST_F(VersionCheckTest, ASignedReplyListsItsMetainfoPartsAndStoresEveryPartAsSent) {
  const std::string first = "d8:announce20:http://127.0.0.1/ae\r\n";  // ends in CR LF: part of the content
  const std::string second = "d4:infod6:lengthi9eee";
  ReplyPartSpec notes = Part("readme.txt", "not a patch", -1);
  notes.signPart = false;
  const std::string repository = Serve(Tools::Patch::WriteVersionReply(
      Signed({Part("P101.torrent", first, 3000), notes, Part("P102.TORRENT", second, 1000)}), &shared_->key));
  ASSERT_EQ(Run(repository, &shared_->certificate), VersionCheck::kResultPatches)
      << ::testing::PrintToString(codes_);
  ASSERT_EQ(result_.patches.size(), 2u);
  EXPECT_EQ(result_.patches[0].path, Utf8String((download_ / "P101.torrent").string()));
  EXPECT_EQ(result_.patches[0].length, 3000u);
  EXPECT_EQ(result_.patches[0].name, Utf8String("P101"));
  EXPECT_EQ(result_.patches[0].version, "101");
  EXPECT_EQ(result_.patches[1].name, Utf8String("P102"));
  EXPECT_EQ(result_.totalLength, 4000u);
  EXPECT_EQ(result_.protocol, 0);
  EXPECT_EQ(result_.patchType, 0);
  EXPECT_EQ(result_.latestVersion, Utf8String("105"));
  EXPECT_EQ(result_.infoUrl, Utf8String("http://127.0.0.1/info"));
  EXPECT_EQ(TempFolder::Read(download_ / "P101.torrent"), first);
  EXPECT_EQ(TempFolder::Read(download_ / "P102.TORRENT"), second);
  EXPECT_EQ(TempFolder::Read(download_ / "readme.txt"), "not a patch");
  EXPECT_EQ(Stored(), (std::set<std::string>{"P101.torrent", "P102.TORRENT", "readme.txt", "reply.body"}));
}

TEST_F(VersionCheckTest, ACurrentRepositoryAnswers204AndListsNothing) {
  VersionReplySpec spec;
  spec.status = 204;
  spec.reason = "No Content";
  spec.headers = Tools::Patch::StandardReplyHeaders("100", spec.boundary, "");
  ASSERT_EQ(Run(Serve(Tools::Patch::WriteVersionReply(spec, nullptr)), &shared_->certificate),
            VersionCheck::kResultCurrent)
      << ::testing::PrintToString(codes_);
  EXPECT_TRUE(result_.patches.empty());
  EXPECT_EQ(result_.latestVersion, Utf8String("100"));
}

TEST_F(VersionCheckTest, AQuotedBoundaryIsUnquoted) {
  VersionReplySpec spec = Signed({Part("P101.torrent", "meta", 10)});
  spec.headers = Tools::Patch::StandardReplyHeaders("105", spec.boundary, "");
  spec.headers.emplace_back("Content-Location", "reply.body");
  spec.headers.emplace_back("Content-Type", "multipart/mixed; boundary=\"" + spec.boundary + "\"");
  EXPECT_EQ(Run(Serve(Tools::Patch::WriteVersionReply(spec, &shared_->key)), &shared_->certificate),
            VersionCheck::kResultPatches)
      << ::testing::PrintToString(codes_);
}

// A reply that fails the check: the codes it leaves, and nothing it names is
// stored under its name.
struct FailureCase {
  const char* name;
  std::function<VersionReplySpec(const Yorb::Crypt::PrivateKey&)> reply;
  Codes expectedTop;  // the newest codes, oldest first
  bool withCertificate = true;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
  *out << failure.name;
}

VersionReplySpec BaseReply() {
  VersionReplySpec spec;
  spec.headers = Tools::Patch::StandardReplyHeaders("105", spec.boundary, "reply.body");
  ReplyPartSpec part;
  part.location = "P101.torrent";
  part.content = "metainfo";
  part.patchLength = 5;
  spec.parts.push_back(part);
  return spec;
}

VersionReplySpec WithoutHeader(const char* name) {
  VersionReplySpec spec = BaseReply();
  std::erase_if(spec.headers, [&](const auto& field) { return field.first == name; });
  return spec;
}

VersionReplySpec WithHeader(const char* name, const std::string& value) {
  VersionReplySpec spec = WithoutHeader(name);
  spec.headers.emplace_back(name, value);
  return spec;
}

const FailureCase kFailures[] = {
    {"NoInfoUrl",
     [](const auto&) { return WithoutHeader("X-Info-Url"); },
     {StageError::kBadHeader, StageError::kRequestFailed}},
    {"NotMultipart",
     [](const auto&) { return WithHeader("Content-Type", "text/plain; boundary=x"); },
     {StageError::kBadHeader, StageError::kRequestFailed}},
    {"NoBoundary",
     [](const auto&) { return WithHeader("Content-Type", "multipart/mixed"); },
     {StageError::kBadHeader, StageError::kRequestFailed}},
    {"BodyOutsideTheDirectory",
     [](const auto&) { return WithHeader("Content-Location", "../reply.body"); },
     {StageError::kBadHeader, StageError::kRequestFailed}},
    {"UnclosedBody",
     [](const auto&) {
       VersionReplySpec spec = BaseReply();
       spec.closeBody = false;
       return spec;
     },
     {StageError::kMalformedBody, StageError::kParseBodyFailed}},
    {"PartOutsideTheDirectory",
     [](const auto&) {
       VersionReplySpec spec = BaseReply();
       spec.parts[0].location = "../../evil.torrent";
       return spec;
     },
     {StageError::kBadHeader, StageError::kParseBodyFailed}},
    {"PartWithoutLength",
     [](const auto&) {
       VersionReplySpec spec = BaseReply();
       spec.parts[0].patchLength = -1;
       return spec;
     },
     {StageError::kBadHeader, StageError::kParseBodyFailed}},
    {"TamperedPart",
     [](const Yorb::Crypt::PrivateKey& key) {
       VersionReplySpec spec = BaseReply();
       spec.parts[0].signatureOverride = Tools::Patch::SignPart(key, "other metainfo");
       return spec;
     },
     {Yorb::Crypt::kCertSignatureMismatch, StageError::kSignatureFailed}},
    {"NoCertificate",
     [](const auto&) { return BaseReply(); },
     {Yorb::Crypt::kCertStepFailed, StageError::kSignatureFailed},
     false},
    {"Gone",
     [](const auto&) {
       VersionReplySpec spec = BaseReply();
       spec.status = 410;
       spec.reason = "Gone";
       return spec;
     },
     {StageError::kServerGone}},
    {"NotFound",
     [](const auto&) {
       VersionReplySpec spec = BaseReply();
       spec.status = 404;
       spec.reason = "Not Found";
       return spec;
     },
     {404, StageError::kUnexpectedStatus}},
};

class VersionCheckFailureTest : public VersionCheckTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VersionCheckFailureTest, FailsWithItsCodesAndNamesNoPart) {
  const FailureCase& failure = GetParam();
  const std::string repository =
      Serve(Tools::Patch::WriteVersionReply(failure.reply(shared_->key), &shared_->key));
  ASSERT_EQ(Run(repository, failure.withCertificate ? &shared_->certificate : nullptr),
            VersionCheck::kResultFailed);
  ASSERT_GE(codes_.size(), failure.expectedTop.size());
  EXPECT_EQ(Codes(codes_.end() - static_cast<std::ptrdiff_t>(failure.expectedTop.size()), codes_.end()),
            failure.expectedTop)
      << ::testing::PrintToString(codes_);
  EXPECT_TRUE(result_.patches.empty());
  for (const std::string& name : Stored()) EXPECT_EQ(name, "reply.body");
  EXPECT_FALSE(fs::exists(folder_.Path() / "evil.torrent"));
  EXPECT_FALSE(fs::exists(folder_.Path() / "reply.body"));
}

INSTANTIATE_TEST_SUITE_P(Replies, VersionCheckFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckTest, ABodyBeyondTheLimitIsRefused) {
  VersionReplySpec spec = BaseReply();
  spec.parts[0].content.assign(64 * 1024, 'm');
  const std::string repository = Serve(Tools::Patch::WriteVersionReply(spec, &shared_->key));
  ASSERT_EQ(Run(repository, &shared_->certificate, {}, 16 * 1024), VersionCheck::kResultFailed);
  EXPECT_EQ(codes_.back(), StageError::kRequestFailed) << ::testing::PrintToString(codes_);
  EXPECT_NE(std::find(codes_.begin(), codes_.end(), StageError::kWriteBodyFailed), codes_.end());
  EXPECT_LE(fs::file_size(download_ / "reply.body"), 16u * 1024u);
}

TEST_F(VersionCheckTest, CancellingMidBodyEndsWithTheCancelCode) {
  VersionReplySpec spec = BaseReply();
  spec.parts[0].content.assign(256 * 1024, 'c');
  const std::string repository = Serve(Tools::Patch::WriteVersionReply(spec, &shared_->key), true);
  const auto started = std::chrono::steady_clock::now();
  bool asked = false;
  ASSERT_EQ(Run(repository, &shared_->certificate,
                [&](VersionCheck& check) {
                  if (!asked && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(300))
                    asked = check.Cancel(true);
                }),
            VersionCheck::kResultFailed);
  EXPECT_TRUE(asked);
  EXPECT_EQ(codes_.back(), StageError::kCheckCanceled) << ::testing::PrintToString(codes_);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  for (const std::string& name : Stored()) EXPECT_EQ(name, "reply.body");
}

TEST_F(VersionCheckTest, ResultBeforeAnyCheckAndASecondStartWhileBusyAreRefused) {
  VersionCheck check(client_);
  std::uint32_t code = 9;
  EXPECT_FALSE(check.GetResult(code, result_));
  EXPECT_EQ(code, VersionCheck::kResultNone);
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kCheckNeverRan);
  const std::string repository = Serve(Tools::Patch::WriteVersionReply(BaseReply(), &shared_->key));
  const std::string port = std::to_string(shared_->port);
  ASSERT_TRUE(check.Start("127.0.0.1", port.c_str(), Utf8String(repository), "100",
                          Utf8String(download_.string()), &shared_->certificate, true));
  EXPECT_FALSE(check.Start("127.0.0.1", port.c_str(), Utf8String(repository), "100",
                           Utf8String(download_.string()), &shared_->certificate, true));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kCheckBusy);
  EXPECT_FALSE(check.GetResult(code, result_));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kCheckBusy);
  const auto deadline = std::chrono::steady_clock::now() + kCheckLimit;
  while (check.IsBusy() && std::chrono::steady_clock::now() < deadline) {
    client_.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(check.GetResult(code, result_));
  EXPECT_EQ(code, VersionCheck::kResultPatches) << ErrorStack::GetLast();
}

TEST_F(VersionCheckTest, SignaturesMatchTheOpensslCommand) {
  // PKCS#1 v1.5 is deterministic: the command's signature of the part's
  // SHA-1 digest must be byte for byte the writer's.
  const std::string content = "d8:announce4:teste";
  TempFolder::Write(folder_.Path() / "key.pem", shared_->keyPem);
  TempFolder::Write(folder_.Path() / "part", content);
  const std::string command =
      "cd " + folder_.Path().string() +
      " && openssl dgst -sha1 -binary part > digest && openssl dgst -md5 -sign key.pem "
      "digest | base64 -w0 > signature 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "the openssl command is not available";
  EXPECT_EQ(TempFolder::Read(folder_.Path() / "signature"), Tools::Patch::SignPart(shared_->key, content));
}

}  // namespace Component::Patch::version_check_test
