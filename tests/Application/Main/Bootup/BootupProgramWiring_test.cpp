// The boot services as the program makes them: the main module's links give
// the boot phases the network module's lobby client (made only when the boot
// services are), and the login program's messages reach the boot manager
// through the main module's container, only from the process the hand-off
// started.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/BootupProgramServices.h"
#include "Application/Main/ContainerNetworkHost.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/MainModule.h"
#include "Application/Main/Menu/Common/MenuPhases.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/NetworkModule.h"
#include "BootupTestSupport.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/LobbyDoubles.h"
#include "tests/Application/Network/ScriptedChannelServer.h"
#include "tests/support/TempFolder.h"

namespace Application::Main::Bootup::bootup_program_wiring_test {
namespace {

namespace fs = std::filesystem;
namespace Keys = Application::Misc::SystemConfigKeys;
namespace Harness = Application::Network::harness;
using Yorb::Login::YorbIdAuthentication;

// The system configuration caps the lobby port below the top of the
// ephemeral range: take a loopback server whose port it holds.
std::unique_ptr<Harness::ScriptedChannelServer> ServerOnAStorablePort() {
  constexpr std::uint16_t kHighestLobbyPort = 54995;
  for (int attempt = 0; attempt < 64; ++attempt) {
    auto server = std::make_unique<Harness::ScriptedChannelServer>();
    if (server->GetPort() != 0 && server->GetPort() <= kHighestLobbyPort) return server;
  }
  return nullptr;
}

// A main module as the shell makes it, its container with its managers up.
struct ProgramModule {
  explicit ProgramModule(Misc::SystemConfig& config)
      : window{nullptr, reinterpret_cast<void*>(0x4321)},
        module(config, nullptr, nullptr, nullptr, nullptr, window),
        host(module.GetContainer()) {
    module.GetContainer().CreateManagers();
  }
  ~ProgramModule() { module.GetContainer().Shutdown(); }
  Element::TalmereElementContainer& Container() { return module.GetContainer(); }

  Misc::WindowRecord window;
  MainModule module;
  Menu::Common::ProgramStartupMenuHost host;
};

TEST(BootupProgramWiring, BootServicesGetTheNetworkModulesLobbyClient) {
  Harness::ManualTime time;
  std::unique_ptr<Harness::ScriptedChannelServer> server = ServerOnAStorablePort();
  ASSERT_NE(server, nullptr);
  TestSupport::BootFixture f;
  f.config.SetString(Keys::kNetLobbyHost, Yorb::Misc::Utf8String("127.0.0.1"));
  f.config.SetInt(Keys::kNetLobbyPort, server->GetPort());
  ASSERT_EQ(f.config.GetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, 0), server->GetPort());
  f.config.SetInt(Keys::kNetFrontPort, 0);
  ProgramModule program(f.config);
  Element::TalmereElementContainer& container = program.Container();

  Menu::Common::MenuPhaseServices services =
      Menu::Common::MakeProgramMenuPhaseServices(program.host, program.module.BootLinks());
  // Nothing made the network module yet: a run that never reaches the boot
  // phases has none.
  EXPECT_EQ(program.module.GetNetworkModule(), nullptr);
  EXPECT_EQ(container.GetNetworkModule(), nullptr);

  std::optional<BootupServices> boot = services.bootup(container);
  Network::NetworkModule* network = program.module.GetNetworkModule();
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(container.GetNetworkModule(), network);
  auto* lobby = dynamic_cast<NetworkModuleLobby*>(boot->lobby);
  ASSERT_NE(lobby, nullptr);
  // A second boot (phase 4) shares the module.
  std::optional<BootupServices> second = services.bootup(container);
  EXPECT_EQ(program.module.GetNetworkModule(), network);

