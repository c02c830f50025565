#pragma once

// Reading a form file the program names in its own way
// ("\system\ingame\NamePlateWidget.form").

#include <cstddef>
#include <string_view>
#include <vector>

namespace Application::Main::Element {

// The bytes of the form at `path`, found below the toolkit's directory as
// the style, skin and candidate-list files are (`Tovi::Utility::File`).
// Empty when the file is missing, empty, refused or larger than `maxBytes`.
std::vector<char> ReadToolkitForm(std::string_view path, std::size_t maxBytes);

}  // namespace Application::Main::Element
