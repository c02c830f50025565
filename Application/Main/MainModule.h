#pragma once

// The main thread's counterpart of the scene thread: it owns the
// scene-to-main packet queue and the element container and, once per tick,
// hands what the scene sent to the pad device (vibration) and to the
// container (element events), then runs the container's update. With the
// benchmark path switched on, the scene thread's world is set up for the
// benchmark run and the container's start-up runs the phases that make the
// benchmark element; without it the container stays empty.

#include <cstdint>
#include <memory>

#include "Application/Main/MainPacket.h"
#include "Application/Main/MainPacketReceiver.h"
#include "Application/Main/Menu/Common/ProgramBootLinks.h"
#include "Application/Misc/WindowRecord.h"
#include "yorb/Login/YorbIdAuthentication.h"
#include "yorb/Thread/Queue.h"

namespace Component::Resource {
class ResourceModule;
}
namespace Component::Font {
class FontModuleInterface;
}  // namespace Component::Font
namespace Component::Excel {
class ExcelModule;
}
namespace Application::Misc {
class StringTableTextService;
class SystemConfig;
class TalmereMusicState;
class TalmereStringTable;
}  // namespace Application::Misc
namespace Yorb::Input {
struct ApplicationWindowInfo;
struct KeyboardState;
struct MouseState;
struct PadState;
}  // namespace Yorb::Input
namespace Application::Scene {
class SceneModule;
}
namespace Component::Text {
class TextModule;
namespace Localize {
class ExcelSheetSource;
}
}  // namespace Component::Text
namespace Application::Network {
class NetworkModule;
}

namespace Application::Main {

class BenchmarkWorldSetup;
class ContainerNetworkHost;
namespace Element {
class TalmereElementContainer;
namespace Window {
class ErrorDialogManager;
class StartupServices;
class ErrorSheets;
}  // namespace Window
}  // namespace Element
namespace Menu::Common {
class ProgramStartupMenuHost;
}
namespace ToviInterface {
namespace CustomControl {
class CustomControlExtension;
}  // namespace CustomControl
class ExcelKeyConfigSheetSource;
class LogControlExtension;
class MessageLogFactory;
class TalmereKeyConfig;
class TalmereCandidateList;
class TalmereKeyboardDevice;
class TalmereMouseDevice;
class TalmerePadDevice;
class TalmereTextService;
class InterfaceSoundPlayer;
class PlateWindowHostBinding;
class TalmereToviInterface;
}  // namespace ToviInterface

// Where vibration requests go (the pad device).
class IPadVibration {
 public:
  virtual ~IPadVibration() = default;
  virtual void Vibrate(std::int8_t pad, std::uint8_t first, std::uint8_t second) = 0;
};

class MainModule {
 public:
  using Queue = Yorb::Thread::Queue<MainPacket>;
  static constexpr std::int32_t kQueueCapacity = 3000;
  static constexpr std::uint32_t kBenchmarkElementId = 0xC000000A;
  // The game mode whose text service answers false to GetFlag.
  static constexpr std::int32_t kTextlessGameMode = 6;
  // Strengths above this drive the first motor at full and the second by
  // (strength - 4) * 10 / 6.
  static constexpr std::uint8_t kFirstMotorLimit = 4;
  static constexpr std::uint8_t kFirstMotorFull = 5;

  MainModule(Misc::SystemConfig& config, Component::Resource::ResourceModule* resources,
             Component::Excel::ExcelModule* sheets, Scene::SceneModule* scene, IPadVibration* pad,
             const Misc::WindowRecord& window);
  virtual ~MainModule();
  MainModule(const MainModule&) = delete;
  MainModule& operator=(const MainModule&) = delete;

