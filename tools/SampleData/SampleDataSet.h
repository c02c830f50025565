#pragma once

// Writes a sample data set into a data root (the folder Corvane runs from),
// reads every file back through the self-check, and writes the manifest last;
// and checks an existing data set against its manifest. The data set's own
// files are replaced; other files in the folder (the program, its state
// report) are left alone.

#include <string>
#include <utility>
#include <vector>

#include "tools/SampleData/SampleProfile.h"

namespace SampleData {

struct WriteOptions {
  Profile profile;
  std::string root;
  // (package, version) of the Debian packages whose files went in.
  std::vector<std::pair<std::string, std::string>> debian;
};

// False with the problems (each naming its file) when a file could not be
// made or written, or does not read back; no manifest is written then.
bool WriteDataSet(const WriteOptions& options, std::vector<std::string>* problems);

// Checks the data set under `root` against its manifest: every listed file
// exists with its size and SHA-256 (config.ini, which the launcher rewrites,
// only has to read back) and reads back through the self-check. False with
// the problems, each naming its file.
bool CheckDataSet(const std::string& root, std::vector<std::string>* problems);

}  // namespace SampleData
