#pragma once

// Doubles for the boot manager's services: a scripted lobby that records its
// requests and answers when the test tells it to, a login program without a
// process, sheets held in memory, a camera that records its moves, an error
// sink, and screens without a form; and a fixture that runs a boot manager in
// a container on a manual clock, loading written forms from memory.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Bootup/BootupForms.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::Bootup::TestSupport {

using Network::LobbyClient::CharacterRecord;
using Network::LobbyClient::LobbyRecord;
using Yorb::Misc::Utf8String;

inline LobbyRecord Account(std::uint32_t id, std::uint8_t number, const char* name) {
  LobbyRecord record;
  record.Store<std::uint32_t>(0, id);
  record.bytes[4] = number;
  std::memcpy(record.bytes.data() + 8, name, strnlen(name, 31));
  return record;
}

inline CharacterRecord Character(std::uint32_t id, std::uint8_t slot, const char* text) {
  CharacterRecord record;
  record.Store<std::uint32_t>(4, id);
  record.bytes[8] = slot;
  record.AppendText(text, std::strlen(text));
  return record;
}

class ScriptedLobby : public BootLobby {
 public:
  bool Connect(Callback& callback) override {
    requests.push_back("connect");
    last = &callback;
    connected = refuse ? connected : true;
    return !refuse;
  }
  bool IsConnected() const override { return connected; }
  bool LobbyLogin(const Utf8String& login, const Utf8String&, Callback& callback) override {
    requests.push_back(std::string("lobby login ") + login.GetBuffer());
    last = &callback;
    return !refuse;
  }
  bool ServiceLogin(std::uint8_t number, std::uint32_t id, Callback& callback) override {
    requests.push_back("service login " + std::to_string(number) + " " + std::to_string(id));
    last = &callback;
    return !refuse;
  }
  bool ReserveName(const Utf8String& name, std::uint16_t, Callback& callback) override {
    requests.push_back(std::string("reserve ") + name.GetBuffer());
    last = &callback;
    return !refuse;
  }
  bool MakeCharacter(std::uint8_t slot, std::uint32_t, const Network::GameAttributeManager::Data::Player&,
                     Callback& callback) override {
    requests.push_back("make " + std::to_string(slot));
    last = &callback;
    return !refuse;
  }
  bool DeleteCharacter(std::uint8_t slot, std::uint32_t id, const Utf8String&, Callback& callback) override {
    requests.push_back("delete " + std::to_string(slot) + " " + std::to_string(id));
    last = &callback;
    return !refuse;
  }
  bool GameLogin(std::uint16_t number, std::uint32_t id, Callback& callback) override {
    requests.push_back("game login " + std::to_string(number) + " " + std::to_string(id));
    last = &callback;
    return !refuse;
  }

  std::vector<std::string> requests;
  Callback* last = nullptr;
  bool connected = false;
  bool refuse = false;
};

class FakeLogin : public LoginProgram {
 public:
  bool HasResult() const override { return !result.empty(); }
  Utf8String GetResultText() const override { return Utf8String(result.c_str()); }
  bool Start(BootupManager&, std::int32_t language, const Utf8String* host) override {
    starts.push_back({language, host != nullptr ? host->GetBuffer() : "(unchanged)"});
    return true;
  }
  void Close() override { ++closes; }

  std::string result;
  std::vector<std::pair<std::int32_t, std::string>> starts;
  int closes = 0;
};

class MemorySheets : public BootSheets {
 public:
  State Acquire(const char* name) override {
    acquired.push_back(name);
    return loading ? State::kLoading : State::kReady;
  }
  bool ReadRow(const char* name, std::int32_t key, std::vector<Utf8String>& cells) override {
    const auto sheet = rows.find(name);
    if (sheet == rows.end()) return false;
    const auto row = sheet->second.find(key);
    if (row == sheet->second.end()) return false;
    cells.clear();
    for (const std::string& cell : row->second) cells.emplace_back(cell.c_str());
    return true;
  }
  // Rows for every key the boot sheets are read by, with numbered cells.
  void FillAll() {
    for (int row = 1; row <= 15; ++row) {
      rows["boot_charaParts"][row] = std::vector<std::string>(23, "1, 2/4");
      std::vector<std::string> temp(8, "0");
      for (int t = 0; t < 4; ++t) temp[static_cast<std::size_t>(t * 2)] = std::to_string(row * 100 + t);
      rows["boot_charaTemp"][row] = temp;
      for (int t = 0; t < 4; ++t) {
        std::vector<std::string> look(41);
        for (int c = 0; c < 41; ++c) look[static_cast<std::size_t>(c)] = std::to_string(c == 0 ? row : t + c);
        rows["boot_charaLook"][row * 100 + t] = look;
      }
    }
  }

