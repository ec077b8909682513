// What the file list's tests share: Targa images and ASCII grids as bytes, a description of
// known files in given folders, and its file list as checked there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/description.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {

// A Targa image's bytes: colour-mapped with colours entries of 24 bits unless colours is 0,
// bits a pixel, uncompressed, cut to at most size bytes.
inline std::string Targa(int width, int height, int bits = 8, int colours = 256,
                         size_t size = SIZE_MAX) {
  std::string bytes(18, '\0');
  bytes[1] = colours > 0 ? 1 : 0;
  bytes[2] = colours > 0 ? 1 : 2;
  bytes[5] = static_cast<char>(colours & 0xFF);
  bytes[6] = static_cast<char>(colours >> 8);
  bytes[7] = colours > 0 ? 24 : 0;
  bytes[12] = static_cast<char>(width & 0xFF);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xFF);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = static_cast<char>(bits);
  bytes.append(static_cast<size_t>(colours) * 3, '\x10');
  bytes.append(
      static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bits / 8),
      '\x01');
  return bytes.substr(0, size);
}

// An ASCII grid of columns by rows points, its header as given or the usual one, each value
// written as value.
inline std::string Grid(int columns, int rows, const std::string& header = "",
                        const std::string& value = "15") {
  std::string text = header.empty() ? "ncols " + std::to_string(columns) + "\r\nnrows " +
                                          std::to_string(rows) +
                                          "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3.0\r\n"
                                          "NODATA_value -9999\r\n"
                                    : header;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      text += column == 0 ? value : " " + value;
    }
    text += "\r\n";
  }
  return text;
}

// A 512-cell square: a.asc and b.asc for 128-cell tiles, c.asc for 256-cell ones, and pal.tga
// as the palette and a texture map of 16 cells at 4 pixels a cell: 64 by 64.
inline std::string Description(const std::string& texture_path, const std::string& elevation_path) {
  const auto tile = [](int64_t x, int64_t y, int64_t side, const char* name) {
    return test_support::PlacedTile{x, y, side, name, "1.5", ""};
  };
  std::string text = test_support::DescriptionOf(
      512,
      {tile(0, 0, 128, "a.asc"), tile(128, 0, 128, "a.asc"), tile(0, 128, 128, "b.asc"),
       tile(128, 128, 128, "b.asc"), tile(256, 0, 256, "c.asc"), tile(0, 256, 256, "c.asc"),
       tile(256, 256, 256, "c.asc")},
      {{0, 0}}, 16);
  text.replace(text.find("ElevationPath=C:\\X\\"), 19, "ElevationPath=" + elevation_path);
  text.replace(text.find("TextureMapPath=C:\\X\\"), 20, "TextureMapPath=" + texture_path);
  return text;
}

// The file list of description, its files checked in the folders given.
inline std::string List(const std::string& description, const Folders& folders = {},
                        FileChecks* checks = nullptr) {
  const Names names;
  FileList list;
  EXPECT_EQ(CheckDescription(description, &list), "");
  FileChecks checked = CheckFiles(list, folders, names);
  std::string text = FileListText(list, checked, names, true);
  for (const std::string& note : checked.notes) {
    text += "note: " + note + "\n";
  }
  if (checks != nullptr) {
    *checks = std::move(checked);
  }
  return text;
}

inline std::string Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace terrainmap
