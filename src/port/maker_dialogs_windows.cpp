// Terrain Maker's message boxes, file dialogs and picture on Windows.
#include "port/maker_dialogs_windows.h"

#include <commdlg.h>

#include "port/windows_port.h"

namespace port {
namespace {

// The filter of a file dialog: pairs of a name and its patterns, each ended by a NUL.
std::wstring Filter(FileKind kind) {
  switch (kind) {
    case FileKind::kImage:
      // The explicit length keeps the embedded NULs, where a constructor given only the pointer
      // would stop at the first one. The string's own terminator then follows the last NUL, making
      // the pair that ends the dialog's list.
      return std::wstring(L"Targa images (*.tga)\0*.tga\0All files (*.*)\0*.*\0", 48);
    case FileKind::kGrid:
      return std::wstring(L"ASCII grids (*.asc)\0*.asc\0All files (*.*)\0*.*\0", 46);
    case FileKind::kDescription:
      return std::wstring(L"Terrain descriptions (*.txt)\0*.txt\0All files (*.*)\0*.*\0", 55);
    case FileKind::kPicture:
      return std::wstring(L"PNG pictures (*.png)\0*.png\0", 27);
  }
  // Reached only for a value outside the enumeration, and gives an empty filter.
  return {};
}

// The default extension, without its dot, which the dialog appends when the name typed has none.
const wchar_t* Extension(FileKind kind) {
  switch (kind) {
    case FileKind::kImage:
      return L"tga";
    case FileKind::kGrid:
      return L"asc";
    case FileKind::kDescription:
      return L"txt";
    case FileKind::kPicture:
      return L"png";
  }
  return L"";
}

// Runs the Open or Save dialog, starting at start.
std::optional<NativeName> AskFile(HWND window, const NativeName& start, FileKind kind, bool save) {
  // Room for any path Windows can have.
  std::wstring file(32768, L'\0');
  // Copies start in front of the NULs, clipped to size - 1 characters so at least one NUL always
  // ends the buffer; a 40-character start fills positions 0 to 39 and leaves the rest NUL.
  file.replace(0, std::min(start.size(), file.size() - 1), start);
  const std::wstring filter = Filter(kind);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  // nMaxFile counts characters, not bytes.
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = Extension(kind);
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  // Zero from either dialog means it was cancelled or failed; both give nullopt.
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) {
    return std::nullopt;
  }
  // The dialog writes one NUL-terminated path, since multiple selection is not asked for. The
  // string is cut at that NUL.
  file.resize(file.find(L'\0'));
  return file;
}

}  // namespace

void Message(HWND window, const std::string& text, UINT icon) {
  MessageBoxW(window, FromUtf8(text).c_str(), L"Terrain Maker", MB_OK | icon);
}

std::optional<NativeName> AskOpenFile(HWND window, const NativeName& current, FileKind kind) {
  return AskFile(window, current, kind, false);
}

std::optional<NativeName> AskSaveFile(HWND window, const NativeName& suggested, FileKind kind) {
  return AskFile(window, suggested, kind, true);
}

void Picture::Show(const terrainmap::png::Canvas& canvas) {
  width_ = canvas.width();
  height_ = canvas.height();
  const std::vector<uint8_t>& rgb = canvas.pixels();
  // Each DIB row is padded to a multiple of 4 bytes. For a width of 5, 15 bytes round up to (15 +
  // 3) / 4 * 4 = 18.
  const size_t row = (static_cast<size_t>(width_) * 3 + 3) / 4 * 4;
  // Zero-filled so the padding bytes at each row's end are set.
  bgr_.assign(row * static_cast<size_t>(height_), 0);
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(width_); ++x) {
      // The canvas rows are unpadded RGB, 3 bytes per pixel, so the source index uses width rather
      // than row.
      const uint8_t* from = &rgb[(y * static_cast<size_t>(width_) + x) * 3];
      uint8_t* to = &bgr_[y * row + x * 3];
      // Red and blue swap places, since a 24-bit DIB stores blue first.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
}

void Picture::Clear() {
  width_ = height_ = 0;
  bgr_.clear();
}

void Picture::Draw(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_WINDOW));
  // A width of zero means Clear was called or nothing was ever shown, so only the background is
  // painted.
  if (width_ == 0) {
    return;
  }
  // The largest size that fits, the picture's sides in proportion, in the middle.
  const int room_x = box.right - box.left, room_y = box.bottom - box.top;
  // Fits the width first. In a 400x300 box, a 200x100 picture gives 400*100/200 = 200 rows, which
  // fits, so it is shown at 400x200 with 50 rows above it. A 100x200 picture would need 800 rows,
  // so the height is clamped to 300 and the width becomes 150. The int64_t product cannot
  // overflow.
  int shown_x = room_x, shown_y = static_cast<int>(int64_t{room_x} * height_ / width_);
  if (shown_y > room_y) {
    shown_y = room_y;
    shown_x = static_cast<int>(int64_t{room_y} * width_ / height_);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  // A negative height makes the DIB top-down, matching the order Show filled bgr_ in.
  info.bmiHeader.biHeight = -height_;  // its rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(item.hDC, HALFTONE);
  // HALFTONE mode needs the brush origin reset after it is set.
  SetBrushOrgEx(item.hDC, 0, 0, nullptr);
  // Half the room left over on each axis centres the picture.
  StretchDIBits(item.hDC, box.left + (room_x - shown_x) / 2, box.top + (room_y - shown_y) / 2,
                shown_x, shown_y, 0, 0, width_, height_, bgr_.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
}

}  // namespace port
