#pragma once

// A resource module over a file thread that the test serves itself, and a
// temporary user or data root, for the tests of every module that reads or
// writes files through the resource module.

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

namespace ResourceTest {

// A temporary folder set as the user root or the data root while it lives.
class TempRoot {
 public:
  enum class Kind { kUser, kData };

  explicit TempRoot(Kind kind) : kind_(kind) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_files_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    path_ = made != nullptr ? made : "";
    previous_ = kind_ == Kind::kUser ? Yorb::File::GetUserRoot() : Yorb::File::GetDataRoot();
    Set(Yorb::Misc::Utf8String(path_.c_str()));
  }
  ~TempRoot() {
    Set(previous_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  // A user's file under the user root.
  std::string UserFile(std::uint32_t user, const std::string& name) const {
    char folder[32];
    std::snprintf(folder, sizeof(folder), "/user/%08X/", user);
    return path_ + folder + name;
  }
  void Write(std::uint32_t user, const std::string& name, const std::string& bytes) const {
    WriteFile(UserFile(user, name), bytes);
  }
  std::string Read(std::uint32_t user, const std::string& name) const {
    std::ifstream in(UserFile(user, name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The file a data file id is read from under the data root.
  std::string IdPath(std::uint32_t id) const {
    char name[40];
    std::snprintf(name, sizeof(name), "/data/%02X/%02X/%02X/%02X.DAT", id >> 24, (id >> 16) & 0xFF,
                  (id >> 8) & 0xFF, id & 0xFF);
    return path_ + name;
  }
  void WriteId(std::uint32_t id, const std::string& bytes) const { WriteFile(IdPath(id), bytes); }

 private:
  void Set(const Yorb::Misc::Utf8String& root) const {
    if (kind_ == Kind::kUser) {
      Yorb::File::SetUserRoot(root);
    } else {
      Yorb::File::SetDataRoot(root);
    }
  }
  static void WriteFile(const std::string& file, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }

  Kind kind_;
  std::string path_;
  Yorb::Misc::Utf8String previous_;
};

class UserRoot : public TempRoot {
 public:
  UserRoot() : TempRoot(Kind::kUser) {}
};

class DataRoot : public TempRoot {
 public:
  DataRoot() : TempRoot(Kind::kData) {}
};

// The file thread is never started: Pump serves its queues on the test's
// thread and delivers the results, so every step is exact. A pump runs the
// given number of rounds (reads whose completion queues a write need two).
class Files {
 public:
  explicit Files(int rounds = 1)
      : rounds_(rounds),
        thread_(100, 1000),
        module_(std::make_unique<Component::Resource::ResourceModule>(&thread_, 1000)) {}
  ~Files() {
    Pump();
    module_.reset();
  }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void Pump() {
    for (int round = 0; round < rounds_; ++round) {
      while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0)
        thread_.Execute();
      module_->Update();
    }
  }
  Component::Resource::ResourceModule& Module() { return *module_; }

 private:
  int rounds_;
  Component::Resource::FileThread thread_;
  std::unique_ptr<Component::Resource::ResourceModule> module_;
};

// A 32-bit value as its four little-endian bytes.
inline std::string U32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

}  // namespace ResourceTest
