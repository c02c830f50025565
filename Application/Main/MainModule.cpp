#include "Application/Main/MainModule.h"

#include "Application/Main/BenchmarkManagerElement.h"
#include "Application/Main/BenchmarkWorldSetup.h"
#include "Application/Main/ContainerNetworkHost.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/Debug/Host/DebugWindowElement.h"
#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Application/Main/Element/Window/StartupServices.h"
#include "Application/Main/Element/Window/ToolkitOverlays.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Main/Menu/Bootup/Patch/PatchScreens.h"
#include "Application/Main/Menu/Common/MenuPhases.h"
#include "Application/Main/Menu/Common/StartupMenuHost.h"
#include "Application/Main/ToviInterface/CustomControl/CustomControlExtension.h"
#include "Application/Main/ToviInterface/KeyConfigSheet.h"
#include "Application/Main/ToviInterface/LogControlExtension.h"
#include "Application/Main/ToviInterface/MessageLog.h"
#include "Application/Main/ToviInterface/PlateWindowHostBinding.h"
#include "Application/Main/ToviInterface/SoundModuleInterfaceSounds.h"
#include "Application/Main/ToviInterface/TalmereCandidateList.h"
#include "Application/Main/ToviInterface/TalmereKeyConfig.h"
#include "Application/Main/ToviInterface/TalmereKeyboardDevice.h"
#include "Application/Main/ToviInterface/TalmereMouseDevice.h"
#include "Application/Main/ToviInterface/TalmerePadDevice.h"
#include "Application/Main/ToviInterface/TalmereTextService.h"
#include "Application/Main/ToviInterface/TalmereToviInterface.h"
#include "Application/Main/ToviInterface/TextModuleStringService.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/TalmereStringTable.h"
#include "Application/Network/NetworkModule.h"
#include "Application/Scene/SceneModule.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Text/Localize/ExcelSheetSource.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "platform/Kernel/Time.h"
#include "yorb/Input/ApplicationWindowInfo.h"
#include "yorb/Input/KeyboardState.h"
#include "yorb/Input/MouseState.h"