  // The lobby is the real client: its connect reaches the loopback server
  // and the module's update (the main module's tick) completes it.
  Harness::RecordingCallback callback;
  ASSERT_TRUE(boot->lobby->Connect(callback));
  ASSERT_NE(network->GetMenuLobbyClient(), nullptr);
  EXPECT_TRUE(Harness::RunUntil(
      [&] {
        time.AdvanceMs(20);
        network->Update();
        server->Pump();
      },
      [&] { return boot->lobby->IsConnected(); }, 5000));
  EXPECT_EQ(server->ClientCount(), 1);
  EXPECT_GE(callback.connects, 1);
  second.reset();
  boot.reset();
}

TEST(BootupProgramWiring, ContainerWithoutNetworkModuleGetsNoLobby) {
  TestSupport::BootFixture f;
  Menu::Common::ProgramStartupMenuHost host(*f.container);
  Menu::Common::MenuPhaseServices services = Menu::Common::MakeProgramMenuPhaseServices(host);
  std::optional<BootupServices> boot = services.bootup(*f.container);
  EXPECT_EQ(boot->lobby, nullptr);
  auto* handOff = dynamic_cast<HandOffLoginProgram*>(boot->login);
  ASSERT_NE(handOff, nullptr);
  EXPECT_EQ(f.container->GetLoginMessageReceiver(), handOff);
  boot.reset();
  // The hand-off went with its services: the container keeps no receiver.
  EXPECT_EQ(f.container->GetLoginMessageReceiver(), nullptr);
}

TEST(BootupProgramWiring, NetworkErrorsReachTheContainersErrorDialogs) {
  TestSupport::BootFixture f;
  ContainerNetworkHost host(*f.container);
  Misc::SystemConfig config;
  Network::NetworkModule network(&host, config, 1);
  ASSERT_TRUE(network.AttachToContainer());
  EXPECT_EQ(f.container->GetNetworkModule(), &network);
  host.ReportNetworkError(Network::kZoneClosedCode, {4, 7, 9});
  EXPECT_EQ(f.errors.Codes(), (std::vector<std::uint32_t>{Network::kZoneClosedCode}));
  host.SetNetworkModule(nullptr);
  EXPECT_EQ(f.container->GetNetworkModule(), nullptr);
}

struct Message {
  std::uint32_t id;
  std::vector<std::uint8_t> payload;
};

std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// The stand-in program writes its process id and the messages it would send.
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

TEST(BootupProgramWiring, WindowMessagesReachTheBootManagerOnlyFromTheStartedProgram) {
  ::TestSupport::TempFolder temp("bootup_wiring_");
  const fs::path dir = temp.Path();
  fs::copy_file(FAKE_LOGIN_PROGRAM, dir / YorbIdAuthentication::kProgramName,
                fs::copy_options::overwrite_existing);
  YorbIdAuthentication::CloseLoginWindow();
  YorbIdAuthentication::SetLoginIdText("");

  TestSupport::BootFixture f;
  ProgramModule program(f.config);
  Element::TalmereElementContainer& container = program.Container();
  // Before any boot phase the window's messages have no receiver here (the
  // window hands them to the application's login object instead).
  const Yorb::Login::CopyDataRecord empty{};
  EXPECT_FALSE(program.module.DeliverLoginMessage(1, empty));

  // The program's hand-off, with the fixture's screens and lobby around it.
  Menu::Common::MenuPhaseServices menu =
      Menu::Common::MakeProgramMenuPhaseServices(program.host, program.module.BootLinks());
  BootupServices made = menu.bootup(container);
  auto* handOff = dynamic_cast<HandOffLoginProgram*>(made.login);
  ASSERT_NE(handOff, nullptr);
  EXPECT_EQ(container.GetLoginMessageReceiver(), handOff);
  handOff->GetLogin().SetModuleFileName(Yorb::Misc::Utf8String((dir / "Corvane.exe").string().c_str()));
  BootupServices services = f.Services();
  services.login = made.login;
  services.owned = made.owned;
  made = BootupServices{};
  // Declared after the main module: it goes first, with the hand-off.
  auto manager = std::make_unique<BootupManager>(container, 0, std::move(services));
  BootupManager& m = *manager;
  auto frame = [&] {
    f.now += TestSupport::BootFixture::kTickMs;
    m.Update();
    container.Update();
  };
  m.ClearCommands();
  m.SetScreen(BootupManager::kTitle, 0);
  m.ClearCommands();
  m.PushCommand(Command::kLoginProgram);
  frame();
  ASSERT_NE(YorbIdAuthentication::GetRunningProcessId(), 0u);

  std::uint32_t sender = 0;
  const std::vector<Message> messages = ReadMessages(dir, sender);
  ASSERT_FALSE(messages.empty());
  auto deliver = [&](std::uint32_t from) {
    for (const Message& message : messages) {
      const Yorb::Login::CopyDataRecord record{message.id, static_cast<std::uint32_t>(message.payload.size()),
                                               message.payload.data()};
      EXPECT_TRUE(program.module.DeliverLoginMessage(from, record));
    }
  };
  // This process is not the started program: nothing is heard.
  deliver(static_cast<std::uint32_t>(::getpid()));
  EXPECT_FALSE(f.screens[BootupManager::kTitle]->buttonsEnabled);
  EXPECT_TRUE(f.lobby.requests.empty());
  // The started program: its start enables the title, its result starts the
  // lobby client.
  deliver(sender);
  EXPECT_TRUE(f.screens[BootupManager::kTitle]->buttonsEnabled);
  EXPECT_EQ(f.lobby.requests, (std::vector<std::string>{"connect"}));
  EXPECT_TRUE(handOff->HasResult());

  handOff->Close();
  manager.reset();
  // The manager's services (and their hand-off) are gone: nothing is left
  // listening on the container.
  EXPECT_EQ(container.GetLoginMessageReceiver(), nullptr);
  EXPECT_FALSE(program.module.DeliverLoginMessage(sender, empty));
  YorbIdAuthentication::SetLoginIdText("");
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_program_wiring_test
