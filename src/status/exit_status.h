// The tools' exit statuses, which scripts and batch files rely on.
#pragma once

namespace exit_status {

// terraindesc exits kWritten after writing the document (1, not 0, is its status for a written
// document); terrainmap exits kWhole when the description is whole (and, for its file list,
// every file was found and checked) and kFilesLacking when a file is missing or fails its check.
// Every other failure of either tool exits kFailed, so that no failure can be taken for success.
inline constexpr int kWhole = 0;
inline constexpr int kWritten = 1;
inline constexpr int kFilesLacking = 1;
inline constexpr int kFailed = 2;

}  // namespace exit_status
