// ventini.exe: run by the Ventara installation once its files are in place.
// The conduit's roots must lie below the folder the person chose for the
// product, which no file of the installation can know beforehand, so this
// program, installed into that folder, writes its own folder into section
// Setup of ventcond.ini:
//
//   OutPath=<its folder>\HotSync\Upload
//   InPath=<its folder>\HotSync\Download
//
// through the private-profile calls under the file's bare name, exactly as
// the conduit reads it, so the copy in the Windows folder is the one
// written. The ANSI calls are the conduit's, hence a folder name is taken in
// the ANSI code page, and one that code page cannot spell is refused rather
// than written with question marks. The folders themselves are not made: the
// conduit makes each user's upload folder, and folders made here would stay
// behind after a removal.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "conduit/conduit_settings.h"

namespace {

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr char kCaption[] = "Вентара";
constexpr char kHelp[] =
    "ventini.exe [--help]\n\n"
    "Указывает кондуиту Вентары (ventcond.dll) папки обмена ниже папки этой программы: "
    "записывает в раздел [Setup] файла ventcond.ini в папке Windows\n\n"
    "OutPath=<папка программы>\\HotSync\\Upload\n"
    "InPath=<папка программы>\\HotSync\\Download\n\n"
    "Программа установки запускает её сама после установки файлов.\n\n"
    "Коды завершения: 0 записано, 1 записать не удалось, 2 неверная командная строка.";

// The texts above are UTF-8, as the sources are; boxes take UTF-16.
std::wstring FromUtf8(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

void Show(const std::wstring& text, UINT icon) {
  MessageBoxW(nullptr, text.c_str(), FromUtf8(kCaption).c_str(), MB_OK | icon);
}

std::wstring SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n ? std::wstring(buffer, n) : L"ошибка " + std::to_wstring(code);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

// The folder of this program as UTF-16, without a trailing backslash.
std::wstring OwnFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      std::wstring file(path.data(), n);
      return file.substr(0, file.find_last_of(L'\\'));
    }
    path.resize(path.size() * 2);  // cut off: ask again with room to spare
  }
}

// The folder in the ANSI code page; false when a character has no place
// in it.
bool ToAnsi(const std::wstring& wide, std::string& ansi) {
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, &lossy);
  ansi.assign(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), n,
                      nullptr, &lossy);
  return !lossy;
}

int WriteSettings() {
  const std::wstring folder = OwnFolder();
  if (folder.empty()) {
    Show(L"Не удалось узнать папку программы: " + SystemErrorText(GetLastError()), MB_ICONERROR);
    return kFailed;
  }
  std::string ansi;
  if (!ToAnsi(folder, ansi)) {
    Show(L"Имя папки \"" + folder +
             L"\" содержит знаки, которых нет в кодовой странице Windows, и кондуит не сможет его прочитать.\n"
             L"Установите Вентару в папку с другим именем.",
         MB_ICONERROR);
    return kFailed;
  }
  const std::string values[][2] = {{"OutPath", ansi + "\\HotSync\\Upload"}, {"InPath", ansi + "\\HotSync\\Download"}};
  for (const auto& [key, value] : values) {
    if (!WritePrivateProfileStringA(conduit::kSettingsSection, key.c_str(), value.c_str(), conduit::kSettingsFileName)) {
      Show(FromUtf8("Не удалось записать настройки кондуита в файл ") + FromUtf8(conduit::kSettingsFileName) +
               L" папки Windows: " + SystemErrorText(GetLastError()),
           MB_ICONERROR);
      return kFailed;
    }
  }
  return kWritten;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> given;
  for (int i = 1; arguments && i < count; ++i) given.emplace_back(arguments[i]);
  if (arguments) LocalFree(arguments);

  if (given.empty()) return WriteSettings();
  if (given.size() == 1 && (given[0] == L"--help" || given[0] == L"-h" || given[0] == L"/?")) {
    Show(FromUtf8(kHelp), MB_ICONINFORMATION);
    return kWritten;
  }
  Show(L"Неизвестный параметр: " + given[0] + L"\n\n" + FromUtf8(kHelp), MB_ICONERROR);
  return kUsage;
}
