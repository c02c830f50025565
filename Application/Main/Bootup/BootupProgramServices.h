#pragma once

// The program's boot services: the lobby over the network module, the
// login program over the login hand-off, the sheets over the data-sheet
// module and the camera over the camera element.

#include <cstdint>
#include <memory>

#include "Application/Main/Bootup/BootupServices.h"
#include "Application/Main/Element/LoginMessageReceiver.h"
#include "yorb/Login/YorbIdAuthentication.h"

namespace Application::Network {
class NetworkModule;
}
namespace Component::Excel {
class ExcelModule;
}
namespace Application::Main::Element {
class TalmereElementContainer;
}

namespace Application::Main::Bootup {

class NetworkModuleLobby : public BootLobby {
 public:
  explicit NetworkModuleLobby(Network::NetworkModule& module) : module_(module) {}
  bool Connect(Callback& callback) override;
  bool IsConnected() const override;
  bool LobbyLogin(const Yorb::Misc::Utf8String& loginText, const Yorb::Misc::Utf8String& version,
                  Callback& callback) override;
  bool ServiceLogin(std::uint8_t number, std::uint32_t accountId, Callback& callback) override;
  // The network module's reservation carries the name only.
  bool ReserveName(const Yorb::Misc::Utf8String& name, std::uint16_t value, Callback& callback) override;
  bool MakeCharacter(std::uint8_t slot, std::uint32_t nameResult,
                     const Network::GameAttributeManager::Data::Player& player, Callback& callback) override;
  bool DeleteCharacter(std::uint8_t slot, std::uint32_t characterId, const Yorb::Misc::Utf8String& name,
                       Callback& callback) override;
  bool GameLogin(std::uint16_t number, std::uint32_t id, Callback& callback) override;

 private:
  Network::NetworkModule& module_;
};

// The login hand-off: the program is started beside the client and only the
// started process (or its announced replacement) is heard. The window's
// copy-data messages go to Deliver: the program's hand-off listens on the
// container, which the main module hands the window's messages to.
class HandOffLoginProgram : public LoginProgram, public Element::LoginMessageReceiver {
 public:
  explicit HandOffLoginProgram(const Yorb::Login::OwnerWindowRecord* owner);
  ~HandOffLoginProgram() override;
  HandOffLoginProgram(const HandOffLoginProgram&) = delete;
  HandOffLoginProgram& operator=(const HandOffLoginProgram&) = delete;
  // Becomes the container's login-message receiver until destroyed.
  void ListenOn(Element::TalmereElementContainer& container);
  bool HasResult() const override;
  Yorb::Misc::Utf8String GetResultText() const override;
  bool Start(BootupManager& owner, std::int32_t language, const Yorb::Misc::Utf8String* host) override;
  void Close() override;
  // One copy-data message from the process `sender`.
  void Deliver(std::uint32_t sender, const Yorb::Login::CopyDataRecord& record) override;
  Yorb::Login::YorbIdAuthentication& GetLogin() { return login_; }

 private:
  static void OnMessage(void* self, std::uint32_t messageId, const void* payload);
  static void OnFailure(void* self, std::int32_t code, std::int32_t reserved);

  Yorb::Login::YorbIdAuthentication login_;
  BootupManager* owner_ = nullptr;
  Element::TalmereElementContainer* listenedOn_ = nullptr;
};

class ExcelBootSheets : public BootSheets {
 public:
  explicit ExcelBootSheets(Component::Excel::ExcelModule* sheets) : sheets_(sheets) {}
  State Acquire(const char* name) override;
  // Cell i is column i + 1 (column 0 holds the key).
  bool ReadRow(const char* name, std::int32_t key, std::vector<Yorb::Misc::Utf8String>& cells) override;

 private:
  Component::Excel::ExcelModule* sheets_;
};

class CameraElementCamera : public BootCamera {
 public:
  explicit CameraElementCamera(Element::TalmereElementContainer& container) : container_(container) {}
  void Reset() override;
  void SelectPreset(std::int32_t preset) override;
  void Place(const CameraPoint& position, const CameraPoint& lookAt, float blendIn, float blendOut,
             bool immediate) override;
  void SetTarget(std::uint32_t elementId) override;
  void SetMode(std::int32_t mode) override;

 private:
  Element::TalmereElementContainer& container_;
};

}  // namespace Application::Main::Bootup
