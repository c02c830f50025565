#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Yorb::File {

// The program's file reads while a recording is on: which files were read and
// how many bytes of each, in the order each was first read. The file readers
// (`LocalFile`, the asynchronous file manager) report what they read; while
// no recording is on a report costs one relaxed atomic load, so the readers
// ask `IsRecording` before keeping anything for a report.
//
// One recording at a time for the whole process (the readers run on many
// threads and know nothing of who asked): the benchmark records each map's
// load with it.
class ReadLog {
 public:
  struct Entry {
    std::string path;
    std::uint64_t bytes = 0;
    std::uint32_t reads = 0;
  };

  ReadLog() = delete;

  // Starts a recording, dropping whatever an earlier one kept.
  static void Start();
  // Ends the recording and hands over what it kept; empty when none was on.
  static std::vector<Entry> Stop();
  static bool IsRecording();
  // One read of `bytes` bytes from the file at `path` (as the reader opened
  // it); nothing happens while no recording is on. A read of 0 bytes still
  // names the file.
  static void Add(const std::string& path, std::uint64_t bytes);

  // The same for readers that keep no path beside their open file: the path
  // is kept under the file's handle from its open to its close (only for
  // files opened while a recording is on), and each read names the handle.
  static void Opened(const void* handle, const std::string& path);
  static void AddByHandle(const void* handle, std::uint64_t bytes);
  static void Closed(const void* handle);
};

}  // namespace Yorb::File
