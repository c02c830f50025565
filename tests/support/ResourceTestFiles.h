#pragma once

// A resource module over a file thread that the test serves itself, and a
// temporary user or data root, for the tests of every module that reads or
// writes files through the resource module.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "tests/support/TempFolder.h"
#include "yorb/File/DataPath.h"

namespace ResourceTest {

// A temporary folder set as the user root, the data root or both while it
// lives; the roots it replaced come back before the folder goes.
class TempRoot {
 public:
  enum class Kind { kUser, kData, kDataAndUser };

  explicit TempRoot(Kind kind) : kind_(kind), folder_("corvane_files_"), path_(folder_.String()) {
    previousData_ = Yorb::File::GetDataRoot();
    previousUser_ = Yorb::File::GetUserRoot();
    const Yorb::Misc::Utf8String root(path_.c_str());
    if (SetsData()) Yorb::File::SetDataRoot(root);
    if (SetsUser()) Yorb::File::SetUserRoot(root);
  }
  ~TempRoot() {
    if (SetsData()) Yorb::File::SetDataRoot(previousData_);
    if (SetsUser()) Yorb::File::SetUserRoot(previousUser_);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& Path() const { return path_; }

  // A user's file under the user root.
  std::string UserFile(std::uint32_t user, const std::string& name) const {
    char folder[32];
    std::snprintf(folder, sizeof(folder), "/user/%08X/", user);
    return path_ + folder + name;
  }
  void Write(std::uint32_t user, const std::string& name, const std::string& bytes) const {
    Write(UserFile(user, name), bytes);
  }
  std::string Read(std::uint32_t user, const std::string& name) const { return Read(UserFile(user, name)); }
  // The file a data file id is read from under the data root.
  std::string IdPath(std::uint32_t id) const {
    char name[40];
    std::snprintf(name, sizeof(name), "/data/%02X/%02X/%02X/%02X.DAT", id >> 24, (id >> 16) & 0xFF,
                  (id >> 8) & 0xFF, id & 0xFF);
    return path_ + name;
  }
  void WriteId(std::uint32_t id, const std::string& bytes) const { Write(IdPath(id), bytes); }
  // A file under the folder by its name ("/..." below the root).
  void WriteName(const std::string& name, const std::string& bytes) const { Write(path_ + name, bytes); }

  static void Write(const std::string& file, const std::string& bytes) {
    TestSupport::TempFolder::Write(file, bytes);
  }
  static std::string Read(const std::string& file) { return TestSupport::TempFolder::Read(file); }

 private:
  bool SetsData() const { return kind_ != Kind::kUser; }
  bool SetsUser() const { return kind_ != Kind::kData; }

  Kind kind_;
  TestSupport::TempFolder folder_;
  std::string path_;
  Yorb::Misc::Utf8String previousData_;
  Yorb::Misc::Utf8String previousUser_;
};

class UserRoot : public TempRoot {
 public:
  UserRoot() : TempRoot(Kind::kUser) {}
};

// The data root; the user root points at the same folder, so that user
// files land under <folder>/user.
class DataRoot : public TempRoot {
 public:
  DataRoot() : TempRoot(Kind::kDataAndUser) {}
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
