#include "Application/Main/Menu/Bootup/Patch/PatchScreens.h"

#include <chrono>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPeerDownload.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhase.h"
#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"
#include "Application/Misc/SystemConfig.h"
#include "yorb/File/FileSystem.h"

namespace Application::Main::Menu::Bootup::Patch {

namespace {

template <class Menu>
class HeldScreen final : public Common::PatchScreen {
 public:
  template <class... Args>
  explicit HeldScreen(Args&&... args) : menu(std::forward<Args>(args)...) {}
  Menu menu;
};

std::int64_t SteadySeconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Never 0: the averager reads 0 as "never".
  return std::chrono::duration_cast<std::chrono::seconds>(now).count() + 1;
}

class ProgramPatchScreens final : public Common::PatchScreenMaker {
 public:
  std::unique_ptr<Common::PatchScreen> MakeBackground(Element::TalmereElementContainer& container) override {
    return std::make_unique<HeldScreen<PatchPhaseBackground>>(&container);
  }
  std::unique_ptr<Common::PatchScreen> MakePatchMenu(Element::TalmereElementContainer& container,
                                                     Common::PhasePatchManager& /*owner*/) override {
    Misc::SystemConfig& config = container.GetSystemConfig();
    PatchPhaseSetup setup;
    setup.settings = ReadPatchSettings(config);
    setup.bootVersion = config.GetBootVersion();
    setup.screenWidth = config.screenWidth;
    setup.screenHeight = config.screenHeight;
    setup.patchNews = config.GetInt(PatchConfigKeys::kPatchNews, 0) == 1;
    setup.documentsFileSystem = Yorb::File::GetDocumentsFileSystem();
    setup.playMusic = [&container](std::uint32_t cue) { container.PlayMusic(cue, 1.0f, 2000); };
    setup.requestExit = [&container] { container.RequestExit(); };
    setup.nowSeconds = &SteadySeconds;
    setup.seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto services = std::make_unique<PatchProgramServices>(&config.GetCertificate(),
                                                           std::make_unique<TorrentPeerDownloadMaker>());
    auto screen = std::make_unique<HeldScreen<PatchPhase>>(&container, std::move(setup), std::move(services));
    // Without its form the window can show nothing and take no answer: the
    // program ends, as it did before a patcher was built, instead of waiting
    // on a screen that never comes.
    if (!screen->menu.LoadAndOpen()) container.RequestExit();
    return screen;
  }
};

}  // namespace

Common::PatchScreenMaker& GetProgramPatchScreens() {
  static ProgramPatchScreens maker;
  return maker;
}

}  // namespace Application::Main::Menu::Bootup::Patch
