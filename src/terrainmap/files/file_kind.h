// What a file that a user gives as a description is when it is one of the files a description
// names, or another picture, told from its first bytes: a texture or an elevation grid dropped by
// mistake is named as such, rather than by the lines it breaks.
#pragma once

#include <string_view>

namespace terrainmap {

// What a file starting with start (its first bytes, up to kHeaderBytes) is when it is no text:
// "a Targa image" (a header ReadTarga reads), "an ASCII grid" (its first word a key of a grid's
// header, in any case), or a kind OtherKind names ("a PNG image"); "" for none of them.
std::string_view KindOfFile(std::string_view start);

}  // namespace terrainmap