  // The benchmark path: the scene world of the benchmark run, and the
  // container's start-up at Start. Called before the scene thread starts.
  void EnableBenchmarkPath();
  bool IsBenchmarkPathEnabled() const { return benchmarkPath_; }
  Element::TalmereElementContainer& GetContainer() { return *container_; }
  // The start-up overlays' services (the text-command parser among them);
  // null before the start and after the finalisation.
  Element::Window::StartupServices* GetStartupServices() const { return services_.get(); }
  // The key configuration: read from the data sheet "key_config" on the
  // first tick that finds it; its slot 0 is the desktop's shared bindings
  // from Start on.
  ToviInterface::TalmereKeyConfig& GetKeyConfig() { return *keyConfig_; }
  // The toolkit's input devices over the base library's states, with the
  // container's desktop as their target. The benchmark's tick feeds them
  // nothing: they keep their empty states.
  ToviInterface::TalmereKeyboardDevice& GetKeyboardInput() { return *keyboardInput_; }
  ToviInterface::TalmereMouseDevice& GetMouseInput() { return *mouseInput_; }
  ToviInterface::TalmerePadDevice& GetPadInput() { return *padInput_; }
  // The input method's text service (the current one while it lives): the
  // main window procedure hands it every message first.
  ToviInterface::TalmereTextService& GetTextService() { return *textService_; }
  // The candidate list (null before Start).
  ToviInterface::TalmereCandidateList* GetCandidateList() { return candidateList_.get(); }
  // The error dialogs, the container's report sink (null before Start).
  Element::Window::ErrorDialogManager* GetErrorDialogs() { return errorDialogs_.get(); }
  // The toolkit's host: it makes the windows' drawing contexts and sends
  // what they record to the window actors once a tick, from Start on.
  ToviInterface::TalmereToviInterface& GetToolkitHost() { return *toolkitHost_; }
  // The main thread's font module, which the toolkit's fonts are made over
  // from now on (none: fallback metrics).
  void SetToolkitFonts(Component::Font::FontModuleInterface* fonts);

  bool Start();
  void Finalize();
  // The devices' states of this tick (any may be null: nothing pressed);
  // they go to the benchmark element only.
  void SetInput(const Yorb::Input::PadState* pad, const Yorb::Input::MouseState* mouse,
                const Yorb::Input::KeyboardState* keyboard);
  // Delivers the scene's packets and runs the elements; false once an exit
  // was asked for.
  bool Update();
  bool IsFinished();
  bool RequestEnd();
  // Whether a text box of the container takes the keyboard's characters.
  bool IsTextInputActive() const;

  // The program's network module: made on the first call (the boot phases'
  // lobby) and attached to the container; updated every tick from then on.
  // A run that never asks for it has none.
  Network::NetworkModule* AcquireNetworkModule();
  Network::NetworkModule* GetNetworkModule() const { return network_.get(); }
  // What the boot phases' services take from this module (its network
  // module on demand, the main window for the login program).
  Menu::Common::ProgramBootLinks BootLinks();
  // Hands one of the main window's copy-data messages to the container's
  // login-message receiver; false when there is none.
  bool DeliverLoginMessage(std::uint32_t sender, const Yorb::Login::CopyDataRecord& record);

  // The two motor values of a vibration strength. Values past the 8-bit
  // range are held at 255 rather than wrapped to a weak one.
  static void VibrationMotors(std::uint8_t strength, std::uint8_t* first, std::uint8_t* second);

  Queue& GetQueue() { return queue_; }
  // The music state the container's sound module shares with the scene
  // world's.
  const std::shared_ptr<Misc::TalmereMusicState>& GetMusicState() const { return musicState_; }
  // Where element events go: the container unless another receiver is set.
  void SetPacketReceiver(IMainPacketReceiver* receiver) { receiver_ = receiver; }
  // Where vibration requests go from now on (null: nowhere).
  void SetPadVibration(IPadVibration* pad) { pad_ = pad; }
  void RequestExit();
  std::uint64_t GetDeliveredCount() const { return delivered_; }

 private:
  // Disconnects and drops the network module (if any); the container keeps
  // no pointer to it.
  void ReleaseNetworkModule();

