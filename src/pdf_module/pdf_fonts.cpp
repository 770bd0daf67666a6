// Finding and using the fonts of a PDF listing (see pdf_fonts.h): the two faces of the
// grid through fontconfig, a fallback for a character they lack, and each glyph's code;
// font_embedding.cpp writes them into the document.
#include "pdf_module/pdf_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "pdf_module/font_face.h"
#include "pdf_module/pdf_file.h"

namespace corvex {
namespace {

// Chooses a font, a glyph and a code for each character. Load must succeed first: it opens the
// regular face as number 0 and the bold one as number 1, measures the cell and fills the ASCII
// tables. Find then answers from those tables or a cache, and for a character its face lacks goes
// to Fallback, which opens further fonts as they are needed. AppendCode turns a glyph into string
// bytes and marks it as used. A FontGlyph's font number is an index into faces_, so faces are only
// ever added at the end.
constexpr const char* kGridFamily = "DejaVu Sans Mono";
constexpr std::size_t kMostFaces = 64;
// fontconfig does not survive memory running out while it reads its configuration and
// caches; this much room is made sure of before it is asked.
constexpr std::size_t kFontRoom = 16 << 20;

struct Matched {
  std::string path;
  int index = 0;
  std::string family;
};

// The font fontconfig gives for a pattern such as "DejaVu Sans Mono:weight=bold".
bool Match(const std::string& pattern, Matched* matched) {
  FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (asked == nullptr) return false;
  // fontconfig wants the configuration's rules and then its defaults applied to a pattern before
  // it matches.
  FcConfigSubstitute(nullptr, asked, FcMatchPattern);
  FcDefaultSubstitute(asked);
  FcResult result = FcResultNoMatch;
  // This gives the nearest font, which may be of quite another family; Load therefore compares the
  // family it gets back.
  FcPattern* found = FcFontMatch(nullptr, asked, &result);
  FcPatternDestroy(asked);
  if (found == nullptr) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  const bool named = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (FcPatternGetInteger(found, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  if (FcPatternGetString(found, FC_FAMILY, 0, &family) != FcResultMatch) family = nullptr;
  if (named) {
    // The strings belong to the found pattern, so they are copied before it is destroyed.
    matched->path = reinterpret_cast<const char*>(file);
    matched->index = index;
    matched->family = family != nullptr ? reinterpret_cast<const char*>(family) : "";
  }
  FcPatternDestroy(found);
  return named;
}

}  // namespace

PdfFonts::PdfFonts() = default;

PdfFonts::~PdfFonts() {
  if (fallbacks_ != nullptr) FcFontSetDestroy(static_cast<FcFontSet*>(fallbacks_));
}

// Gives null for a file that is missing, has no TrueType outlines or comes after the most faces
// allowed. The face joins faces_ only at the end, so a caller finds its number as the size less
// one, and a face given up on the way is released by its destructor.
PdfFonts::Face* PdfFonts::Open(const std::string& path, int index, bool grid) {
  auto face = std::make_unique<Face>();
  face->blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (face->blob == nullptr) {
    // A font that is there and cannot be read in is one that memory cannot hold.
    if (::access(path.c_str(), R_OK) == 0) throw std::bad_alloc();
    return nullptr;
  }
  face->face = hb_face_create(face->blob, static_cast<unsigned>(index));
  // Glyphs are embedded as TrueType outlines.
  hb_blob_t* glyf = hb_face_reference_table(face->face, Tag("glyf"));
  const bool outlines = hb_blob_get_length(glyf) > 0;
  hb_blob_destroy(glyf);
  if (!outlines || faces_.size() >= kMostFaces) return nullptr;
  face->font = hb_font_create(face->face);
  face->upem = std::max(1u, hb_face_get_upem(face->face));
  face->grid = grid;
  const unsigned count = hb_face_get_glyph_count(face->face);
  // The tables have one entry for each glyph. Face::Glyph turns down ids past the end, so those it
  // gives can index them.
  face->used.assign(count, false);
  face->wide.assign(count, 0);
  face->shortCode.assign(count, 0);
  char name[128];
  unsigned length = sizeof name;
  if (hb_ot_name_get_utf8(face->face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name) > 0) {
    // Keeps printable characters other than those that would end or escape a PDF name.
    for (unsigned k = 0; k < length; ++k) {
      const char c = name[k];
      if (c > ' ' && c < 127 && c != '/' && c != '(' && c != ')' && c != '[' && c != ']' && c != '<' &&
          c != '>' && c != '{' && c != '}' && c != '%' && c != '#') {
        face->name += c;
      }
    }
  }
  // The number is the place the face is about to take in faces_, so such names differ.
  if (face->name.empty()) face->name = "Font" + std::to_string(faces_.size());
  hb_blob_t* post = hb_face_reference_table(face->face, Tag("post"));
  unsigned postLength = 0;
  const char* postData = hb_blob_get_data(post, &postLength);
  // Bytes 12 to 15 of the "post" table are its fixed-pitch field; anything but zero means
  // monospaced.
  face->monospaced = postLength >= 16 && (postData[12] | postData[13] | postData[14] | postData[15]) != 0;
  hb_blob_destroy(post);
  faces_.push_back(std::move(face));
  return faces_.back().get();
}

// A false return comes with a reason in failure, while a lack of memory is thrown. A substitute
// for the wanted family is no failure and only sets warning_.
bool PdfFonts::Load(std::string* failure) {
  void* room = std::malloc(kFontRoom);
  if (room == nullptr) throw std::bad_alloc();
  std::free(room);
  Matched plain;
  if (!Match(kGridFamily, &plain) || plain.family != kGridFamily) {
    const std::string instead = plain.family;
    if (!Match("monospace:fontformat=TrueType", &plain)) {
      *failure = std::string("no monospaced font found (") + kGridFamily + " is in fonts-dejavu-core)";
      return false;
    }
    warning_ = std::string(kGridFamily) + " was not found (install fonts-dejavu-core); the PDF is drawn in " +
               (plain.family.empty() ? instead : plain.family);
  }
  Matched bold;
  // A bold font of another family could have another advance and break the grid, so the regular
  // one then serves for both.
  if (!Match(plain.family + ":weight=bold", &bold) || bold.family != plain.family) bold = plain;
  if (Open(plain.path, plain.index, true) == nullptr) {
    *failure = "cannot read the font " + plain.path;
    return false;
  }
  // Face 1 must exist, as the other methods index it without asking; if the bold file cannot be
  // used, the regular one is opened a second time.
  if (Open(bold.path, bold.index, true) == nullptr && Open(plain.path, plain.index, true) == nullptr) {
    *failure = "cannot read the font " + plain.path;
    return false;
  }
  // Lets Fallback recognise this file in fontconfig's list without opening it again.
  opened_[plain.path + ":" + std::to_string(plain.index)] = 0;

  Face& face = *faces_[0];
  hb_position_t ascender = 0;
  hb_position_t descender = 0;
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
  std::uint16_t m = 0;
  const double advance = face.Glyph('M', &m) ? hb_font_get_glyph_h_advance(face.font, m) : 0.6 * face.upem;
  measures_.advance = advance > 0 ? advance / face.upem : 0.6;
  // The grid's advance as the fonts declare it, in whole thousandths of an em (some
  // readers take no fraction there).
  measures_.advance = static_cast<double>(std::llround(measures_.advance * 1e3)) / 1e3;
  // HarfBuzz gives the descender as a negative number below the baseline, so the difference is the
  // full height. If it is not above 0, the measures keep the values they had.
  if (ascender - descender > 0) {
    measures_.lineHeight = static_cast<double>(ascender - descender) / face.upem;
    measures_.ascender = static_cast<double>(ascender) / face.upem;
  }
  // In thousandths of an em, like the widths in Squeeze: an advance of 1233 in 2048 units rounds
  // to 0.602 and makes the cell 602.
  cellWidth_ = measures_.advance * 1000;

  // Runs once both faces are open, because Fallback looks into the other one. ownAscii_ is false
  // where another font has to stand in for the face.
  for (int bolded = 0; bolded < 2; ++bolded) {
    for (char32_t c = 32; c < 127; ++c) {
      FontGlyph& glyph = ascii_[static_cast<std::size_t>(bolded)][c];
      glyph.font = static_cast<std::uint16_t>(bolded);
      if (!faces_[glyph.font]->Glyph(c, &glyph.id)) glyph = Fallback(c, bolded != 0);
      ownAscii_[static_cast<std::size_t>(bolded)][c] = glyph.font == bolded;
    }
  }
  return true;
}

// Answers for other characters are kept by weight, failures included, so the search through the
// fonts is made once for each.
FontGlyph PdfFonts::Find(char32_t character, bool bold) {
  const int which = bold ? 1 : 0;
  if (character < 128) return ascii_[static_cast<std::size_t>(which)][character];
  auto& found = found_[static_cast<std::size_t>(which)];
  const auto known = found.find(character);
  if (known != found.end()) return known->second;
  FontGlyph glyph{static_cast<std::uint16_t>(which), 0};
  if (!faces_[glyph.font]->Glyph(character, &glyph.id)) glyph = Fallback(character, bold);
  found.emplace(character, glyph);
  return glyph;
}

FontGlyph PdfFonts::Fallback(char32_t character, bool bold) {
  // Glyph 0 is the one a TrueType font shows for a missing character.
  const FontGlyph none{static_cast<std::uint16_t>(bold ? 1 : 0), 0};
  // The other face of the two first, then what fontconfig offers.
  std::uint16_t id = 0;
  if (faces_[bold ? 0 : 1]->Glyph(character, &id)) return FontGlyph{static_cast<std::uint16_t>(bold ? 0 : 1), id};
  // A flag and not a test of the pointer, so that a sort which gave nothing is not tried again.
  if (!fallbacksSought_) {
    fallbacksSought_ = true;
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(kGridFamily));
    if (asked != nullptr) {
      FcConfigSubstitute(nullptr, asked, FcMatchPattern);
      FcDefaultSubstitute(asked);
      FcResult result = FcResultNoMatch;
      // FcTrue drops fonts that add no characters to those before them. The set belongs to this
      // object and is released in the destructor.
      fallbacks_ = FcFontSort(nullptr, asked, FcTrue, nullptr, &result);
      FcPatternDestroy(asked);
    }
  }
  const auto* fonts = static_cast<FcFontSet*>(fallbacks_);
  if (fonts == nullptr) return none;
  for (int k = 0; k < fonts->nfont; ++k) {
    FcPattern* font = fonts->fonts[k];
    FcCharSet* characters = nullptr;
    // The character set is known without opening the file, so fonts that lack the character cost
    // little.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
        !FcCharSetHasChar(characters, character)) {
      continue;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // One file can hold several faces, so the index is part of the key.
    const std::string key = reinterpret_cast<const char*>(file) + (":" + std::to_string(index));
    auto at = opened_.find(key);
    if (at == opened_.end()) {
      Face* face = Open(reinterpret_cast<const char*>(file), index, false);
      // A font that cannot be used is not tried again.
      at = opened_.emplace(key, face != nullptr ? static_cast<std::uint16_t>(faces_.size() - 1) : 0xFFFF).first;
    }
    // 0xFFFF marks a font that could not be used, and faces 0 and 1 have been asked already.
    if (at->second == 0xFFFF || at->second < 2) continue;
    // The font's own character map has the last word; if it lacks the character after all, the
    // search goes on.
    if (faces_[at->second]->Glyph(character, &id)) return FontGlyph{at->second, id};
  }
  return none;
}

// Gives the factor that narrows a glyph to one cell, or 1 where it fits: in a cell of 602, a glyph
// 1000 wide gets 0.602. Half a thousandth is let pass as rounding.
double PdfFonts::Squeeze(FontGlyph glyph) {
  Face& face = *faces_[glyph.font];
  if (face.grid) return 1;
  const double width = 1000.0 * hb_font_get_glyph_h_advance(face.font, glyph.id) / face.upem;
  if (width <= cellWidth_ + 0.5) return 1;
  // The factor is taken from the same whole number that is kept as the glyph's width, so the two
  // multiply back to the cell.
  const int declared = static_cast<int>(std::lround(width));
  if (std::find_if(face.squeezed.begin(), face.squeezed.end(),
                   [&](const auto& entry) { return entry.first == glyph.id; }) == face.squeezed.end()) {
    face.squeezed.emplace_back(glyph.id, declared);
  }
  return cellWidth_ / declared;
}

// A grid face codes printable ASCII as itself, then gives the one-byte codes below 32 to the first
// other glyphs, and uses two bytes for the rest. Other faces use two bytes throughout.
void PdfFonts::AppendCode(std::string& out, FontGlyph glyph, char32_t character) {
  Face& face = *faces_[glyph.font];
  // Marked before any of the returns below, so that a glyph counts as used whichever code it gets.
  face.anyUsed = true;
  face.used[glyph.id] = true;
  // The character alone is not enough: the byte stands for the glyph in the ASCII table, so a
  // different glyph needs a code of its own.
  if (face.grid && character >= 32 && character < 127 && ascii_[glyph.font][character].id == glyph.id &&
      ascii_[glyph.font][character].font == glyph.font) {
    out += static_cast<char>(character);
    return;
  }
  if (face.grid) {
    std::uint8_t code = face.shortCode[glyph.id];
    // Codes 1 to 31 without the two line ends leave 29 glyphs. A glyph keeps its code from then
    // on, along with the character that first used it.
    if (code == 0 && face.nextShort < 32) {
      // Line ends are left out: a reader may take them for one another in a string.
      code = face.nextShort++;
      if (code == '\n' || code == '\r') code = face.nextShort++;
      if (code == '\r') code = face.nextShort++;
      face.shortCode[glyph.id] = code;
      face.shortGlyph[code] = glyph.id;
      face.shortCharacter[code] = character;
    }
    if (code != 0) {
      out += static_cast<char>(code);
      return;
    }
  }
  if (face.wide[glyph.id] == 0) face.wide[glyph.id] = character;
  // In a grid face the high bit keeps the first byte at 0x80 or above, apart from the one-byte
  // codes: glyph 0x0123 gives 81 23 there and 01 23 in other faces. Face::Glyph refuses grid
  // glyphs from 0x8000 on, so the bit is free.
  const unsigned code = face.grid ? 0x8000u | glyph.id : glyph.id;
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

}  // namespace corvex
