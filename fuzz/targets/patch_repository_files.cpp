// The patch repository's files as the patch phase reads them: the first
// byte picks the version file, the list file or the external port file, the
// rest is the file's content. A version read succeeds only with at most 8191
// bytes and fails on empty input; list entries carry no line end; a port the
// text parser accepts formats back to a text that parses to the same port.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"
#include "yorb/Misc/ErrorStack.h"

namespace {

using Application::Main::Menu::Bootup::Patch::Repository::PatchRepositoryWork;
using Yorb::Misc::Utf8String;

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/fuzz-patchrepo-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return folder;
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 16)) return 0;
  const std::uint8_t kind = data[0] % 3;
  ++data;
  --size;
  Yorb::Misc::ErrorStack::Clear();
  if (kind == 0) {
    WriteInput(Folder() + "/boot.ver", data, size);
    PatchRepositoryWork repository(Utf8String(Folder().c_str()), Utf8String(Folder().c_str()),
                                   Utf8String("gorva/win32/latest/boot"), "downloaded_boot_patch.list",
                                   "boot.ver");
    const bool read = repository.ReadCurrentVersion();
    if (read &&
        (repository.GetCurrentVersion().IsEmpty() || repository.GetCurrentVersion().GetByteLength() > 8191))
      std::abort();
    if (!read && Yorb::Misc::ErrorStack::GetLast() !=
                     Application::Main::Menu::Bootup::Patch::Repository::kErrorVersionFileEmpty)
      std::abort();
  } else if (kind == 1) {
    const std::string path = Folder() + "/downloaded_boot_patch.list";
    WriteInput(path, data, size);
    std::vector<Utf8String> entries;
    if (!Application::Main::Menu::Bootup::Patch::Repository::ReadPatchList(Utf8String(path.c_str()), entries))
      std::abort();
    for (const Utf8String& entry : entries) {
      const std::string text(entry.GetBuffer(), entry.GetByteLength());
      if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) std::abort();
    }
  } else {
    std::uint16_t port = 0;
    if (Application::Main::Menu::Bootup::Patch::ParseExternalPortText(reinterpret_cast<const char*>(data),
                                                                      size, port)) {
      char text[8];
      const int length = std::snprintf(text, sizeof text, "%hu", port);
      std::uint16_t again = 1;
      if (!Application::Main::Menu::Bootup::Patch::ParseExternalPortText(
              text, static_cast<std::size_t>(length), again) ||
          again != port)
        std::abort();
    }
  }
  Yorb::Misc::ErrorStack::Clear();
  return 0;
}
