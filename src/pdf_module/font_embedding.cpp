// Embedding the fonts of a PDF listing (see pdf_fonts.h): each font as the subset of
// the glyphs used (HarfBuzz), declared one grid cell wide, with the map back from its
// codes to the characters so that the text can be found and copied.
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "pdf_module/font_face.h"
#include "pdf_module/pdf_file.h"
#include "pdf_module/pdf_fonts.h"

namespace corvex {
namespace {

// Font tables store numbers high byte first: the bytes FF 06 give -250.
std::int16_t Signed16(const char* at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(at[0]) << 8 | static_cast<unsigned char>(at[1]));
}

// Writes exactly `digits` digits, padded with zeros; higher bits of the value are lost. 0x41 with
// 4 digits gives 0041.
void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

// Characters past U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and
// DE00.
void AppendUtf16Hex(std::string& out, char32_t c) {
  if (c >= 0x10000) {
    const std::uint32_t v = c - 0x10000;
    AppendHex(out, 0xD800 + (v >> 10), 4);
    AppendHex(out, 0xDC00 + (v & 0x3FF), 4);
  } else {
    AppendHex(out, c, 4);
  }
}

}  // namespace

// WriteFace builds its subset from face.used alone, so the ASCII characters, noted apart in
// asciiUsed_, have to be entered there before the first face is written.
void PdfFonts::Write(PdfFile& file, int resources) {
  for (std::size_t face = 0; face < 2; ++face) {
    for (std::size_t c = 32; c < 127; ++c) {
      if (!asciiUsed_[face][c]) continue;
      faces_[face]->used[ascii_[face][c].id] = true;
      faces_[face]->anyUsed = true;
    }
  }
  std::string dictionary = "<< /Font <<";
  for (std::size_t k = 0; k < faces_.size(); ++k) {
    if (!faces_[k]->anyUsed) continue;
    // The number is reserved first so that the dictionary can name the font before its object
    // exists. The name /F follows the index in faces_, so a face left out leaves a gap and does
    // not rename the others.
    const int type0 = file.Reserve();
    dictionary += " /F";
    AppendInteger(dictionary, static_cast<std::int64_t>(k));
    dictionary += ' ';
    AppendInteger(dictionary, type0);
    dictionary += " 0 R";
    WriteFace(file, *faces_[k], type0);
  }
  dictionary += " >> >>";
  file.Object(resources, dictionary);
}

