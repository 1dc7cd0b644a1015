/*
 * Reads texts and dates from controls of another process by placing the message's structure in
 * that process's memory, sending the message and copying the answer back. RemoteBlock owns this
 * memory for the length of one exchange. ReadText uses it for column titles and cells, the two
 * date picker functions use it directly. When the memory cannot be had, the exception passes
 * through the list view functions but turns into false in the date picker ones.
 */
#include "tools/program_driver/win32/list_view_reader.h"

#include <commctrl.h>

#include <cstring>
#include <stdexcept>

namespace program_driver {
namespace {

constexpr int kTextRoom = 512;  // characters per text read

std::string Utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With -1 as the input length, n counts the closing zero: "ab" gives n = 3 and a string of 2,
  // and the second call puts its zero on the string's own terminator.
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

// A block of memory inside the process that owns `window`, freed at the end.
class RemoteBlock {
public:
  RemoteBlock(HWND window, std::size_t size) : size_(size) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // address_ is null also when the process could not be opened. The destructor does not run
    // after a throwing constructor, so the handle is closed here.
    if (!address_) {
      if (process_) CloseHandle(process_);
      throw std::runtime_error("no memory could be taken in the window's process");
    }
  }
  ~RemoteBlock() {
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  // The result is an address in the other process: it can be sent in a message but must not be
  // dereferenced here.
  char* At(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
  void Write(std::size_t offset, const void* data, std::size_t size) const {
    WriteProcessMemory(process_, At(offset), data, size, nullptr);
  }
  void Read(std::size_t offset, void* data, std::size_t size) const {
    ReadProcessMemory(process_, At(offset), data, size, nullptr);
  }

private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  std::size_t size_;
};

// The block holds the structure first, then the text it points at.
template <typename Structure>
std::string ReadText(HWND window, UINT message, WPARAM wParam, Structure structure, LPWSTR Structure::*text,
                     int Structure::*room) {
  RemoteBlock block(window, sizeof(Structure) + kTextRoom * sizeof(wchar_t));
  structure.*text = reinterpret_cast<LPWSTR>(block.At(sizeof(Structure)));
  structure.*room = kTextRoom;
  // With a zero in front, a control that writes nothing reads as an empty text.
  const wchar_t none = 0;
  block.Write(sizeof(Structure), &none, sizeof none);
  block.Write(0, &structure, sizeof structure);
  SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(block.At(0)));
  wchar_t buffer[kTextRoom] = {};
  block.Read(sizeof(Structure), buffer, sizeof buffer);
  // The whole room was copied, as the text's length is not known; the forced zero gives Utf8 an
  // end to find and limits a text to 511 characters.
  buffer[kTextRoom - 1] = 0;
  return Utf8(buffer);
}

int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // A list without a header counts as having no columns, so ListViewRows then returns an empty row
  // for each item.
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

}  // namespace

std::vector<std::string> ListViewColumns(HWND list) {
  std::vector<std::string> titles;
  for (int i = 0, n = ColumnCount(list); i < n; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    titles.push_back(ReadText(list, LVM_GETCOLUMNW, i, column, &LVCOLUMNW::pszText, &LVCOLUMNW::cchTextMax));
  }
  return titles;
}

std::vector<std::vector<std::string>> ListViewRows(HWND list) {
  std::vector<std::vector<std::string>> rows;
  const int columns = ColumnCount(list);
  for (int i = 0, n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
    std::vector<std::string> row;
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      // The message takes the row from wParam, so the structure names only the column; subitem 0
      // is the item's own text.
      item.iSubItem = column;
      row.push_back(ReadText(list, LVM_GETITEMTEXTW, i, item, &LVITEMW::pszText, &LVITEMW::cchTextMax));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

POINT ColumnTitlePoint(HWND list, int column) {
  int left = 0;
  // Widths are added in index order, which matches the screen as long as no column has been moved.
  // With widths 100, 80 and 60, column 1 gives left = 100 and x = 100 + 80 / 2 = 140.
  for (int i = 0; i < column; ++i) left += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
  const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT area{};
  GetClientRect(header, &area);
  return POINT{left + width / 2, (area.bottom - area.top) / 2};
}

bool SetDatePicker(HWND picker, const SYSTEMTIME& day) {
  try {
    RemoteBlock block(picker, sizeof day);
    block.Write(0, &day, sizeof day);
    return SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(block.At(0))) != 0;
  } catch (const std::runtime_error&) {
    return false;
  }
}

bool ReadDatePicker(HWND picker, SYSTEMTIME& day) {
  try {
    RemoteBlock block(picker, sizeof day);
    // `day` is written only after this check, so the caller's value is unchanged when the result
    // is false.
    if (SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(block.At(0))) != GDT_VALID) return false;
    block.Read(0, &day, sizeof day);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace program_driver
