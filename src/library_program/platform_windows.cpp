// SPDX-License-Identifier: GPL-3.0-or-later
// The library program on Windows: %LOCALAPPDATA%\Vexalo Desktop, the default
// browser through the shell, and an icon in the notification area whose menu
// opens the library or ends the program. The program has no console window;
// started from a console, it writes there.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform.h"
#include "utils/paths.h"

namespace vexalo::library_program::platform {

namespace {

// Runs the Windows side of the program: it finds folders and names, opens addresses, and serves a
// notification icon through a hidden window and a message loop. The menu's quit command, a console
// event, the session's end, a close message and askToEnd set one shared event, and waitForTheEnd
// leaves its loop when it sees it. The window procedure works on the single global tray, which
// waitForTheEnd fills before the loop and empties after it.
constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
constexpr UINT_PTR kOpenCommand = 1;
constexpr UINT_PTR kQuitCommand = 2;

// Created on the first call, and the language makes that initialisation thread-safe, so each
// thread gets the same handle. The event is manual-reset and starts unset: once set it stays set,
// so an end asked for before waitForTheEnd begins to wait is still seen.
HANDLE endEvent() {
  static HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// Windows calls this on a thread of its own, so it leaves the tray alone and only sets the event.
// For Ctrl+C, TRUE keeps the default handler from ending the process before the icon is removed.
BOOL WINAPI onConsoleEvent(DWORD) {
  ::SetEvent(endEvent());
  return TRUE;
}

std::wstring wide(const std::string& text) {
  // The conversion call treats a length of 0 as an error, so an empty text never reaches it.
  if (text.empty()) return {};
  // The first call has no buffer and only returns the number of UTF-16 units; the second fills a
  // string of that size. The length is given, so no terminator is counted: "é" is two bytes here
  // and one unit in the result.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length);
  return result;
}

// The icon and its menu; touched on the waiting thread only.
struct Tray {
  const Presence* presence = nullptr;
  HWND window = nullptr;
  // The number of the registered "TaskbarCreated" message; 0 until waitForTheEnd registers it.
  UINT taskbarCreated = 0;
  bool shown = false;

  // Asked again each time the icon is added or the menu opens, so changed words appear at the next
  // menu. The English words serve when there is no callback.
  Presence::Words words() const {
    if (presence && presence->words) return presence->words();
    return {"Open the library", "Quit", "Vexalo Desktop"};
  }

  void show() {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = kIconId;
    icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP;
    icon.uCallbackMessage = kIconMessage;
    // The program's own icon (its resource 1), or the system's.
    icon.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!icon.hIcon) icon.hIcon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    const std::wstring name = wide(words().name);
    // Longer names are cut one short of the array; copy writes no terminator, so the zeroed struct
    // supplies it.
    name.copy(icon.szTip, sizeof icon.szTip / sizeof icon.szTip[0] - 1);
    shown = ::Shell_NotifyIconW(NIM_ADD, &icon);
    // The fourth version: the keyboard reaches the icon (Enter opens the
    // library, the menu key or Shift+F10 its menu) as the mouse does.
    icon.uVersion = NOTIFYICON_VERSION_4;
    ::Shell_NotifyIconW(NIM_SETVERSION, &icon);
  }

  void hide() {
    if (!shown) return;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = kIconId;
    ::Shell_NotifyIconW(NIM_DELETE, &icon);
    shown = false;
  }

  void openMenu(int x, int y) {
    const Presence::Words texts = words();
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, kOpenCommand, wide(texts.open).c_str());
    ::AppendMenuW(menu, MF_STRING, kQuitCommand, wide(texts.quit).c_str());
    ::SetMenuDefaultItem(menu, kOpenCommand, FALSE);
    // Without this the menu stays open when the person clicks elsewhere.
    ::SetForegroundWindow(window);
    const UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON |
                       (::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the window.
    // Dismissing the menu returns 0, which is why the command numbers must not be 0.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(menu, flags, x, y, window, nullptr));
    ::DestroyMenu(menu);
    ::PostMessageW(window, WM_NULL, 0, 0);
    if (chosen == kOpenCommand) open();
    if (chosen == kQuitCommand) ::SetEvent(endEvent());
  }

  void open() const {
    if (presence && presence->openLibrary) presence->openLibrary();
  }
};

Tray tray;

LRESULT CALLBACK trayWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kIconMessage) {
    switch (LOWORD(lParam)) {
      case NIN_SELECT:
      case NIN_KEYSELECT:
      case WM_LBUTTONDBLCLK:
        tray.open();
        return 0;
      // The coordinates are signed, since a monitor left of or above the main one has negative
      // ones: 0xFFF6 has to be read as -10, not 65526.
      case WM_CONTEXTMENU:
        // Where the menu goes: the icon's place, in the message's wParam.
        tray.openMenu(static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)));
        return 0;
      default:
        return 0;
    }
  }
  // taskbarCreated is 0 before registration, and WM_NULL, which openMenu posts, is 0 too; the
  // second test keeps the two from matching.
  if (message == tray.taskbarCreated && message != 0) {
    // Explorer started again: the icon is put back.
    tray.shown = false;
    tray.show();
    return 0;
  }
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // wParam is zero when the session does not end after all, and then the program goes on.
      if (wParam) ::SetEvent(endEvent());
      return 0;
    // Not passed on to DefWindowProcW, which would destroy the window before hide() has used it to
    // remove the icon.
    case WM_CLOSE:
      ::SetEvent(endEvent());
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

