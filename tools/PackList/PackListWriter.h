#pragma once

// Writes pack list files: the comma-separated text that names the search
// roots ("#pathList") and the file sets ("#fileSet") of the pack resource
// manager, one keyword or value per field, each section closed by "#end".

#include <string>
#include <vector>

namespace Tools::PackList {

struct PackListEntry {
  std::string name;
  std::string type;    // the resource type's text ("mdl", "dds", ...)
  std::string path;    // ".*." in it is read as the platform's ".win32."
  std::string target;  // "a/b/" binds the file under nodes a and a/b; empty: none
};

struct PackListSet {
  std::string name;  // empty: the reader names the set itself
  std::string parentId;
  std::string parentType;
  std::vector<PackListEntry> files;
};

struct PackListSource {
  std::vector<std::string> rootPaths;
  std::vector<PackListSet> sets;
};

// The text of the list, or false with a message in `error` for a value the
// format cannot hold: an empty file name, type or path or an empty root path
// (the reader skips empty fields), a double quote anywhere (values are quoted
// without escapes), or a target holding "#" (the reader takes it for the next
// keyword).
bool WritePackList(const PackListSource& source, std::string* out, std::string* error);

}  // namespace Tools::PackList
