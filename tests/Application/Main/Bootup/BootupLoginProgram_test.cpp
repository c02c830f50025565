// The login program as the boot manager starts it: a stand-in program
// started beside the client answers through the hand-off channel; its
// messages reach the manager only from the process that was started.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/BootupProgramServices.h"
#include "BootupTestSupport.h"
#include "tests/support/TempFolder.h"

namespace Application::Main::Bootup::bootup_login_program_test {
namespace {

namespace fs = std::filesystem;
using Yorb::Login::YorbIdAuthentication;

struct Message {
  std::uint32_t id;
  std::vector<std::uint8_t> payload;
};

std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// The stand-in writes its process id and the messages it would send.
std::vector<Message> ReadMessages(const fs::path& dir, std::uint32_t& sender) {
  const fs::path path = dir / "messages.bin";
  for (int i = 0; i < 1000 && !fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Message> messages;
  if (data.size() < 4) return messages;
  sender = Le32(data, 0);
  for (std::size_t at = 4; at + 8 <= data.size();) {
    const std::uint32_t size = Le32(data, at + 4);
    if (at + 8 + size > data.size()) break;
    messages.push_back({Le32(data, at), std::vector<std::uint8_t>(
                                            data.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                            data.begin() + static_cast<std::ptrdiff_t>(at + 8 + size))});
    at += 8 + size;
  }
  return messages;
}

TEST(BootupLoginProgram, OnlyTheStartedProgramIsHeard) {
  ::TestSupport::TempFolder temp("bootup_login_");
  const fs::path dir = temp.Path();
  fs::copy_file(FAKE_LOGIN_PROGRAM, dir / YorbIdAuthentication::kProgramName,
                fs::copy_options::overwrite_existing);
  YorbIdAuthentication::CloseLoginWindow();
  YorbIdAuthentication::SetLoginIdText("");
  const Yorb::Login::OwnerWindowRecord owner{nullptr, reinterpret_cast<void*>(0x1234)};
  HandOffLoginProgram program(&owner);
  program.GetLogin().SetModuleFileName(Yorb::Misc::Utf8String((dir / "Corvane.exe").string().c_str()));

  TestSupport::BootFixture f;
  BootupServices services = f.Services();
  services.login = &program;
  f.manager = std::make_unique<BootupManager>(*f.container, 0, std::move(services));
  BootupManager& m = *f.manager;
  m.ClearCommands();
  m.SetScreen(BootupManager::kTitle, 0);
  m.ClearCommands();
  m.PushCommand(Command::kLoginProgram);
  f.Frame();
  ASSERT_NE(YorbIdAuthentication::GetRunningProcessId(), 0u);

  std::uint32_t sender = 0;
  const std::vector<Message> messages = ReadMessages(dir, sender);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(sender, YorbIdAuthentication::GetRunningProcessId());
  auto deliver = [&](std::uint32_t from) {
    for (const Message& message : messages)
      program.Deliver(
          from, {message.id, static_cast<std::uint32_t>(message.payload.size()), message.payload.data()});
  };
  // A forged sender: nothing is taken.
  deliver(static_cast<std::uint32_t>(::getpid()));
  EXPECT_TRUE(f.lobby.requests.empty());
  EXPECT_FALSE(f.screens[BootupManager::kTitle]->buttonsEnabled);
  EXPECT_FALSE(program.HasResult());
  // The started program: its start enables the title, its result starts the lobby client.
  deliver(sender);
  EXPECT_TRUE(f.screens[BootupManager::kTitle]->buttonsEnabled);
  EXPECT_EQ(f.lobby.requests, (std::vector<std::string>{"connect"}));
  EXPECT_TRUE(program.HasResult());
  EXPECT_EQ(program.GetResultText().GetByteLength(), 56);
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{Command::kShowLoading}));
  program.Close();
  EXPECT_EQ(YorbIdAuthentication::GetRunningProcessId(), 0u);
  YorbIdAuthentication::SetLoginIdText("");
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_login_program_test