// Writes one face as a chain of objects: the Type0 font under the number `type0`, its CIDFont, the
// descriptor and the font program, along with the maps for encoding and text. The numbers are
// reserved up front because the objects refer to one another.
void PdfFonts::WriteFace(PdfFile& file, Face& face, int type0) {
  // Turns font units into thousandths of an em: with 2048 units to the em, 1536 becomes 750.
  const double scale = 1000.0 / face.upem;
  // The subset: the glyphs used, at their own numbers, without hinting or layout tables.
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  // Glyph 0 stands in for a missing glyph, so it goes in even when no text used it.
  hb_set_add(glyphs, 0);
  // The hash runs over the used glyph numbers in rising order, so the same set of glyphs gives the
  // same name prefix below.
  std::uint32_t hash = 2166136261u;
  for (std::size_t g = 0; g < face.used.size(); ++g) {
    if (!face.used[g]) continue;
    hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
    hash = (hash ^ static_cast<std::uint32_t>(g)) * 16777619u;
  }
  // Keeping the glyph numbers is what lets the codes and the identity CID map below name glyphs
  // directly; a renumbered subset would show wrong ones.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  // The text names its glyphs by number, so the tables for substitution, positioning and kerning
  // have no use in the embedded font.
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag : {Tag("GSUB"), Tag("GPOS"), Tag("GDEF"), Tag("kern"), Tag("hdmx"), Tag("VDMX"),
                             Tag("LTSH"), Tag("gasp"), Tag("FFTM"), Tag("DSIG")}) {
    hb_set_add(dropped, tag);
  }
  hb_face_t* subset = hb_subset_or_fail(face.face, input);
  hb_subset_input_destroy(input);
  // If subsetting fails, the whole font is embedded, and its glyph numbers are the same. Either
  // branch takes a reference of its own, so the one destroy after the stream is written fits both.
  hb_blob_t* program = subset != nullptr ? hb_face_reference_blob(subset) : hb_blob_reference(face.blob);
  unsigned programLength = 0;
  const char* programData = hb_blob_get_data(program, &programLength);

  // PDF marks a subset font by six capital letters and a plus sign before its name; each remainder
  // from 0 to 25 gives A to Z.
  std::string baseFont;
  for (int k = 0; k < 6; ++k) {
    baseFont += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  baseFont += '+';
  baseFont += face.name;

  const int cidFont = file.Reserve();
  const int descriptor = file.Reserve();
  const int fontFile = file.Reserve();
  const int toUnicode = file.Reserve();
  // Only a grid face needs an encoding map of its own; the others use the predefined Identity-H.
  const int encoding = face.grid ? file.Reserve() : 0;

  std::string text = " /Length1 ";
  AppendInteger(text, programLength);
  file.Stream(fontFile, text, std::string_view(programData, programLength));
  // programData points into this blob, so it may be released only after the stream has been
  // written.
  hb_blob_destroy(program);
  if (subset != nullptr) hb_face_destroy(subset);

  // The descriptor's measures, in thousandths of an em.
  hb_blob_t* head = hb_face_reference_table(face.face, Tag("head"));
  unsigned headLength = 0;
  const char* headData = hb_blob_get_data(head, &headLength);
  std::int16_t box[4] = {0, -250, 1000, 1000};
  // The bounding box is four signed 16-bit numbers at bytes 36 to 43 of the table, so a table
  // shorter than 44 bytes leaves the values above.
  if (headLength >= 44) {
    for (int k = 0; k < 4; ++k) box[k] = Signed16(headData + 36 + 2 * k);
  }
  hb_blob_destroy(head);
  hb_position_t ascender = 0, descender = 0, capHeight = 0;
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight);
  text = "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags ";
  // 32 marks the font as nonsymbolic, and 33 adds the bit for fixed pitch.
  AppendInteger(text, face.monospaced ? 33 : 32);
  text += " /FontBBox [";
  for (const std::int16_t v : box) {
    text += ' ';
    AppendInteger(text, static_cast<std::int64_t>(v * scale));
  }
  text += " ] /ItalicAngle 0 /Ascent ";
  AppendInteger(text, static_cast<std::int64_t>(ascender * scale));
  text += " /Descent ";
  AppendInteger(text, static_cast<std::int64_t>(descender * scale));
  text += " /CapHeight ";
  AppendInteger(text, static_cast<std::int64_t>(capHeight * scale));
  text += " /StemV 80 /FontFile2 ";
  AppendInteger(text, fontFile);
  text += " 0 R >>";
  file.Object(descriptor, text);

  text = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseFont +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
  AppendInteger(text, descriptor);
  text += " 0 R /DW ";
  // /DW gives every glyph the width of a cell, and /W lists only the exceptions: the pair 70 and
  // 550 is written as 70 [550].
  AppendInteger(text, std::llround(cellWidth_));
  if (!face.squeezed.empty()) {
    std::sort(face.squeezed.begin(), face.squeezed.end());
    text += " /W [";
    for (const auto& [glyph, width] : face.squeezed) {
      text += ' ';
      AppendInteger(text, glyph);
      text += " [";
      AppendInteger(text, width);
      text += ']';
    }
    text += " ]";
  }
  text += " /CIDToGIDMap /Identity >>";
  file.Object(cidFont, text);

  // The codes: printable ASCII in one byte, every glyph of the two faces as 0x8000
  // plus its number, and a fallback font's glyphs as their numbers.
  const char* header =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (%s) /Supplement 0 >> def\n";
  // Starts a map afresh in `cmap`, which lets one string serve both maps. For a grid face the
  // first byte tells the length of a code: below 80 it stands alone, from 80 on a second byte
  // follows.
  const auto begin = [&](std::string& cmap, const char* ordering, const char* name, int type) {
    cmap = header;
    cmap.replace(cmap.find("%s"), 2, ordering);
    cmap += "/CMapName /";
    cmap += name;
    cmap += " def\n/CMapType ";
    AppendInteger(cmap, type);
    cmap += face.grid ? " def\n2 begincodespacerange\n<00> <7F>\n<8000> <FFFF>\nendcodespacerange\n"
                      : " def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  };
  const char* trailer = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  std::string cmap;
  if (face.grid) {
    begin(cmap, "Identity", "Corvex-Grid", 1);
    // Picks the row of ascii_ for this face: 1 for the second face, 0 for any other grid face.
    const int which = &face == faces_[1].get() ? 1 : 0;
    std::vector<std::pair<int, int>> singles;
    for (int c = 32; c < 127; ++c) {
      const FontGlyph glyph = ascii_[static_cast<std::size_t>(which)][static_cast<std::size_t>(c)];
      // The glyph for an ASCII character may come from another font; such a code is left out of
      // this face's map.
      if (faces_[glyph.font].get() == &face) singles.emplace_back(c, glyph.id);
    }
    // Short codes are those below 32 that have been given out, without line feed and carriage
    // return. The text map below skips the same two, and the loops must stay in step.
    for (int code = 1; code < face.nextShort && code < 32; ++code) {
      if (code != '\n' && code != '\r') singles.emplace_back(code, face.shortGlyph[static_cast<std::size_t>(code)]);
    }
    std::sort(singles.begin(), singles.end());
    // A CMap block may hold at most 100 entries. The most there can be here is 29 short codes and
    // 95 ASCII ones, which makes blocks of 100 and 24.
    for (std::size_t from = 0; from < singles.size(); from += 100) {
      const std::size_t to = std::min(singles.size(), from + 100);
      AppendInteger(cmap, static_cast<std::int64_t>(to - from));
      cmap += " begincidchar\n";
      for (std::size_t k = from; k < to; ++k) {
        cmap += '<';
        AppendHex(cmap, static_cast<std::uint32_t>(singles[k].first), 2);
        cmap += "> ";
        AppendInteger(cmap, singles[k].second);
        cmap += '\n';
      }
      cmap += "endcidchar\n";
    }
    // The range starts at CID 0, so code 8041 selects glyph 65.
    cmap += "1 begincidrange\n<8000> <FFFF> 0\nendcidrange\n";
    cmap += trailer;
    // The map's name and system info stand both in this dictionary and in the map's text, and
    // should be changed together.
    file.Stream(encoding,
                " /Type /CMap /CMapName /Corvex-Grid /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                "/Supplement 0 >>",
                cmap);
  }

  begin(cmap, "UCS", "Adobe-Identity-UCS", 2);
  // Printable ASCII codes are their own characters, so one range covers them whichever were used.
  if (face.grid) cmap += "1 beginbfrange\n<20> <7E> <0020>\nendbfrange\n";
  std::vector<std::pair<std::uint32_t, char32_t>> wide;
  for (int code = 1; face.grid && code < face.nextShort && code < 32; ++code) {
    if (code != '\n' && code != '\r') wide.emplace_back(code, face.shortCharacter[static_cast<std::size_t>(code)]);
  }
  for (std::size_t g = 0; g < face.wide.size(); ++g) {
    // Zero means that no character is recorded for the glyph, so it gets no entry. In a grid face
    // glyph 300 has the code 812C.
    if (face.wide[g] != 0) wide.emplace_back(static_cast<std::uint32_t>(face.grid ? 0x8000 | g : g), face.wide[g]);
  }
  for (std::size_t from = 0; from < wide.size(); from += 100) {
    const std::size_t to = std::min(wide.size(), from + 100);
    AppendInteger(cmap, static_cast<std::int64_t>(to - from));
    cmap += " beginbfchar\n";
    for (std::size_t k = from; k < to; ++k) {
      cmap += '<';
      AppendHex(cmap, wide[k].first, wide[k].first < 0x80 ? 2 : 4);
      cmap += "> <";
      AppendUtf16Hex(cmap, wide[k].second);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += trailer;
  file.Stream(toUnicode, "", cmap);

  text = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding ";
  // Identity-H reads each two-byte code as the CID itself, which the identity map of the CIDFont
  // passes on as the glyph number.
  if (face.grid) {
    AppendInteger(text, encoding);
    text += " 0 R";
  } else {
    text += "/Identity-H";
  }
  text += " /DescendantFonts [";
  AppendInteger(text, cidFont);
  text += " 0 R] /ToUnicode ";
  AppendInteger(text, toUnicode);
  text += " 0 R >>";
  file.Object(type0, text);
}

}  // namespace corvex
