#pragma once

// A resource module over a file thread that the test serves itself, with a
// temporary data root.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "yorb/File/DataPath.h"

namespace SoundTest {

class DataRoot {
 public:
  DataRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_sound_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    path_ = made != nullptr ? made : "";
    previous_ = Yorb::File::GetDataRoot();
    Yorb::File::SetDataRoot(Yorb::Misc::Utf8String(path_.c_str()));
  }
  ~DataRoot() {
    Yorb::File::SetDataRoot(previous_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

  // The file a data file id is read from.
  std::string IdPath(std::uint32_t id) const {
    char name[40];
    std::snprintf(name, sizeof(name), "/data/%02X/%02X/%02X/%02X.DAT", id >> 24, (id >> 16) & 0xFF,
                  (id >> 8) & 0xFF, id & 0xFF);
    return path_ + name;
  }
  void WriteId(std::uint32_t id, const std::string& bytes) const {
    const std::string file = IdPath(id);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }

 private:
  std::string path_;
  Yorb::Misc::Utf8String previous_;
};

// The file thread is never started: Pump serves its queues on the test's
// thread and delivers the results, so every step is exact.
class Files {
 public:
  Files()
      : thread_(100, 1000), module_(std::make_unique<Component::Resource::ResourceModule>(&thread_, 1000)) {}
  ~Files() {
    Pump();
    module_.reset();
  }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void Pump() {
    while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0) thread_.Execute();
    module_->Update();
  }
  Component::Resource::ResourceModule& Module() { return *module_; }

 private:
  Component::Resource::FileThread thread_;
  std::unique_ptr<Component::Resource::ResourceModule> module_;
};

inline std::string U32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

}  // namespace SoundTest
