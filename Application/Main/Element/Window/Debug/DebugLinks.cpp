#include "Application/Main/Element/Window/Debug/DebugLinks.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "yorb/Misc/NativePath.h"

namespace Application::Main::Element::Window::Debug {

namespace {

constexpr std::int32_t kInitialLightEditTarget = 1;
constexpr std::size_t kBookmarkCacheBytes = 256;
constexpr int kMaxLineBytes = 8192;

struct LinkState {
  Yorb::Misc::Utf8String linkedFile;
  Yorb::Misc::Utf8String linkedName;
  std::int32_t lightEditTarget = kInitialLightEditTarget;
  char resourceId[kResourceIdBytes] = {};
  char bookmarkCache[kBookmarkCacheBytes] = {};
};

LinkState& State() {
  static LinkState state;
  return state;
}

struct BookmarkFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Yorb::Misc::Utf8String& LinkedSchedulerListFile() {
  return State().linkedFile;
}

Yorb::Misc::Utf8String& LinkedSchedulerListName() {
  return State().linkedName;
}

std::int32_t GetLightEditTarget() {
  return State().lightEditTarget;
}

void SetLightEditTarget(std::int32_t target) {
  State().lightEditTarget = target;
}

char (&StartScheduleResourceId())[kResourceIdBytes] {
  return State().resourceId;
}

const char* GetCameraBookmarkList(const DebugFolders& folders) {
  char* cache = State().bookmarkCache;
  if (cache[0] != '\0') {
    return cache;
  }
  const Yorb::Misc::Utf8String folder = DebugClientFolder(folders, "cam");
  std::string text(folder.GetBuffer(), folder.GetByteLength());
  const std::string native = Yorb::Misc::ToNativePath(text + "/bookmarklist.txt");
  std::unique_ptr<std::FILE, BookmarkFileCloser> file(std::fopen(native.c_str(), "r"));
  if (file != nullptr) {
    std::string line(kMaxLineBytes + 1, '\0');
    if (std::fgets(line.data(), kMaxLineBytes, file.get()) != nullptr) {
      text.assign(line.c_str());
    }
  }
  const std::size_t count = std::min(text.size(), kBookmarkCacheBytes - 1);
  std::memcpy(cache, text.data(), count);
  cache[count] = '\0';
  return cache;
}

void ResetCameraBookmarkList() {
  State().bookmarkCache[0] = '\0';
}

}  // namespace Application::Main::Element::Window::Debug