  std::map<std::string, std::map<std::int32_t, std::vector<std::string>>> rows;
  std::vector<std::string> acquired;
  bool loading = false;
};

class RecordingCamera : public BootCamera {
 public:
  void Reset() override { calls.push_back("reset"); }
  void SelectPreset(std::int32_t preset) override { calls.push_back("preset " + std::to_string(preset)); }
  void Place(const CameraPoint& position, const CameraPoint&, float, float, bool immediate) override {
    calls.push_back("place " + std::to_string(position.x) + (immediate ? " now" : ""));
  }
  void SetTarget(std::uint32_t id) override { calls.push_back("target " + std::to_string(id)); }
  void SetMode(std::int32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
  std::vector<std::string> calls;
};

class RecordingErrors : public Element::ErrorReportSink {
 public:
  void Post(const Element::ErrorReport& report) override { reports.push_back(report); }
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (const auto& report : reports) codes.push_back(report.code);
    return codes;
  }
  std::vector<Element::ErrorReport> reports;
};

// A screen without a form of its own: ready at once unless told otherwise.
class TestScreen : public PhaseBase {
 public:
  TestScreen(BootupManager& owner, std::int32_t kind) : PhaseBase(owner), kind(kind) {}
  void Start(std::int32_t argument) override {
    ++starts;
    PhaseBase::Start(argument);
  }
  bool IsReady() const override { return ready; }
  void SetButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
  std::int32_t kind;
  bool ready = true;
  int starts = 0;
  bool buttonsEnabled = false;
};

inline std::string MinimalForm() {
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(Tools::UiMarkup::MakeWindow("Window_Boot"), &text, &error);
  return text;
}

class BootFixture {
 public:
  static constexpr std::uint64_t kTickMs = 100;
  static constexpr int kWaitLimit = 5000;

  BootFixture() {
    container = std::make_unique<Element::TalmereElementContainer>(&sender, config, nullptr);
    container->CreateManagers();
    container->SetErrorReportSink(&errors);
    form = MinimalForm();
  }
  ~BootFixture() {
    manager.reset();
    container->Shutdown();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }

  BootupServices Services() {
    BootupServices services;
    services.loadForm = [this](Element::Window::XamlMenuBase& menu, const char* path) {
      loadedPaths.push_back(path);
      if (!formsLoad) return false;
      return menu.LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size()));
    };
    services.tickCount = [this] { return now; };
    services.sceneReady = [] { return true; };
    services.makeScreen = [this](std::int32_t kind, BootupManager& owner) -> std::unique_ptr<PhaseBase> {
      if (!screensMade) return nullptr;
      auto screen = std::make_unique<TestScreen>(owner, kind);
      screens[kind] = screen.get();
      return screen;
    };
    services.lobby = &lobby;
    services.login = &login;
    services.sheets = &sheets;
    services.camera = &camera;
    services.templateSeed = 7;
    services.log = [this](const char* text) { notes.push_back(text); };
    return services;
  }

  BootupManager& Make(std::int32_t flag) {
    manager = std::make_unique<BootupManager>(*container, flag, Services());
    return *manager;
  }

  // One update after the clock moved on and the background loads ran.
  void Frame() {
    now += kTickMs;
    for (int i = 0; i < 20; ++i) {
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    manager->Update();
    container->Update();
  }
  template <class Done>
  int FramesUntil(Done done, int limit = kWaitLimit) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  std::vector<std::int32_t> QueueIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& command : manager->GetQueue()) ids.push_back(command.id);
    return ids;
  }
  // Runs updates until the queue is empty and no command is current.
  int Drain(int limit = 200) {
    return FramesUntil([&] { return manager->GetCurrentCommand() == 0 && manager->GetQueue().empty(); },
                       limit);
  }

  Element::TestSupport::RoutedEventsInstalled events;
  Tovi::Markup::Elements::ElementRegistration registration;
  Element::TestSupport::RecordingSender sender;
  Misc::SystemConfig config;
  std::unique_ptr<Element::TalmereElementContainer> container;
  RecordingErrors errors;
  ScriptedLobby lobby;
  FakeLogin login;
  MemorySheets sheets;
  RecordingCamera camera;
  std::map<std::int32_t, TestScreen*> screens;
  std::vector<std::string> loadedPaths;
  std::vector<std::string> notes;
  std::string form;
  bool formsLoad = true;
  bool screensMade = true;
  std::uint64_t now = 1000000;
  std::unique_ptr<BootupManager> manager;
};

}  // namespace Application::Main::Bootup::TestSupport
