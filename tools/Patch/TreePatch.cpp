#include "tools/Patch/TreePatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "tools/Patch/ZuDudezWriter.h"

namespace Tools::Patch {

namespace fs = std::filesystem;

namespace {

struct TreeFile {
  std::uint8_t attributes = 0;
};

struct Tree {
  std::map<std::string, TreeFile> files;
  std::set<std::string> directories;
};

bool ScanTree(const std::string& root, Tree& tree, std::string* error) {
  std::error_code code;
  if (root.empty() || !fs::is_directory(root, code)) return true;  // no tree: everything is new
  for (fs::recursive_directory_iterator it(root, code), end; it != end; it.increment(code)) {
    if (code) break;
    const fs::path relative = fs::relative(it->path(), root, code);
    const std::string name = relative.generic_string();
    const fs::file_status status = it->symlink_status(code);
    if (fs::is_symlink(status)) {
      if (error) *error = "symbolic link in tree: " + name;
      return false;
    }
    if (fs::is_directory(status)) {
      tree.directories.insert(name);
    } else if (fs::is_regular_file(status)) {
      struct stat info;
      TreeFile file;
      if (::stat(it->path().c_str(), &info) == 0) {
        if (info.st_mode & S_IXUSR) file.attributes |= 0x01;
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) file.attributes |= 0x02;
      }
      tree.files[name] = file;
    }
  }
  if (code) {
    if (error) *error = "cannot read " + root + ": " + code.message();
    return false;
  }
  return true;
}

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

PatchBlock ContentBlock(char operation, const std::vector<std::uint8_t>& content, std::uint8_t attributes,
                        const TreePatchOptions& options) {
  PatchBlock block;
  block.operation = operation;
  block.attributes = attributes;
  block.newSize = static_cast<std::uint32_t>(content.size());
  DigestOf(content, block.newDigest);
  if (options.compression == 'N') {
    block.compression = 'N';
    block.data = content;
    return block;
  }
  std::vector<std::uint8_t> packed = Deflate(content, options.zlibLevel);
  if (options.compression == 'Z' || packed.size() < content.size()) {
    block.compression = 'Z';
    block.data = std::move(packed);
  } else {
    block.compression = 'N';
    block.data = content;
  }
  return block;
}

PatchBlock DeleteBlock(const std::vector<std::uint8_t>& old) {
  PatchBlock block;
  block.operation = 'D';
  block.compression = 'N';
  DigestOf(old, block.oldDigest);
  return block;
}

}  // namespace

bool WriteTreePatch(const std::string& oldRoot, const std::string& newRoot, const std::string& patchPath,
                    const TreePatchOptions& options, TreePatchSummary* summary, std::string* error) {
  Tree before;
  Tree after;
  if (!ScanTree(oldRoot, before, error) || !ScanTree(newRoot, after, error)) return false;
  TreePatchSummary counts;

  // Entries first, so that the header can count them.
  std::vector<std::pair<std::string, std::vector<PatchBlock>>> entries;
  for (const auto& [name, file] : after.files) {
    std::vector<std::uint8_t> content;
    if (!ReadWhole(newRoot + "/" + name, content)) {
      if (error) *error = "cannot read " + name;
      return false;
    }
    const auto old = before.files.find(name);
    if (old == before.files.end()) {
      entries.push_back({name, {ContentBlock('A', content, file.attributes, options)}});
      ++counts.added;
      continue;
    }
    std::vector<std::uint8_t> oldContent;
    if (!ReadWhole(oldRoot + "/" + name, oldContent)) {
      if (error) *error = "cannot read old " + name;
      return false;
    }
    if (oldContent == content) continue;
    if (file.attributes == 0 && old->second.attributes != 0) {
      // A zero attribute byte keeps the old file's attributes: the old file
      // goes first, so the new one starts plain.
      entries.push_back({name, {DeleteBlock(oldContent), ContentBlock('A', content, 0, options)}});
      ++counts.replaced;
      continue;
    }
    PatchBlock block = ContentBlock('M', content, file.attributes, options);
    DigestOf(oldContent, block.oldDigest);
    entries.push_back({name, {std::move(block)}});
    ++counts.modified;
  }
  for (const auto& [name, file] : before.files) {
    if (after.files.count(name)) continue;
    std::vector<std::uint8_t> oldContent;
    if (!ReadWhole(oldRoot + "/" + name, oldContent)) {
      if (error) *error = "cannot read old " + name;
      return false;
    }
    entries.push_back({name, {DeleteBlock(oldContent)}});
    ++counts.deleted;
  }

  ZuDudezWriter writer(options.version);
  if (!writer.Open(patchPath)) {
    if (error) *error = "cannot write " + patchPath;
    return false;
  }
  writer.WriteFileHeader(static_cast<std::uint32_t>(entries.size()));
  std::uint64_t newBytes = 0;
  for (const auto& entry : entries) {
    for (const PatchBlock& block : entry.second) {
      newBytes += block.newSize;
      counts.dataBytes += block.data.size();
    }
  }
  if (options.freeSpace) writer.WriteFreeSpace(newBytes, counts.dataBytes);
  if (options.ignoreMissing >= 0) writer.WriteOption(1, static_cast<std::uint32_t>(options.ignoreMissing));
  if (options.ignoreOldMismatch >= 0)
    writer.WriteOption(2, static_cast<std::uint32_t>(options.ignoreOldMismatch));
  for (const std::string& directory : after.directories) {
    if (before.directories.count(directory)) continue;
    writer.WriteAddDirectory(directory);
    ++counts.directoriesAdded;
  }
  for (const auto& [name, blocks] : entries) writer.WriteEntry(name, blocks);
  for (auto it = before.directories.rbegin(); it != before.directories.rend(); ++it) {
    if (after.directories.count(*it)) continue;
    writer.WriteDeleteDirectory(*it);
    ++counts.directoriesDeleted;
  }
  if (!writer.Close()) {
    if (error) *error = "cannot write " + patchPath;
    return false;
  }
  if (summary) *summary = counts;
  return true;
}

}  // namespace Tools::Patch