  Misc::SystemConfig& config_;
  Component::Resource::ResourceModule* resources_;
  Component::Excel::ExcelModule* sheets_;
  Scene::SceneModule* scene_;
  IPadVibration* pad_;
  // Also the main window the login program answers to.
  Misc::WindowRecord window_;
  Queue queue_;
  // Makes the container's message log; declared before the container,
  // which holds it, so that it outlives it.
  std::unique_ptr<ToviInterface::MessageLogFactory> logFactory_;
  std::shared_ptr<Misc::TalmereMusicState> musicState_;
  std::unique_ptr<Element::TalmereElementContainer> container_;
  // The network module and its host over the container: the boot manager's
  // lobby refers to the module, so it is dropped after the container's
  // shutdown (Finalize) and before the container itself.
  std::unique_ptr<ContainerNetworkHost> networkHost_;
  std::unique_ptr<Network::NetworkModule> network_;
  // After the container, whose desktop they serve and whose toolkit context
  // their markup is read in; the destructor detaches slot 0 first.
  std::unique_ptr<ToviInterface::ExcelKeyConfigSheetSource> keySheets_;
  std::unique_ptr<ToviInterface::TalmereKeyConfig> keyConfig_;
  // The application's controls in every form read from now on ("TextBox",
  // "CustomControl", "TalmereSsdDataReader", "LogControl"); they are given no network
  // status (the network module exists only once the boot phases made it),
  // so the date and clock labels show their placeholders.
  std::unique_ptr<ToviInterface::CustomControl::CustomControlExtension> customControls_;
  std::unique_ptr<ToviInterface::LogControlExtension> logControls_;
  // The window the text service attaches the input method to.
  std::unique_ptr<Yorb::Input::ApplicationWindowInfo> inputWindow_;
  std::unique_ptr<ToviInterface::TalmereKeyboardDevice> keyboardInput_;
  std::unique_ptr<ToviInterface::TalmereMouseDevice> mouseInput_;
  std::unique_ptr<ToviInterface::TalmerePadDevice> padInput_;
  std::unique_ptr<ToviInterface::TalmereTextService> textService_;
  // The input method's candidate list, the container's from Start until
  // Finalize.
  std::unique_ptr<ToviInterface::TalmereCandidateList> candidateList_;
  // The dialogs' messages: a text module over this module's data sheets
  // (the script client's texts are not made on this path), from Start
  // until Finalize.
  std::unique_ptr<Component::Text::Localize::ExcelSheetSource> dialogTextSheets_;
  std::unique_ptr<Component::Text::TextModule> dialogTexts_;
  // The error dialogs over the data sheets, the container's report sink
  // from Start until Finalize.
  std::unique_ptr<Element::Window::ErrorSheets> errorSheets_;
  std::unique_ptr<Element::Window::ErrorDialogManager> errorDialogs_;
  // The message dialogs, slash commands and support module, from Start
  // until Finalize.
  std::unique_ptr<Element::Window::StartupServices> services_;
  IMainPacketReceiver* receiver_ = nullptr;
  bool started_ = false;
  bool benchmarkPath_ = false;
  std::uint64_t delivered_ = 0;
  std::unique_ptr<BenchmarkWorldSetup> world_;
  std::unique_ptr<Menu::Common::ProgramStartupMenuHost> menuHost_;
  // The host's interface sounds through the container's sound module.
  std::unique_ptr<ToviInterface::InterfaceSoundPlayer> interfaceSounds_;
  // The host's text references, over the dialogs' text module, from Start
  // until Finalize.
  std::unique_ptr<Misc::StringTableTextService> stringService_;
  std::unique_ptr<Misc::TalmereStringTable> stringTable_;
  // Made last and gone first: its contexts' window elements live in the
  // container.
  std::unique_ptr<ToviInterface::TalmereToviInterface> toolkitHost_;
  // The characters' plates bound through the host; the container holds it
  // until the destructor takes it back.
  std::unique_ptr<ToviInterface::PlateWindowHostBinding> plateWindows_;
};

}  // namespace Application::Main
