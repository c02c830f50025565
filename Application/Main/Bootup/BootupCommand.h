#pragma once

// One queued boot command: its id and a typed payload. The payloads carry
// their pointers (menus, screens, completion functions and arguments) at
// full width; copying a command copies its payload, and the large dialog
// request lives behind a deep-copying box so that the queue's entries stay
// small.

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Application/Main/Element/Window/MenuText.h"

namespace Application::Main::Element::Window {
class XamlMenuBase;
}

namespace Application::Main::Bootup {

class PhaseBase;

namespace Command {
inline constexpr std::int32_t kTitle = 1;
inline constexpr std::int32_t kLobbyStart = 2;
inline constexpr std::int32_t kBootMap = 3;
inline constexpr std::int32_t kEffectLoad = 4;
inline constexpr std::int32_t kEffectStart = 5;
inline constexpr std::int32_t kEffectStop = 6;
inline constexpr std::int32_t kBootupEvent8 = 7;
inline constexpr std::int32_t kCut = 8;
inline constexpr std::int32_t kNoAction9 = 9;
inline constexpr std::int32_t kSelectMember = 10;
inline constexpr std::int32_t kDeleteCharacter = 11;
inline constexpr std::int32_t kReserveName = 12;
inline constexpr std::int32_t kMakeCharacter = 13;
inline constexpr std::int32_t kDialog = 14;
inline constexpr std::int32_t kShowLoading = 15;
inline constexpr std::int32_t kHideLoading = 16;
inline constexpr std::int32_t kOpenMenu = 17;
inline constexpr std::int32_t kStartScreen = 18;
inline constexpr std::int32_t kCloseMenu = 19;
inline constexpr std::int32_t kCloseMenuAndWait = 20;
inline constexpr std::int32_t kLobbyLogin = 21;
inline constexpr std::int32_t kLoginProgram = 22;
inline constexpr std::int32_t kCheckAccounts = 23;
inline constexpr std::int32_t kSetScreen = 24;
inline constexpr std::int32_t kRequestPhase = 25;
inline constexpr std::int32_t kApplyAppearance = 26;
inline constexpr std::int32_t kCamera = 27;
inline constexpr std::int32_t kServiceLogin = 28;
inline constexpr std::int32_t kNothing = 29;
inline constexpr std::int32_t kGameLogin = 30;
inline constexpr std::int32_t kBuildLineup = 31;
inline constexpr std::int32_t kFadeLineup = 32;
inline constexpr std::int32_t kReleaseLineup = 33;
inline constexpr std::int32_t kReleaseAppearanceLineup = 34;
inline constexpr std::int32_t kReadParts = 35;
inline constexpr std::int32_t kReadTemplates = 36;
inline constexpr std::int32_t kReadLooks = 37;
inline constexpr std::int32_t kReadEquipment = 38;
inline constexpr std::int32_t kBackground = 39;
inline constexpr std::int32_t kRunAgainOn = 40;
inline constexpr std::int32_t kRunAgainOff = 41;
inline constexpr std::int32_t kNoAction42 = 42;
inline constexpr std::int32_t kEnterGame = 43;
}  // namespace Command

// Called with (argument, value): the result of a dialog (the button index)
// or of a character request (0).
using CompletionFunction = void (*)(void* argument, std::int32_t value);

struct ScreenRequest {
  PhaseBase* screen = nullptr;
  std::int32_t argument = 0;
};

struct MenuRequest {
  Element::Window::XamlMenuBase* menu = nullptr;
};

struct Completion {
  CompletionFunction function = nullptr;
  void* argument = nullptr;
};

struct CharacterRequest {
  static constexpr std::size_t kNameSize = 100;
  std::uint16_t slot = 0;
  std::uint32_t characterId = 0;
  std::array<char, kNameSize> name{};
  Completion completion;

