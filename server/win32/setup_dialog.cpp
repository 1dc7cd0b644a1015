#include "server/win32/setup_dialog.h"

#include <commctrl.h>
#include <shlobj.h>

#include "server/net/address_list.h"
#include "server/win32/setup_dialog_res.h"
#include "platform/wide_text.h"

namespace kadrel {

SetupValues SetupValuesFrom(const server::ServerConfig& config) {
  return {platform::Wide(config.path), config.port,  config.timeout, config.detail, config.greeting,
          config.idle,       platform::Wide(config.allow), config.oemLanguageDriver, config.guesses, config.lockout,
          config.perAddress};
}

server::ServerConfig ConfigFrom(const SetupValues& values) {
  return {platform::Ansi(values.path), values.port, values.timeoutSeconds, values.detail, values.greetingSeconds,
          values.idleSeconds, platform::Ansi(values.allow), values.oemLabel, values.guesses, values.lockoutMinutes,
          values.perAddress};
}

TSetupF::TSetupF(const SetupValues& initial) : Dialog(IDD_SETUP), values_(initial) {}

bool TSetupF::Run(HWND owner) { return ShowModal(owner) == IDOK; }

void TSetupF::OnInit() {
  SetItemText(IDC_WORKDIR_EDIT, values_.path);
  SendMessageW(Item(IDC_PORT_SPIN), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(IDC_PORT_EDIT)), 0);
  SendMessageW(Item(IDC_TIMEOUT_SPIN), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(IDC_TIMEOUT_EDIT)), 0);
  SendMessageW(Item(IDC_PORT_SPIN), UDM_SETRANGE32, 0, 65535);
  SendMessageW(Item(IDC_PORT_SPIN), UDM_SETPOS32, 0, values_.port);
  SendMessageW(Item(IDC_TIMEOUT_SPIN), UDM_SETRANGE32, 0, 15);
  SendMessageW(Item(IDC_TIMEOUT_SPIN), UDM_SETPOS32, 0, values_.timeoutSeconds);
  // One typed digit; the arrows alone reach 10 to 15.
  SendMessageW(Item(IDC_TIMEOUT_EDIT), EM_LIMITTEXT, 1, 0);
  const struct {
    int edit, spin, lowest, longest, value;
  } limits[] = {
      {IDC_GREETING_EDIT, IDC_GREETING_SPIN, 0, server::ServerConfig::kLongestGreeting, values_.greetingSeconds},
      {IDC_IDLE_EDIT, IDC_IDLE_SPIN, 0, server::ServerConfig::kLongestIdle, values_.idleSeconds},
      {IDC_GUESSES_EDIT, IDC_GUESSES_SPIN, 0, server::ServerConfig::kMostGuesses, values_.guesses},
      {IDC_LOCKOUT_EDIT, IDC_LOCKOUT_SPIN, 1, server::ServerConfig::kLongestLockout, values_.lockoutMinutes},
      {IDC_PERADDR_EDIT, IDC_PERADDR_SPIN, 1, server::ServerConfig::kMostPerAddress, values_.perAddress},
  };
  for (const auto& limit : limits) {
    SendMessageW(Item(limit.spin), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(limit.edit)), 0);
    SendMessageW(Item(limit.spin), UDM_SETRANGE32, limit.lowest, limit.longest);
    SendMessageW(Item(limit.spin), UDM_SETPOS32, 0, limit.value);
  }
  SetItemText(IDC_ALLOW_EDIT, values_.allow);
  CheckDlgButton(Handle(), IDC_FULL_LOG, values_.detail ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Handle(), IDC_OEM_LABEL, values_.oemLabel ? BST_CHECKED : BST_UNCHECKED);
}

bool TSetupF::OnCommand(int id, int notification) {
  if (id == IDC_WORKDIR_BROWSE && notification == BN_CLICKED) {
    BrowseForFolder();
    return true;
  }
  if (id != IDOK) return false;
  if (!AllowListIsReadable()) return true;
  values_.path = ItemText(IDC_WORKDIR_EDIT);
  values_.port = NumberIn(IDC_PORT_EDIT, 0, 65535, values_.port);
  values_.timeoutSeconds = NumberIn(IDC_TIMEOUT_EDIT, 0, 15, values_.timeoutSeconds);
  values_.greetingSeconds =
      NumberIn(IDC_GREETING_EDIT, 0, server::ServerConfig::kLongestGreeting, values_.greetingSeconds);
  values_.idleSeconds = NumberIn(IDC_IDLE_EDIT, 0, server::ServerConfig::kLongestIdle, values_.idleSeconds);
  values_.guesses = NumberIn(IDC_GUESSES_EDIT, 0, server::ServerConfig::kMostGuesses, values_.guesses);
  values_.lockoutMinutes =
      NumberIn(IDC_LOCKOUT_EDIT, 1, server::ServerConfig::kLongestLockout, values_.lockoutMinutes);
  values_.perAddress = NumberIn(IDC_PERADDR_EDIT, 1, server::ServerConfig::kMostPerAddress, values_.perAddress);
  values_.allow = ItemText(IDC_ALLOW_EDIT);
  values_.detail = IsDlgButtonChecked(Handle(), IDC_FULL_LOG) == BST_CHECKED;
  values_.oemLabel = IsDlgButtonChecked(Handle(), IDC_OEM_LABEL) == BST_CHECKED;
  Close(IDOK);
  return true;
}

// Reads a box as a plain decimal number held between low and high. An empty box, or a sign, space
// or thousands separator met on the way, gives the fallback, which is the value from before. With
// high at 65535, "8080" gives 8080, "70000" gives 65535 and "80a" the fallback.
int TSetupF::NumberIn(int id, int low, int high, int fallback) const {
  std::wstring text = ItemText(id);
  if (text.empty()) return fallback;
  long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return fallback;
    value = value * 10 + (c - L'0');
    // Leaving at the first value past the limit also keeps a long row of digits from overflowing.
    if (value > high) return high;  // typed text past the range is held to it, as the arrows are
  }
  return value < low ? low : static_cast<int>(value);
}

bool TSetupF::AllowListIsReadable() {
  try {
    // The parsed list is dropped: all that matters here is whether Parse throws.
    server::AddressList::Parse(platform::Ansi(ItemText(IDC_ALLOW_EDIT)));
    return true;
  } catch (const server::EAddressListError& e) {
    MessageBoxW(Handle(), platform::Wide(e.what()).c_str(), L"Сервер обмена - Вентара", MB_OK | MB_ICONERROR);
    SetFocus(Item(IDC_ALLOW_EDIT));
    return false;
  }
}

void TSetupF::BrowseForFolder() {
  BROWSEINFOW browse{};
  browse.hwndOwner = Handle();
  browse.lpszTitle = L"Путь к директорию агентов:";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  // Null means that the user chose no folder, and the box keeps its text.
  if (!chosen) return;
  wchar_t path[MAX_PATH] = {};
  // Changes only the edit box; values_ takes the path when OK is pressed.
  if (SHGetPathFromIDListW(chosen, path)) SetItemText(IDC_WORKDIR_EDIT, path);
  // The shell allocates the item list and the caller has to free it, whether or not it gave a
  // path.
  CoTaskMemFree(chosen);
}

}  // namespace kadrel
