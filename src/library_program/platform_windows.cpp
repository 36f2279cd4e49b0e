// The library program on Windows: %LOCALAPPDATA%\Vexalo Desktop, the default
// browser through the shell, and the end when asked (Ctrl+C, the session's end,
// or askToEnd).
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform.h"
#include "utils/paths.h"

namespace vexalo::library_program::platform {

namespace {

HANDLE endEvent() {
  static HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI onConsoleEvent(DWORD) {
  ::SetEvent(endEvent());
  return TRUE;
}

}  // namespace

std::optional<std::string> dataFolder(std::string& why) {
  PWSTR local = nullptr;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) || !local) {
    why = "Windows names no local application data folder";
    return std::nullopt;
  }
  const std::filesystem::path folder = std::filesystem::path(local) / L"Vexalo Desktop";
  ::CoTaskMemFree(local);
  return paths::toUtf8(folder);
}

std::string computerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &length)) return {};
  return paths::toUtf8(std::filesystem::path(std::wstring(name, length)));
}

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return paths::toUtf8(std::filesystem::path(path).parent_path());
}

bool openBrowser(const std::string& url) {
  const std::wstring wide = paths::fromUtf8(url).wstring();
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

void waitForTheEnd() {
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  ::WaitForSingleObject(endEvent(), INFINITE);
}

void askToEnd() { ::SetEvent(endEvent()); }

}  // namespace vexalo::library_program::platform