namespace Application::Main {

MainModule::MainModule(Misc::SystemConfig& config, Component::Resource::ResourceModule* resources,
                       Component::Excel::ExcelModule* sheets, Scene::SceneModule* scene, IPadVibration* pad,
                       const Misc::WindowRecord& window)
    : config_(config),
      resources_(resources),
      sheets_(sheets),
      scene_(scene),
      pad_(pad),
      window_(window),
      queue_(kQueueCapacity, "main packet"),
      logFactory_(std::make_unique<ToviInterface::MessageLogFactory>(resources)),
      musicState_(std::make_shared<Misc::TalmereMusicState>()),
      container_(std::make_unique<Element::TalmereElementContainer>(scene, config, resources)),
      keySheets_(std::make_unique<ToviInterface::ExcelKeyConfigSheetSource>(sheets)),
      keyConfig_(std::make_unique<ToviInterface::TalmereKeyConfig>(keySheets_.get())) {
  container_->SetLogFactory(logFactory_.get());
  // The main thread has no sound driver of its own: its module stops and
  // pauses the music the scene world's module plays, through the shared
  // slots, and leaves held commands for that module.
  container_->SetSoundSystem(nullptr, musicState_);
  container_->SetExcelModule(sheets);
  ToviInterface::CustomControl::CustomControlContext controls;
  controls.container = container_.get();
  controls.host = this;
  customControls_ = std::make_unique<ToviInterface::CustomControl::CustomControlExtension>(controls);
  logControls_ = std::make_unique<ToviInterface::LogControlExtension>(*container_);
  Element::Window::RegisterWindowElementCreators(container_->GetFactory());
  Element::Window::Debug::Host::DebugWindowElement::Install(container_->GetFactory());
  // The toolkit's devices and the text service, in this order, all aimed at
  // the container's desktop; destroyed in reverse before the container.
  keyboardInput_ = std::make_unique<ToviInterface::TalmereKeyboardDevice>(container_.get());
  mouseInput_ = std::make_unique<ToviInterface::TalmereMouseDevice>(container_.get());
  padInput_ = std::make_unique<ToviInterface::TalmerePadDevice>(container_.get());
  inputWindow_ = std::make_unique<Yorb::Input::ApplicationWindowInfo>();
  inputWindow_->instance = static_cast<Platform::HINSTANCE>(window_.instance);
  inputWindow_->window = static_cast<Platform::HWND>(window_.window);
  textService_ = std::make_unique<ToviInterface::TalmereTextService>(
      container_.get(), inputWindow_.get(), container_->GetGameMode() != kTextlessGameMode);
  // The toolkit's host last: from here on the toolkit's visuals get drawing
  // contexts, paired with window elements of the container.
  interfaceSounds_ =
      std::make_unique<ToviInterface::SoundModuleInterfaceSounds>(container_->GetSoundModule());
  ToviInterface::TalmereToviInterface::Services host;
  host.container = container_.get();
  host.sounds = interfaceSounds_.get();
  host.textService = textService_.get();
  toolkitHost_ = std::make_unique<ToviInterface::TalmereToviInterface>(std::move(host));
  // Name plates and damage plates follow their characters through the host.
  plateWindows_ = std::make_unique<ToviInterface::PlateWindowHostBinding>(*toolkitHost_);
  container_->SetPlateWindows(plateWindows_.get(), &plateWindows_->GetDamagePlateWindows());
}

void MainModule::SetToolkitFonts(Component::Font::FontModuleInterface* fonts) {
  toolkitHost_->SetFontModule(fonts);
}

MainModule::~MainModule() {
  if (started_) Finalize();
  ReleaseNetworkModule();
  container_->SetClassInputBindings(nullptr);
  container_->SetKeyConfig(nullptr);
  container_->SetPlateWindows(nullptr, nullptr);
}

void MainModule::EnableBenchmarkPath() {
  if (benchmarkPath_) return;
  benchmarkPath_ = true;
  world_ = std::make_unique<BenchmarkWorldSetup>(*this, scene_, config_);
  world_->InstallWorld();
}

bool MainModule::Start() {
  if (scene_ != nullptr) scene_->SetMainModule(this);
  if (benchmarkPath_ && !started_) {
    // The managers give the desktop the key configuration's set 0; menus
    // and widget windows take set 1 as their forms load.
    container_->SetKeyConfig(keyConfig_.get());
    // The desktop covers the window's client area: its windows are laid out
    // and drawn in screen pixels.
    if (config_.screenWidth > 0 && config_.screenHeight > 0)
      container_->SetLogicalSize(static_cast<float>(config_.screenWidth),
                                 static_cast<float>(config_.screenHeight));
    // The fade window (the program starts behind it, opaque black, and the
    // first phase's fade-in reveals the first screen) and the loading
    // screen, both stepping once per main tick: the phase changes that wait
    // on a fade then take the same number of ticks on any machine.
    Element::Window::UseToolkitOverlaysOnMainTicks(*container_);
    container_->CreateManagers();
    // Made with the managers: the desktop exists and the list lives on it.
    candidateList_ = std::make_unique<ToviInterface::TalmereCandidateList>();
    container_->SetCandidateList(candidateList_.get());
    // The error dialogs poll the kind sheet from the first tick on; their
    // messages and the message dialogs' come through the text module.
    dialogTextSheets_ = std::make_unique<Component::Text::Localize::ExcelSheetSource>(sheets_);
    dialogTexts_ = std::make_unique<Component::Text::TextModule>(dialogTextSheets_.get());
    errorSheets_ = std::make_unique<Element::Window::ModuleErrorSheets>(sheets_, dialogTexts_.get());
    errorDialogs_ = std::make_unique<Element::Window::ErrorDialogManager>(
        container_.get(), errorSheets_.get(), static_cast<std::int32_t>(config_.GetLanguage()));
    container_->SetErrorReportSink(errorDialogs_.get());
    services_ = std::make_unique<Element::Window::StartupServices>(*container_, sheets_, dialogTexts_.get());
    // The toolkit's "@" text references resolve through the same texts.
    stringService_ = std::make_unique<ToviInterface::TextModuleStringService>(*dialogTexts_);
    stringTable_ = std::make_unique<Misc::TalmereStringTable>(
        stringService_.get(), static_cast<std::int32_t>(config_.GetLanguage()));
    toolkitHost_->SetStringTable(stringTable_.get());
    // The menus' phases (rating screen, logo, installer, demo, patching)
    // take the main element's stand-ins' place.
    menuHost_ = std::make_unique<Menu::Common::ProgramStartupMenuHost>(*container_);
    Menu::Common::MenuPhaseServices menuServices =
        Menu::Common::MakeProgramMenuPhaseServices(*menuHost_, BootLinks());
    menuServices.patchScreens = &Menu::Bootup::Patch::GetProgramPatchScreens();
    Menu::Common::InstallMenuPhases(*container_, std::move(menuServices));
    container_->CreateStartupElements(false);
    // Without a phase machine the screen must not stay black.
    if (container_->GetMainElement() == nullptr) container_->FadeIn(false);
  }
  started_ = true;
  return true;
}

void MainModule::Finalize() {
  // The toolkit's windows go below without handing their contexts back one
  // by one; their elements go here, before the container's.
  toolkitHost_->BeginShutdown();
  toolkitHost_->ReleaseAllContexts();
  services_.reset();
  toolkitHost_->SetStringTable(nullptr);
  stringTable_.reset();
  stringService_.reset();
  container_->SetErrorReportSink(nullptr);
  errorDialogs_.reset();
  errorSheets_.reset();
  dialogTexts_.reset();
  dialogTextSheets_.reset();
  container_->SetCandidateList(nullptr);
  candidateList_.reset();
  container_->Shutdown();
  container_->SetMainElementSetUp(nullptr);
  // The boot manager's lobby went with the container's elements.
  ReleaseNetworkModule();
  menuHost_.reset();
  if (scene_ != nullptr) scene_->SetMainModule(nullptr);
  started_ = false;
}

Network::NetworkModule* MainModule::AcquireNetworkModule() {
  if (network_ == nullptr) {
    networkHost_ = std::make_unique<ContainerNetworkHost>(*container_);
    network_ = std::make_unique<Network::NetworkModule>(networkHost_.get(), config_,
                                                        static_cast<std::int32_t>(config_.GetLanguage()));
    network_->AttachToContainer();
  }
  return network_.get();
}

Menu::Common::ProgramBootLinks MainModule::BootLinks() {
  Menu::Common::ProgramBootLinks links;
  links.network = [this] { return AcquireNetworkModule(); };
  links.loginOwner = &window_;
  return links;
}

void MainModule::ReleaseNetworkModule() {
  if (network_ == nullptr) return;
  network_->Finalize();
  container_->SetNetworkModule(nullptr);
  network_.reset();
  networkHost_.reset();
}

bool MainModule::DeliverLoginMessage(std::uint32_t sender, const Yorb::Login::CopyDataRecord& record) {
  Element::LoginMessageReceiver* receiver = container_->GetLoginMessageReceiver();
  if (receiver == nullptr) return false;
  receiver->Deliver(sender, record);
  return true;
}

void MainModule::SetInput(const Yorb::Input::PadState* /*pad*/, const Yorb::Input::MouseState* mouse,
                          const Yorb::Input::KeyboardState* keyboard) {
  // The benchmark element reacts to keys and clicks; the pad's state is
  // polled but the element has no use for it.
  BenchmarkMouseState mouseState;
  if (mouse != nullptr) mouseState.pressed = static_cast<std::uint32_t>(mouse->pressed);
  BenchmarkKeyboardState keyboardState;
  if (keyboard != nullptr) {
    keyboardState.keyPressed = keyboard->changed ? 1 : 0;
    keyboardState.keys = keyboard->keys;
    keyboardState.keyCount = static_cast<std::uint32_t>(Yorb::Input::kKeyCount);
  }
  container_->ForwardBenchmarkInput(mouseState, keyboardState);
}

void MainModule::VibrationMotors(std::uint8_t strength, std::uint8_t* first, std::uint8_t* second) {
  if (strength <= kFirstMotorLimit) {
    *first = strength;
    *second = 0;
    return;
  }
  *first = kFirstMotorFull;
  const std::uint32_t value = (static_cast<std::uint32_t>(strength) - kFirstMotorLimit) * 10 / 6;
  *second = static_cast<std::uint8_t>(value > 0xFF ? 0xFF : value);
}

bool MainModule::Update() {
  IMainPacketReceiver* receiver = receiver_ != nullptr ? receiver_ : container_.get();
  std::int32_t index = 0;
  while (MainPacket* packet = queue_.TryPop(index)) {
    if (packet->GetType() == MainPacket::kTypeVibration) {
      const auto pad = static_cast<std::int8_t>(packet->GetPayload()[0]);
      std::uint8_t first = 0;
      std::uint8_t second = 0;
      VibrationMotors(packet->GetPayload()[1], &first, &second);
      if (pad_ != nullptr) pad_->Vibrate(pad, first, second);
    } else {
      receiver->OnMainPacket(packet->GetType(), packet->GetId(), packet->GetPayload(), packet->GetSize());
    }
    ++delivered_;
    queue_.Release(index);
  }
  // The lobby's answers of this tick reach the boot manager before it runs.
  if (network_ != nullptr) network_->Update();
  const bool running = container_->Update();
  if (services_ != nullptr) services_->Update();
  // The toolkit's frame pass on this thread: the menus', dialogs' and
  // overlays' timers, then the forms the background loader has finished.
  // Without it a form that exists never reaches its menu and no timer ticks.
  if (started_) {
    Tovi::Threading::Timer::ProcessTimers(Platform::GetTickCount64());
    Tovi::Markup::XamlReaderAsync::UpdateLoader();
    // The frame and render pass of the toolkit's windows, and what they drew
    // sent to their window actors.
    toolkitHost_->Tick();
  }
  // The last step of the tick, as the container's own would be.
  keyConfig_->Update();
  return running;
}

void MainModule::RequestExit() {
  container_->RequestExit();
}

bool MainModule::IsFinished() {
  // Without the benchmark element there is nothing to wait for; with it the
  // end is asked for (once) and the answer is whether the run has finished.
  return container_->RequestBenchmarkEnd();
}

bool MainModule::RequestEnd() {
  return container_->RequestBenchmarkEnd();
}

bool MainModule::IsTextInputActive() const {
  return container_->IsTextInputActive();
}

}  // namespace Application::Main
