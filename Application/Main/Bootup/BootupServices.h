#pragma once

// What the boot manager uses outside the element container: the lobby
// requests, the external login program, the character-creation data sheets,
// the boot camera, the form loader, the clock and the screens it creates.
// The program's versions sit over the network module, the login hand-off,
// the data-sheet module and the camera element (BootupProgramServices.h);
// tests script each of them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Application/Network/GameAttributeRecords.h"
#include "Application/Network/LobbyRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window {
class XamlMenuBase;
}

namespace Application::Main::Bootup {

class BootupManager;
class PhaseBase;

// The lobby requests. Each answers false when the request could not be sent;
// the outcome of a sent one arrives through the callback.
class BootLobby {
 public:
  using Callback = Network::LobbyClient::LobbyRequestCallback;
  virtual ~BootLobby() = default;
  // Starts the lobby client; its connection is reported by onConnect.
  virtual bool Connect(Callback& callback) = 0;
  virtual bool IsConnected() const = 0;
  virtual bool LobbyLogin(const Yorb::Misc::Utf8String& loginText, const Yorb::Misc::Utf8String& version,
                          Callback& callback) = 0;
  virtual bool ServiceLogin(std::uint8_t number, std::uint32_t accountId, Callback& callback) = 0;
  virtual bool ReserveName(const Yorb::Misc::Utf8String& name, std::uint16_t value, Callback& callback) = 0;
  virtual bool MakeCharacter(std::uint8_t slot, std::uint32_t nameResult,
                             const Network::GameAttributeManager::Data::Player& player,
                             Callback& callback) = 0;
  virtual bool DeleteCharacter(std::uint8_t slot, std::uint32_t characterId,
                               const Yorb::Misc::Utf8String& name, Callback& callback) = 0;
  virtual bool GameLogin(std::uint16_t number, std::uint32_t id, Callback& callback) = 0;
};

// The external login program. Its messages reach the manager through
// BootupManager::OnLoginMessage and OnLoginFailure, and only from the
// process that was started (the hand-off channel checks the sender).
class LoginProgram {
 public:
  virtual ~LoginProgram() = default;
  virtual bool HasResult() const = 0;
  // The result as 56 lower-case hexadecimal digits.
  virtual Yorb::Misc::Utf8String GetResultText() const = 0;
  // `host` null leaves the program's host as it is.
  virtual bool Start(BootupManager& owner, std::int32_t language, const Yorb::Misc::Utf8String* host) = 0;
  virtual void Close() = 0;
};

// The character-creation sheets by name.
class BootSheets {
 public:
  enum class State { kLoading, kReady, kFailed };
  virtual ~BootSheets() = default;
  virtual State Acquire(const char* name) = 0;
  // The cells of the row with the key; false when the sheet has no such row.
  virtual bool ReadRow(const char* name, std::int32_t key, std::vector<Yorb::Misc::Utf8String>& cells) = 0;
};

struct CameraPoint {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const CameraPoint&) const = default;
};

// The boot camera: placing, the two preset views, following, reset.
class BootCamera {
 public:
  virtual ~BootCamera() = default;
  virtual void Reset() = 0;
  // Preset 0 (mode 2) and preset 1 (mode 3).
  virtual void SelectPreset(std::int32_t preset) = 0;
  virtual void Place(const CameraPoint& position, const CameraPoint& lookAt, float blendIn, float blendOut,
                     bool immediate) = 0;
  virtual void SetTarget(std::uint32_t elementId) = 0;
  virtual void SetMode(std::int32_t mode) = 0;
};

struct BootupServices {
  using FormLoader = std::function<bool(Element::Window::XamlMenuBase&, const char*)>;
  using ScreenMaker = std::function<std::unique_ptr<PhaseBase>(std::int32_t kind, BootupManager& owner)>;

  FormLoader loadForm;
  // Milliseconds of a monotonic clock.
  std::function<std::uint64_t()> tickCount;
  std::function<bool()> sceneReady;
  // Whether the loading screen is still moving in or out; the container's
  // loading screen shows and hides at once, so unset answers false.
  std::function<bool()> loadingAnimates;
  // Null or answering null: the screen of that kind can't be created.
  ScreenMaker makeScreen;
  BootLobby* lobby = nullptr;
  LoginProgram* login = nullptr;
  BootSheets* sheets = nullptr;
  BootCamera* camera = nullptr;
  // Plays the cue unless it already plays.
  std::function<void(std::uint32_t cue, float volume, std::int32_t fadeMs)> playMusic;
  // Fades the playing music to the volume.
  std::function<void(float volume, std::int32_t fadeMs)> fadeMusic;
  // Plays a sound by number (category = number / 10000, entry = the rest).
  std::function<void(std::uint32_t number)> playSound;
  // The voice samples' random seed; the clock when unset.
  std::optional<std::uint32_t> voiceSeed;
  // The login hosts of server domains 0 and 1, 2 and 3.
  std::array<Yorb::Misc::Utf8String, 3> loginHosts;
  // The template order's seed; the clock when unset.
  std::optional<std::uint32_t> templateSeed;
  // Where the manager's notes go (standard error when unset).
  std::function<void(const char*)> log;
  // The objects the pointers above refer to, kept as long as the services.
  std::vector<std::shared_ptr<void>> owned;
};

}  // namespace Application::Main::Bootup
