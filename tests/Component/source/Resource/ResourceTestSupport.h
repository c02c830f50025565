#pragma once

// A temporary data root for the resource tests and a recording listener.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/File/DataPath.h"

namespace ResourceTest {

class DataRoot {
 public:
  DataRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_resource_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    path_ = made != nullptr ? made : "";
    previousData_ = Yorb::File::GetDataRoot();
    previousUser_ = Yorb::File::GetUserRoot();
    Yorb::File::SetDataRoot(Yorb::Misc::Utf8String(path_.c_str()));
    Yorb::File::SetUserRoot(Yorb::Misc::Utf8String(path_.c_str()));
  }
  ~DataRoot() {
    Yorb::File::SetDataRoot(previousData_);
    Yorb::File::SetUserRoot(previousUser_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

  const std::string& Path() const { return path_; }

  // The file a data file id is read from.
  std::string IdPath(std::uint32_t id) const {
    char name[40];
    std::snprintf(name, sizeof(name), "/data/%02X/%02X/%02X/%02X.DAT", id >> 24, (id >> 16) & 0xFF, (id >> 8) & 0xFF,
                  id & 0xFF);
    return path_ + name;
  }
  void WriteId(std::uint32_t id, const std::string& bytes) const { Write(IdPath(id), bytes); }
  void WriteName(const std::string& name, const std::string& bytes) const { Write(path_ + name, bytes); }

  static void Write(const std::string& file, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  Yorb::Misc::Utf8String previousData_;
  Yorb::Misc::Utf8String previousUser_;
};

struct Call {
  bool success;
  Component::Resource::Resource* resource;
  std::int32_t argument;
  std::string data;  // the buffer's bytes when the call came with data
};

// Records every call; answers `answer`.
class Recorder : public Component::Resource::ResourceEvent {
 public:
  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override {
    Call call{success, resource, argument, {}};
    if (const std::uint8_t* data = resource->LockData()) {
      call.data.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(resource->GetSize()));
      resource->UnlockData();
    }
    reads.push_back(call);
    if (onRead) onRead(call);
    return answer;
  }
  bool OnWrite(bool success, Component::Resource::Resource* resource, std::int32_t argument) override {
    writes.push_back(Call{success, resource, argument, {}});
    return success;
  }

  std::vector<Call> reads;
  std::vector<Call> writes;
  bool answer = true;
  std::function<void(const Call&)> onRead;
};

// Repeats `step` until `done` (a bound against a hang, not a timing check).
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ResourceTest
