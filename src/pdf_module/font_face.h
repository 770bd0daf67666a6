// A font of a PDF listing as PdfFonts keeps it (see pdf_fonts.h): the face HarfBuzz
// reads, and what of it the document uses and how each glyph is coded. Shared by the
// finding of the fonts (pdf_fonts.cpp) and their embedding (font_embedding.cpp).
#pragma once

#include <hb.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pdf_module/pdf_fonts.h"

namespace corvex {

constexpr hb_tag_t Tag(const char (&name)[5]) { return HB_TAG(name[0], name[1], name[2], name[3]); }

struct PdfFonts::Face {
  std::string name;  // PostScript name
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned upem = 1000;
  bool grid = false;  // one of the two faces: printable ASCII is coded in one byte
  bool monospaced = false;
  std::vector<bool> used;     // by glyph
  std::vector<char32_t> wide;  // by glyph: the character a two-byte code draws
  std::vector<std::pair<std::uint16_t, int>> squeezed;  // glyphs wider than a cell, their widths
  // In the two faces the first glyphs used past ASCII get the free one-byte codes: by
  // glyph its code (0 none), by code its glyph and character.
  std::vector<std::uint8_t> shortCode;
  std::array<std::uint16_t, 32> shortGlyph{};
  std::array<char32_t, 32> shortCharacter{};
  std::uint8_t nextShort = 1;
  bool anyUsed = false;

  ~Face() {
    if (font != nullptr) hb_font_destroy(font);
    if (face != nullptr) hb_face_destroy(face);
    if (blob != nullptr) hb_blob_destroy(blob);
  }
  bool Glyph(char32_t c, std::uint16_t* id) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(font, c, &glyph) || glyph >= used.size()) return false;
    if (grid && glyph >= 0x8000) return false;
    *id = static_cast<std::uint16_t>(glyph);
    return true;
  }
};

}  // namespace corvex
