#include "yorb/Login/YorbIdAuthentication.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"
#include "yorb/Login/HandOffParser.h"

using Yorb::Login::CopyDataRecord;
using Yorb::Login::HandOffParser;
using Yorb::Login::OwnerWindowRecord;
using Yorb::Login::YorbIdAuthentication;
using Yorb::Misc::Utf8String;
namespace fs = std::filesystem;

namespace {

struct Received {
  std::vector<std::uint32_t> messages;
  std::vector<std::int32_t> failures;
};

void OnMessage(void* user, std::uint32_t id, const void*) {
  static_cast<Received*>(user)->messages.push_back(id);
}
void OnFailure(void* user, std::int32_t code, std::int32_t) {
  static_cast<Received*>(user)->failures.push_back(code);
}

struct Message {
  std::uint32_t id;
  std::vector<std::uint8_t> payload;
};

std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Path();
    YorbIdAuthentication::CloseLoginWindow();
    YorbIdAuthentication::SetLoginIdText("");
  }
  void TearDown() override { YorbIdAuthentication::CloseLoginWindow(); }

  void InstallProgram() {
    fs::copy_file(FAKE_LOGIN_PROGRAM, dir_ / YorbIdAuthentication::kProgramName,
                  fs::copy_options::overwrite_existing);
  }

  // Waits (bounded) for the fake program's answer file.
  std::string WaitForFile(const std::string& name) {
    const fs::path path = dir_ / name;
    for (int i = 0; i < 1000 && !fs::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::map<std::string, std::string> ReadArgs() {
    std::map<std::string, std::string> args;
    std::istringstream in(WaitForFile("args.txt"));
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t eq = line.find('=');
      args[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return args;
  }

  std::vector<Message> ReadMessages(std::uint32_t& sender) {
    const std::string data = WaitForFile("messages.bin");
    std::vector<Message> messages;
    if (data.size() < 4) return messages;
    sender = U32(data, 0);
    std::size_t at = 4;
    while (at + 8 <= data.size()) {
      Message m{U32(data, at), {}};
      const std::uint32_t size = U32(data, at + 4);
      m.payload.assign(data.begin() + at + 8, data.begin() + at + 8 + size);
      messages.push_back(m);
      at += 8 + size;
    }
    return messages;
  }

  TestSupport::TempFolder temp_{"launcher_test_"};
  fs::path dir_;
  OwnerWindowRecord owner_{nullptr, reinterpret_cast<void*>(0x1234abcd)};
};

TEST_F(LauncherTest, ProgramPathIsCutAtTheLastSeparator) {
  struct Case {
    const char* module;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\game\\Corvane.exe", "C:\\game\\gorvalogin_old.exe"},
      {"C:/game/bin/Corvane.exe", "C:/game/bin\\gorvalogin_old.exe"},
      {"/opt/corvane\\bin/Corvane", "/opt/corvane\\bin\\gorvalogin_old.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(YorbIdAuthentication::BuildProgramPath(Utf8String(c.module)).GetBuffer(), c.expected);
  }
}

TEST_F(LauncherTest, BlockCarriesServerOnlyWhenSet) {
  YorbIdAuthentication auth(&owner_, 40000, 0);
  EXPECT_EQ(auth.GetValueA(), 40000u);
  auth.SetModuleFileName(Utf8String("/x/Corvane"));
  for (const char* server : {"", "Server One"}) {
    SCOPED_TRACE(server);
    auth.SetServer(Utf8String(server));
    const std::vector<std::string> args = auth.BuildArguments();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "/x/gorvalogin_old.exe");
    HandOffParser parser;
    ASSERT_TRUE(parser.Parse(args[1]));
    EXPECT_EQ(parser.Get("SERVER"), server);
    EXPECT_EQ(parser.GetPairs().count("SERVER"), *server ? 1u : 0u);
    EXPECT_EQ(parser.Get("REGION"), "1");
    EXPECT_EQ(parser.Get("LANG"), "0");
    EXPECT_EQ(parser.Get("HWND").substr(0, 2), "0x");
  }
}

TEST_F(LauncherTest, LaunchesProgramAndTakesItsThreeMessages) {
  InstallProgram();
  const int stray = ::open(FAKE_LOGIN_PROGRAM, O_RDONLY);  // inheritable on purpose
  Received received;
  YorbIdAuthentication auth(&owner_, 40000, 0);
  auth.SetCallbacks(OnMessage, OnFailure, &received);
  auth.SetModuleFileName(Utf8String((dir_ / "Corvane.exe").string()));
  auth.SetLanguage(2);
  auth.SetServer(Utf8String("a b; rm -rf \"$HOME\""));
  ASSERT_TRUE(auth.Launch());
  ::close(stray);
  EXPECT_NE(YorbIdAuthentication::GetRunningProcessId(), 0u);

  std::map<std::string, std::string> args = ReadArgs();
  EXPECT_EQ(args["argc"], "2");
  EXPECT_EQ(args["LANG"], "2");
  EXPECT_EQ(args["REGION"], "1");
  EXPECT_EQ(args["SERVER"], "a b; rm -rf \"$HOME\"");
  EXPECT_EQ(args["fresh"], "1");
  EXPECT_EQ(args["inherited"], "0");

  std::uint32_t sender = 0;
  const std::vector<Message> messages = ReadMessages(sender);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(sender, YorbIdAuthentication::GetRunningProcessId());

  // From anyone else the same messages are ignored.
  for (const Message& m : messages) {
    CopyDataRecord record{m.id, static_cast<std::uint32_t>(m.payload.size()), m.payload.data()};
    auth.OnCopyData(static_cast<std::uint32_t>(::getpid()), &record);
  }
  EXPECT_TRUE(received.messages.empty());
  EXPECT_STREQ(YorbIdAuthentication::GetLoginIdText(), "");

  for (const Message& m : messages) {
    CopyDataRecord record{m.id, static_cast<std::uint32_t>(m.payload.size()), m.payload.data()};
    auth.OnCopyData(sender, &record);
  }
  auth.OnCopyData(sender, nullptr);
  EXPECT_EQ(received.messages, (std::vector<std::uint32_t>{0x59420002, 0x59420001, 0x59420000}));
  EXPECT_EQ(received.failures, (std::vector<std::int32_t>{1}));
  EXPECT_STREQ(YorbIdAuthentication::GetLoginIdText(),
               "000102030405060708090a0b0c0d0e0f101112131415161718191a1b");
  EXPECT_EQ(YorbIdAuthentication::GetLoginResult()[27], 0x1B);
  // The replacement announced by the program may report too.
  const std::uint8_t failed[1] = {};
  CopyDataRecord fromSuccessor{0x59420000, 0, failed};
  auth.OnCopyData(424242, &fromSuccessor);
  EXPECT_EQ(received.failures.size(), 2u);

  YorbIdAuthentication::CloseLoginWindow();
  EXPECT_EQ(YorbIdAuthentication::GetRunningProcessId(), 0u);
  YorbIdAuthentication::CloseLoginWindow();
  // Once closed, the program's messages are no longer taken.
  CopyDataRecord late{0x59420000, 0, failed};
  auth.OnCopyData(sender, &late);
  EXPECT_EQ(received.failures.size(), 2u);
}

TEST_F(LauncherTest, ShortOrMissingPayloadsAreIgnored) {
  InstallProgram();
  Received received;
  YorbIdAuthentication auth(&owner_, 40000, 0);
  auth.SetCallbacks(OnMessage, OnFailure, &received);
  auth.SetModuleFileName(Utf8String((dir_ / "Corvane.exe").string()));
  ASSERT_TRUE(auth.Launch());
  const std::uint32_t sender = YorbIdAuthentication::GetRunningProcessId();
  std::uint8_t bytes[28];
  for (int i = 0; i < 28; ++i) bytes[i] = 0xEE;
  CopyDataRecord shortLogin{0x59420001, 27, bytes};
  auth.OnCopyData(sender, &shortLogin);
  CopyDataRecord noPayload{0x59420001, 28, nullptr};
  auth.OnCopyData(sender, &noPayload);
  CopyDataRecord shortReplace{0x59420002, 8, bytes};
  auth.OnCopyData(sender, &shortReplace);
  EXPECT_TRUE(received.messages.empty());
  EXPECT_STREQ(YorbIdAuthentication::GetLoginIdText(), "");
  WaitForFile("messages.bin");
}

TEST_F(LauncherTest, MissingProgramReportsFailureCodeZero) {
  Received received;
  YorbIdAuthentication auth(&owner_, 40000, 0);
  auth.SetCallbacks(OnMessage, OnFailure, &received);
  auth.SetModuleFileName(Utf8String((dir_ / "Corvane.exe").string()));
  EXPECT_FALSE(auth.Launch());
  EXPECT_EQ(received.failures, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(YorbIdAuthentication::GetRunningProcessId(), 0u);
  YorbIdAuthentication::CloseLoginWindow();  // nothing running: nothing happens
}

TEST_F(LauncherTest, LoginIdTextIsCopiedWithBounds) {
  YorbIdAuthentication::SetLoginIdText("short");
  EXPECT_STREQ(YorbIdAuthentication::GetLoginIdText(), "short");
  const std::string longText(80, 'z');
  YorbIdAuthentication::SetLoginIdText(longText.c_str());
  EXPECT_EQ(std::string(YorbIdAuthentication::GetLoginIdText()), std::string(56, 'z'));
  YorbIdAuthentication::SetLoginIdText(nullptr);
  EXPECT_STREQ(YorbIdAuthentication::GetLoginIdText(), "");
}

}  // namespace