std::optional<std::string> dataFolder(std::string& why) {
  PWSTR local = nullptr;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) || !local) {
    why = "Windows names no local application data folder";
    return std::nullopt;
  }
  // The path holds its own copy of the text, so the shell's buffer can be freed before the
  // conversion.
  const std::filesystem::path folder = std::filesystem::path(local) / L"Vexalo Desktop";
  ::CoTaskMemFree(local);
  return paths::toUtf8(folder);
}

std::string computerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Going in, this is the buffer's size with the terminator; coming out, the name's length without
  // it.
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &length)) return {};
  return paths::toUtf8(std::filesystem::path(std::wstring(name, length)));
}

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means the name was cut, so the buffer doubles, from 260
    // to 520 and so on, until the name fits.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return paths::toUtf8(std::filesystem::path(path).parent_path());
}

bool openBrowser(const std::string& url) {
  const std::wstring address = wide(url);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32; smaller ones are error codes.
  return result > 32;
}

void tellProblem(const std::string& message) {
  const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
  if (errors && errors != INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    return;
  }
  ::MessageBoxW(nullptr, wide(message).c_str(), L"Vexalo Desktop", MB_OK | MB_ICONERROR);
}

void useStartingConsole() {
  // Output already going somewhere (a pipe, a file) stays there.
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output && output != INVALID_HANDLE_VALUE) return;
  // Fails when the parent has no console, and the streams then stay as they are.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* ignored = nullptr;
  freopen_s(&ignored, "CONOUT$", "w", stdout);
  freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void waitForTheEnd(const Presence& presence) {
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  // Only the address is kept, so the presence must live until this call returns.
  tray.presence = &presence;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = trayWindow;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"VexaloLibraryProgram";
  ::RegisterClassExW(&windowClass);
  // Never shown: it receives the icon's messages and the session's end.
  tray.window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Vexalo Desktop", 0, 0, 0, 0, 0,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
  tray.taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  if (tray.window) tray.show();

  const HANDLE end = endEvent();
  for (;;) {
    const DWORD woken = ::MsgWaitForMultipleObjects(1, &end, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
    MSG message;
    bool quit = false;
    // The queue is emptied before the next wait, because that wait wakes only for input that
    // arrived since the queue was last looked at.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) quit = true;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (quit) break;
  }
  // The shell knows the icon by its window and number, so it is removed while the window still
  // exists.
  tray.hide();
  if (tray.window) ::DestroyWindow(tray.window);
  tray.window = nullptr;
  tray.presence = nullptr;
}

void askToEnd() { ::SetEvent(endEvent()); }

}  // namespace vexalo::library_program::platform
