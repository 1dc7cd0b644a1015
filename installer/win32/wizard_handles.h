#pragma once
// Owners for the GDI and USER handles the wizard makes, so that each is
// released exactly once, whatever path the window takes to close.
#include <windows.h>

#include <commctrl.h>

#include <utility>

namespace installer {

template <typename Handle, auto Release>
class OwnedHandle {
public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, Handle{}));
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Reset(); }

  Handle Get() const { return handle_; }
  void Reset(Handle handle = Handle{}) {
    if (handle_) Release(handle_);
    handle_ = handle;
  }

private:
  Handle handle_{};
};

inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void DestroyMenuHandle(HMENU menu) { DestroyMenu(menu); }
inline void DestroyImageList(HIMAGELIST list) { ImageList_Destroy(list); }

using FontOwner = OwnedHandle<HFONT, DeleteGdiObject>;
using BitmapOwner = OwnedHandle<HBITMAP, DeleteGdiObject>;
using MenuOwner = OwnedHandle<HMENU, DestroyMenuHandle>;
using ImageListOwner = OwnedHandle<HIMAGELIST, DestroyImageList>;

// A bold variant of the window's font, `scale` times its height.
inline FontOwner BoldFontOf(HWND window, int scaleNumerator = 1, int scaleDenominator = 1) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW face{};
  GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  face.lfWeight = FW_BOLD;
  face.lfHeight = MulDiv(face.lfHeight, scaleNumerator, scaleDenominator);
  return FontOwner(CreateFontIndirectW(&face));
}

}  // namespace installer
