// ui_markup_write <output> <description-file>
// ui_markup_write <output> -l <line> [-l <line>]...
// Writes a toolkit markup file (a form or a resource dictionary) from the
// compact description of tools/UiMarkup/NOTES.md, read from a file ("-" for
// the standard input) or given line by line as arguments.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/UiMarkup/MarkupDescription.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ui_markup_write <output> <description-file | ->\n"
               "       ui_markup_write <output> -l <line> [-l <line>]...\n");
  return 2;
}

bool ReadAll(std::istream& in, std::string& text) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string description;
  const std::string first = argv[2];
  if (first == "-l") {
    for (int i = 2; i < argc; i += 2) {
      if (std::string(argv[i]) != "-l" || i + 1 >= argc) return Usage();
      description += argv[i + 1];
      description.push_back('\n');
    }
  } else {
    if (argc != 3) return Usage();
    bool read = false;
    if (first == "-") {
      read = ReadAll(std::cin, description);
    } else {
      std::ifstream in(first, std::ios::binary);
      read = in && ReadAll(in, description);
    }
    if (!read) {
      std::fprintf(stderr, "ui_markup_write: cannot read %s\n", first.c_str());
      return 1;
    }
  }
  Tools::UiMarkup::MarkupElement root("Window");
  std::string error;
  std::string text;
  if (!Tools::UiMarkup::ReadMarkupDescription(description, &root, &error) ||
      !Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) {
    std::fprintf(stderr, "ui_markup_write: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "ui_markup_write: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
