#include "installer/wizard/win32/message_page.h"

#include <richedit.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "installer/wizard/win32/message_page_res.h"

namespace installer {

namespace {

struct StreamSource {
  const std::string* text;
  std::size_t offset;
};

DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  std::size_t left = source->text->size() - source->offset;
  std::size_t n = left < static_cast<std::size_t>(wanted) ? left : static_cast<std::size_t>(wanted);
  std::copy_n(source->text->data() + source->offset, n, buffer);
  source->offset += n;
  *given = static_cast<LONG>(n);
  return 0;
}

}  // namespace

MessagePage::MessagePage() : Dialog(IDD_MESSAGE_PAGE) {}

void MessagePage::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Rich text announces itself; anything else is plain text in the ANSI code page.
  bool rich = text.rfind("{\\rtf", 0) == 0;
  StreamSource source{&text, 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = ReadSource;
  SendMessageW(Item(IDC_MESSAGE_VIEWER), EM_STREAMIN, rich ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
}

void MessagePage::ShowLicence(bool show) {
  ShowItem(IDC_MESSAGE_ACCEPT, show);
  ShowItem(IDC_MESSAGE_DECLINE, show);
}

// Asked of the control's own style: the page itself may be hidden.
bool MessagePage::LicenceShown() const {
  return (GetWindowLongW(Item(IDC_MESSAGE_ACCEPT), GWL_STYLE) & WS_VISIBLE) != 0;
}

void MessagePage::Select(bool accept) {
  CheckRadioButton(Handle(), IDC_MESSAGE_ACCEPT, IDC_MESSAGE_DECLINE,
                   accept ? IDC_MESSAGE_ACCEPT : IDC_MESSAGE_DECLINE);
}

bool MessagePage::AcceptSelected() const { return IsDlgButtonChecked(Handle(), IDC_MESSAGE_ACCEPT) == BST_CHECKED; }

}  // namespace installer