  // Keeps at most 99 bytes of the name, cut on a character boundary, and
  // its NUL.
  void SetName(const char* text, std::size_t length);
};

// The dialog of command 14: kind 0 has one button, kind 1 two.
struct BootDialogRequest {
  static constexpr std::size_t kParameterCount = 10;
  static constexpr std::int32_t kOneButton = 0;
  static constexpr std::int32_t kTwoButtons = 1;
  static constexpr std::uint32_t kNoParameter = 0xFFFFFFFFu;

  BootDialogRequest() = default;
  BootDialogRequest(CompletionFunction function, void* argument, std::int32_t kind, std::int32_t text,
                    std::int32_t firstButtonText, std::int32_t secondButtonText, std::int32_t focus,
                    std::uint32_t enableMask);
  // Adds a number or a text (cut to at most 99 bytes on a character
  // boundary); false when all ten are used.
  bool AddNumber(std::int32_t value);
  bool AddText(const char* text);

  Completion result;
  std::int32_t kind = kOneButton;
  std::int32_t text = 0;
  std::array<std::int32_t, 2> buttonTexts{};
  std::int32_t focus = 0;
  std::uint32_t enableMask = 0;
  std::array<Element::Window::MenuTextParameter, kParameterCount> parameters{};
  std::uint32_t count = 0;
};

struct LobbySelection {
  std::uint16_t number = 0;
  std::uint32_t id = 0;
};

// Two numbers: (kind, argument), (index, kind), (operation, value), or a
// single number in `first`.
struct NumberPair {
  std::int32_t first = 0;
  std::int32_t second = 0;
};

struct FadeRequest {
  std::int32_t kind = 0;
  std::int32_t index = 0;
  bool fadeOut = false;
};

struct CutData {
  std::vector<std::uint8_t> bytes;
};

// A heap value that copies deeply.
template <class T>
class Boxed {
 public:
  // Implicit, so that a record converts to the payload that boxes it.
  Boxed(const T& value) : value_(std::make_unique<T>(value)) {}  // NOLINT(google-explicit-constructor)
  Boxed(const Boxed& other) : value_(std::make_unique<T>(*other.value_)) {}
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = std::make_unique<T>(*other.value_);
    return *this;
  }
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(Boxed&&) noexcept = default;
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }

 private:
  std::unique_ptr<T> value_;
};

// The two large records are boxed: an entry of the queue stays small.
using CommandPayload =
    std::variant<std::monostate, ScreenRequest, MenuRequest, Completion, Boxed<CharacterRequest>,
                 Boxed<BootDialogRequest>, LobbySelection, NumberPair, FadeRequest, CutData>;

// The payload of type T, or null when `payload` carries another.
template <class T>
const T* PayloadAs(const CommandPayload& payload) {
  if constexpr (std::is_same_v<T, CharacterRequest> || std::is_same_v<T, BootDialogRequest>) {
    const auto* boxed = std::get_if<Boxed<T>>(&payload);
    return boxed != nullptr ? &**boxed : nullptr;
  } else {
    return std::get_if<T>(&payload);
  }
}

struct BootupCommand {
  BootupCommand() = default;
  // Built in place in the queue: a payload is moved once, not copied.
  explicit BootupCommand(std::int32_t commandId) : id(commandId) {}
  BootupCommand(std::int32_t commandId, CommandPayload&& commandPayload)
      : id(commandId), payload(std::move(commandPayload)) {}
  BootupCommand(std::int32_t commandId, const CommandPayload& commandPayload)
      : id(commandId), payload(commandPayload) {}

  std::int32_t id = 0;
  CommandPayload payload;

  // The payload's size in bytes (0 without one).
  std::uint32_t Size() const;
  // The payload of type T, or null when the command carries another.
  template <class T>
  const T* Get() const {
    return PayloadAs<T>(payload);
  }
};
static_assert(sizeof(CommandPayload) <= 32);

}  // namespace Application::Main::Bootup
