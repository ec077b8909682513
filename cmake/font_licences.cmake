# The licences of the fonts compressed into terrainmap, for the Windows zip: each font's
# copyright and licence as its Debian package states them (DejaVu's Bitstream Vera licence, and
# Droid Sans Fallback's copyright with the whole Apache License 2.0 that Debian's base-files
# holds), in ASCII, written to DIR/LICENSE-DejaVu.txt and DIR/LICENSE-DroidSansFallback.txt with
# their lines ending in CR LF.

# The paragraph of a Debian copyright file (machine-readable format) that starts with "Files: *",
# as plain text: its field names dropped, its continuation lines unindented, "." lines empty,
# and "(c)" for the copyright sign.
function(copyright_paragraph file out)
  file(READ ${file} text)
  string(REGEX MATCH "\nFiles: \\*\n(.*)" paragraph "${text}")
  set(paragraph "${CMAKE_MATCH_1}")
  string(FIND "${paragraph}" "\n\n" end)
  string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
  # The copyright sign, in UTF-8: any bytes outside ASCII after "Copyright".
  string(REGEX REPLACE "Copyright [^\n -~]+ " "Copyright (c) " paragraph "${paragraph}")
  string(REGEX REPLACE "\n \\.\n" "\n\n" paragraph "${paragraph}")
  string(REGEX REPLACE "\n[ \t]+" "\n" paragraph "${paragraph}")
  string(REGEX REPLACE "(^|\n)Copyright: " "\\1" paragraph "${paragraph}")
  string(REGEX REPLACE "(^|\n)License: [^\n]*" "\\1" paragraph "${paragraph}")
  string(REGEX REPLACE "\n\n\n+" "\n\n" paragraph "${paragraph}")
  set(${out} "${paragraph}" PARENT_SCOPE)
endfunction()

# font_licences(DIR)
function(font_licences dir)
  foreach(file /usr/share/doc/fonts-dejavu-core/copyright
               /usr/share/doc/fonts-droid-fallback/copyright /usr/share/common-licenses/Apache-2.0)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: apt-get install fonts-dejavu-core fonts-droid-fallback")
    endif()
  endforeach()
  copyright_paragraph(/usr/share/doc/fonts-dejavu-core/copyright dejavu)
  set(dejavu_text
      "DejaVu Sans and DejaVu Sans Bold, the fonts terrainmap.exe draws the texts of its\n"
      "PNG pictures in, are part of it under this licence (as Debian's fonts-dejavu-core\n"
      "states it):\n\n${dejavu}\n")
  copyright_paragraph(/usr/share/doc/fonts-droid-fallback/copyright droid)
  file(READ /usr/share/common-licenses/Apache-2.0 apache)
  set(droid_text
      "Droid Sans Fallback, the font terrainmap.exe draws the Chinese and Japanese\n"
      "characters of its PNG pictures in, is part of it under the Apache License,\n"
      "Version 2.0 (as Debian's fonts-droid-fallback states it), whose whole text\n"
      "follows.\n\n${droid}\n${apache}")
  foreach(name dejavu droid)
    string(CONCAT text ${${name}_text})
    string(REPLACE "\n" "\r\n" text "${text}")
    set(${name}_text "${text}")
  endforeach()
  file(WRITE ${dir}/LICENSE-DejaVu.txt "${dejavu_text}")
  file(WRITE ${dir}/LICENSE-DroidSansFallback.txt "${droid_text}")
endfunction()
