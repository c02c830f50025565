#include "platform/Shell/DialogScript.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/Shell/DialogPresenter.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

// Digits only (an optional leading '-'), fitting an int.
bool ParseInt(const std::string& text, int* out) {
  if (text.empty() || text.size() > 10) return false;
  std::size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < -2147483647LL || value > 2147483647LL) return false;
  *out = static_cast<int>(value);
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(ShellDetail::Trim(part));
  return parts;
}

bool ParseAction(const std::string& text, DialogScriptAction* out) {
  if (text == "close") {
    out->kind = DialogScriptAction::Kind::Close;
    return true;
  }
  std::size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  std::string verb = text.substr(0, equals);
  std::string argument = text.substr(equals + 1);
  if (verb == "click") {
    out->kind = DialogScriptAction::Kind::Click;
    return ParseInt(argument, &out->control);
  }
  if (verb == "select") {
    std::size_t slash = argument.find('/');
    out->kind = DialogScriptAction::Kind::Select;
    return slash != std::string::npos && ParseInt(argument.substr(0, slash), &out->control) &&
           ParseInt(argument.substr(slash + 1), &out->index);
  }
  return false;
}

// One report line per item: line breaks and backslashes are written as
// \r, \n and \\.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\\') {
      escaped += "\\\\";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string ControlText(HWND control) {
  int length = GetWindowTextLengthA(control);
  std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
  GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  return Escape(ShellDetail::Narrow(text.c_str()));
}

std::string ComboEntries(HWND control) {
  std::string entries;
  auto count = SendMessageW(control, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto length = SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    std::u16string item(static_cast<std::size_t>(length) + 1, u'\0');
    SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    if (i > 0) entries += '|';
    entries += Escape(ShellDetail::Narrow(item.c_str()));
  }
  return entries;
}

bool IsCheckable(const DialogControlTemplate& control) {
  DWORD kind = control.style & 0xF;
  return ShellDetail::EqualsNoCase(control.className, "BUTTON") &&
         (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
          kind == BS_AUTORADIOBUTTON);
}

void RunAction(HWND dialog, const DialogScriptAction& action) {
  switch (action.kind) {
    case DialogScriptAction::Kind::Click:
      ClickDlgItem(dialog, action.control);
      break;
    case DialogScriptAction::Kind::Select:
      SelectDlgItemEntry(dialog, action.control, action.index);
      break;
    case DialogScriptAction::Kind::Close:
      SendMessageW(dialog, WM_CLOSE, 0, 0);
      break;
  }
}

}  // namespace

bool ParseDialogScript(const std::string& script, std::vector<DialogScriptEntry>* out, std::string* error) {
  out->clear();
  for (const std::string& entryText : Split(script, ';')) {
    if (entryText.empty()) continue;
    std::size_t colon = entryText.find(':');
    DialogScriptEntry entry;
    int id = 0;
    if (colon == std::string::npos || !ParseInt(entryText.substr(0, colon), &id) || id < 0) {
      if (error) *error = "entry without a template id: \"" + entryText + "\"";
      return false;
    }
    entry.templateId = static_cast<unsigned>(id);
    for (const std::string& actionText : Split(entryText.substr(colon + 1), ',')) {
      if (actionText.empty()) continue;
      DialogScriptAction action;
      if (!ParseAction(actionText, &action)) {
        if (error) *error = "unknown action \"" + actionText + "\"";
        return false;
      }
      entry.actions.push_back(action);
    }
    out->push_back(std::move(entry));
  }
  return true;
}

std::vector<std::string> DescribeDialog(HWND dialog, unsigned templateId) {
  std::vector<std::string> lines{"dialog " + std::to_string(templateId),
                                 "text 0=" + Escape(GetWindowTitle(dialog))};
  DialogTemplate dialogTemplate;
  if (!GetRunningDialogTemplate(dialog, &dialogTemplate)) return lines;
  for (const DialogControlTemplate& control : dialogTemplate.controls) {
    if (control.id == -1) continue;
    HWND window = GetDlgItem(dialog, control.id);
    if (window == nullptr) continue;
    std::string id = std::to_string(control.id);
    if (ShellDetail::EqualsNoCase(control.className, "COMBOBOX")) {
      lines.push_back("list " + id + "=" + ComboEntries(window));
      lines.push_back("selection " + id + "=" + std::to_string(SendMessageW(window, CB_GETCURSEL, 0, 0)));
      continue;
    }
    lines.push_back("text " + id + "=" + ControlText(window));
    if (IsCheckable(control))
      lines.push_back("check " + id + "=" + std::to_string(IsDlgButtonChecked(dialog, control.id)));
  }
  return lines;
}

DialogDriver MakeScriptedDialogDriver(std::vector<DialogScriptEntry> entries, std::string reportPath) {
  struct Script {
    std::mutex mutex;
    std::map<unsigned, std::deque<DialogScriptEntry>> pending;
    std::string reportPath;
  };
  auto script = std::make_shared<Script>();
  for (DialogScriptEntry& entry : entries) script->pending[entry.templateId].push_back(std::move(entry));
  script->reportPath = std::move(reportPath);
  return [script](HWND dialog, unsigned templateId) {
    if (!script->reportPath.empty()) {
      if (std::FILE* report = std::fopen(script->reportPath.c_str(), "a")) {
        for (const std::string& line : DescribeDialog(dialog, templateId))
          std::fprintf(report, "%s\n", line.c_str());
        std::fclose(report);
      }
    }
    DialogScriptEntry entry;
    {
      std::lock_guard<std::mutex> lock(script->mutex);
      auto& queue = script->pending[templateId];
      if (queue.empty()) return;
      entry = std::move(queue.front());
      queue.pop_front();
    }
    for (const DialogScriptAction& action : entry.actions) RunAction(dialog, action);
  };
}

}  // namespace Platform
