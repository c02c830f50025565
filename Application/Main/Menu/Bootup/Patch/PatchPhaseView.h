#pragma once

// The patch window's controls as the patch screen drives them: texts (text
// references or plain texts), the progress bar, the groups shown while a
// download runs, the boot repository's red style and the window's place.
// The program's view finds the form's controls by name; tests record.

#include <string>

namespace Application::Main::Menu::Bootup::Patch {

class PatchPhaseView {
 public:
  enum class Text {
    kInformation,
    kCurrentDownload,
    kTimeLeft,
    kVersion,
    kUploadRate,
    kDownloadRate,
    kPercentage,
    kLocalConnections,
    kRemoteConnections,
  };

  virtual ~PatchPhaseView() = default;
  virtual void SetText(Text which, const std::string& text) = 0;
  virtual void SetProgress(float value) = 0;
  // Visible (true) or hidden: "Grid_DownloadStatus", "Grid_Rate", "Border_Line_1".
  virtual void ShowGroups(bool status, bool rate, bool line) = 0;
  // "WIN_basis_red_active", "PRB_parameter_hpLargeH", "BTN_basis_red".
  virtual void UseBootStyle() = 0;
  virtual void Place(int left, int top, int width, int height) = 0;
};

}  // namespace Application::Main::Menu::Bootup::Patch
