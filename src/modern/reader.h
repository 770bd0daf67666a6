#pragma once

// The modern dialect's reading of one source line: the bytes are kept as they are (no
// top bit cleared) and the line is made valid UTF-8 (see text/utf8_text.h). Up to 16384
// bytes of a line are kept for the analysis; the listing cuts it after 255 characters.
// The classic reading is in source_reader.cpp.

#include <string>

#include "platform/byte_io.h"

namespace corvex {

// Reads one line from `file` into `line`: the bytes up to, not including, the line feed
// that ends it; a byte 26 ends the file. `raw` is storage kept from line to line.
// True when the line is ASCII, as most are: each of its characters is one byte, and
// `line` holds the bytes (`raw` is then no longer the line's).
bool ReadModernLine(ByteReader& file, std::string& line, std::string& raw);

}  // namespace corvex
