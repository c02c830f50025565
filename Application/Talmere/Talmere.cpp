#include "Application/Talmere/Talmere.h"

#include <cstdlib>
#include <string>

#include "platform/Kernel/Environment.h"
#include "platform/Shell/Profile.h"
#include "yorb/File/DataPath.h"
#include "yorb/Misc/Clock.h"

namespace Application {

namespace {

std::uint64_t TickLimitFromEnvironment() {
  std::optional<std::string> text = Platform::GetEnvironmentString("CORVANE_EXIT_AFTER_TICKS");
  if (!text || text->empty()) return 0;
  return std::strtoull(text->c_str(), nullptr, 10);
}

}  // namespace

Talmere::Talmere() : tickLimit_(TickLimitFromEnvironment()) {}

Talmere::~Talmere() {
  Finalize();
}

void Talmere::MapLanguageSetting(std::int32_t setting, std::int32_t* language, std::int32_t* region) {
  switch (setting) {
    case 0:
      *region = 1;
      *language = 0;
      break;
    case 2:
      *region = 3;
      *language = 2;
      break;
    case 3:
      *region = 3;
      *language = 3;
      break;
    default:
      *region = 2;
      *language = 1;
      break;
  }
}

bool Talmere::Initialize(const Misc::WindowRecord& /*window*/, Misc::SystemConfig& config,
                         Yorb::Login::YorbIdAuthentication& /*login*/) {
  char path[1024] = {};
  if (Platform::GetModuleFileNameA(nullptr, path, sizeof path) == 0) return false;
  std::string settings(path);
  std::size_t slash = settings.rfind('\\');
  if (slash == std::string::npos) return false;
  settings.resize(slash);
  settings += "\\config.ini";

  // Language and region for the whole run come from the launcher's settings.
  std::int32_t setting = static_cast<std::int32_t>(
      Platform::GetPrivateProfileIntA(kSettingsSection, "LANGUAGE", 1, settings.c_str()));
  MapLanguageSetting(setting, &language_, &region_);
  config.SetRegion(region_, false);
  config.SetLanguage(static_cast<std::uint32_t>(language_));

  Yorb::File::SetDataRoot(config.GetInstallPath());
  Yorb::File::SetUserRoot(config.GetUserFolder());
  Yorb::File::SetPlainDataLayout(true);
  return true;
}

bool Talmere::Update() {
  Yorb::Misc::UpdateLocalTime();
  pacer_.StartTick();
  bool running = !endRequested_;
  ++ticks_;
  if (tickLimit_ != 0 && ticks_ >= tickLimit_) running = false;
  pacer_.Pace(kTickRate);
  return running;
}

void Talmere::Finalize() {}

void Talmere::WaitUntilFinished() {}

void Talmere::RequestEnd() {
  endRequested_ = true;
}

bool Talmere::IsTextInputActive() const {
  return false;
}

void Talmere::OnLanguageChanged(const int* /*language*/) {}

}  // namespace Application
