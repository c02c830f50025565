#pragma once

// Temporary folders, tree comparison and a hand-made install file writer that
// does not go through the encoder.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Install/InstallModuleInterface.h"
#include "tests/support/TempFolder.h"
#include "yorb/Data/PackWrite.h"

namespace Component::Install::InstallTest {

class TestFolder : public TestSupport::TempFolder {
 public:
  TestFolder() : TempFolder("corvane_install_") {}
};

inline void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

inline std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Relative path -> content of every regular file below the root.
inline std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  if (!std::filesystem::exists(root)) return tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      tree[std::filesystem::relative(entry.path(), root).string()] = Read(entry.path());
  }
  return tree;
}

// Bytes that do not compress away, reproducible per seed.
inline std::string Noise(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Polls until the installer's thread has ended; false after a generous guard.
inline bool WaitFinished(Component::Install::InstallModuleInterface::InstallerInterface& installer) {
  for (int i = 0; i < 60000; ++i) {
    if (installer.IsFinished()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Writes an install file by hand: header fields as given, one block per
// vector of (entry name, content).
struct Piece {
  std::string name;
  std::string content;
};

inline void AppendU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline void AppendU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}

inline std::string MakeInstallFile(const std::vector<std::vector<Piece>>& blocks, std::uint16_t pieceKiB,
                                   std::uint32_t inputKiB) {
  std::string body;
  std::uint32_t largest = 0;
  for (const auto& block : blocks) {
    std::string data;
    std::uint32_t raw = 0;
    for (const auto& piece : block) {
      Yorb::Data::PackWrite pack;
      pack.Pack(piece.name.c_str(), piece.content.data(), static_cast<std::uint32_t>(piece.content.size()));
      data.append(reinterpret_cast<const char*>(pack.GetData()), pack.GetSize());
      raw += static_cast<std::uint32_t>(piece.content.size());
    }
    AppendU32(body, static_cast<std::uint32_t>(data.size()));
    AppendU32(body, raw);
    body += data;
    if (data.size() > largest) largest = static_cast<std::uint32_t>(data.size());
  }
  std::string header;
  AppendU16(header, static_cast<std::uint16_t>(blocks.size()));
  AppendU16(header, pieceKiB);
  AppendU32(header, largest);
  AppendU32(header, inputKiB);
  AppendU16(header, 0);
  header.push_back('\0');
  header.push_back(static_cast<char>((inputKiB & 0xFF) & 0xFB));
  return header + body;
}

}  // namespace Component::Install::InstallTest
