// What Terrain Maker's window asks of Windows besides its dialog: message boxes, the system's
// Open and Save dialogs, and the picture drawn into its place, scaled to fit.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "port/port.h"
#include "terrainmap/picture/png/raster.h"

namespace port {

// Shows text (UTF-8) in a message box over window, with icon (MB_ICONWARNING, ...), and waits
// for OK.
void Message(HWND window, const std::string& text, UINT icon);

// What a file dialog looks for: the patterns it lists and the extension it adds.
enum class FileKind { kImage, kGrid, kDescription, kPicture };

// The system's Open dialog for a file of kind, starting at current (a path, or empty); the file
// chosen, or nullopt when none was.
std::optional<NativeName> AskOpenFile(HWND window, const NativeName& current, FileKind kind);

// The system's Save dialog for a file of kind, offering suggested; it asks before a file there
// is replaced. The file chosen, or nullopt when none was.
std::optional<NativeName> AskSaveFile(HWND window, const NativeName& suggested, FileKind kind);

// A picture shown in an owner-drawn control, scaled to fit it whole.
class Picture {
 public:
  // Shows canvas from now on (its pixels copied as Windows draws them).
  void Show(const terrainmap::png::Canvas& canvas);
  // Shows nothing.
  void Clear();
  // Draws the picture, or the control's ground, as WM_DRAWITEM asks.
  void Draw(const DRAWITEMSTRUCT& item) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> bgr_;  // the same as a DIB's rows: blue first, each padded to 4 bytes
};

}  // namespace port
