#pragma once

// A resource module over a file thread that the test serves itself, with a
// temporary user root.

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

namespace UserFileTest {

class UserRoot {
 public:
  UserRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_cfg_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    path_ = made != nullptr ? made : "";
    previous_ = Yorb::File::GetUserRoot();
    Yorb::File::SetUserRoot(Yorb::Misc::Utf8String(path_.c_str()));
  }
  ~UserRoot() {
    Yorb::File::SetUserRoot(previous_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  UserRoot(const UserRoot&) = delete;
  UserRoot& operator=(const UserRoot&) = delete;

  std::string UserFile(std::uint32_t user, const std::string& name) const {
    char folder[32];
    std::snprintf(folder, sizeof(folder), "/user/%08X/", user);
    return path_ + folder + name;
  }
  void Write(std::uint32_t user, const std::string& name, const std::string& bytes) const {
    const std::string file = UserFile(user, name);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  std::string Read(std::uint32_t user, const std::string& name) const {
    std::ifstream in(UserFile(user, name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  Yorb::Misc::Utf8String previous_;
};

// The file thread is never started: Pump serves its queues on the test's
// thread and delivers the results.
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
    for (int round = 0; round < 3; ++round) {
      while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0)
        thread_.Execute();
      module_->Update();
    }
  }
  Component::Resource::ResourceModule& Module() { return *module_; }

 private:
  Component::Resource::FileThread thread_;
  std::unique_ptr<Component::Resource::ResourceModule> module_;
};

// The scrambled form of a text, as SimpleString writes it: the marker and
// every byte combined with the key.
inline std::string Scramble(const std::string& text) {
  std::string out(1, static_cast<char>(0xFF));
  for (char c : text) out.push_back(static_cast<char>(static_cast<std::uint8_t>(c) ^ 0x5C));
  return out;
}

}  // namespace UserFileTest
