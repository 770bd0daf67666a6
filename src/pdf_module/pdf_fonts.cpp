// Finding, using and embedding the fonts of a PDF listing; see pdf_fonts.h.
#include "pdf_module/pdf_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "pdf_module/pdf_file.h"

namespace corvex {
namespace {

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
  FcConfigSubstitute(nullptr, asked, FcMatchPattern);
  FcDefaultSubstitute(asked);
  FcResult result = FcResultNoMatch;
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
    matched->path = reinterpret_cast<const char*>(file);
    matched->index = index;
    matched->family = family != nullptr ? reinterpret_cast<const char*>(family) : "";
  }
  FcPatternDestroy(found);
  return named;
}

constexpr hb_tag_t Tag(const char (&name)[5]) { return HB_TAG(name[0], name[1], name[2], name[3]); }

std::int16_t Signed16(const char* at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(at[0]) << 8 | static_cast<unsigned char>(at[1]));
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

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

PdfFonts::PdfFonts() = default;

PdfFonts::~PdfFonts() {
  if (fallbacks_ != nullptr) FcFontSetDestroy(static_cast<FcFontSet*>(fallbacks_));
}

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
  face->used.assign(count, false);
  face->wide.assign(count, 0);
  face->shortCode.assign(count, 0);
  char name[128];
  unsigned length = sizeof name;
  if (hb_ot_name_get_utf8(face->face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name) > 0) {
    for (unsigned k = 0; k < length; ++k) {
      const char c = name[k];
      if (c > ' ' && c < 127 && c != '/' && c != '(' && c != ')' && c != '[' && c != ']' && c != '<' &&
          c != '>' && c != '{' && c != '}' && c != '%' && c != '#') {
        face->name += c;
      }
    }
  }
  if (face->name.empty()) face->name = "Font" + std::to_string(faces_.size());
  hb_blob_t* post = hb_face_reference_table(face->face, Tag("post"));
  unsigned postLength = 0;
  const char* postData = hb_blob_get_data(post, &postLength);
  face->monospaced = postLength >= 16 && (postData[12] | postData[13] | postData[14] | postData[15]) != 0;
  hb_blob_destroy(post);
  faces_.push_back(std::move(face));
  return faces_.back().get();
}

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
  if (!Match(plain.family + ":weight=bold", &bold) || bold.family != plain.family) bold = plain;
  if (Open(plain.path, plain.index, true) == nullptr) {
    *failure = "cannot read the font " + plain.path;
    return false;
  }
  if (Open(bold.path, bold.index, true) == nullptr && Open(plain.path, plain.index, true) == nullptr) {
    *failure = "cannot read the font " + plain.path;
    return false;
  }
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
  if (ascender - descender > 0) {
    measures_.lineHeight = static_cast<double>(ascender - descender) / face.upem;
    measures_.ascender = static_cast<double>(ascender) / face.upem;
  }
  cellWidth_ = measures_.advance * 1000;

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
  const FontGlyph none{static_cast<std::uint16_t>(bold ? 1 : 0), 0};
  // The other face of the two first, then what fontconfig offers.
  std::uint16_t id = 0;
  if (faces_[bold ? 0 : 1]->Glyph(character, &id)) return FontGlyph{static_cast<std::uint16_t>(bold ? 0 : 1), id};
  if (!fallbacksSought_) {
    fallbacksSought_ = true;
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(kGridFamily));
    if (asked != nullptr) {
      FcConfigSubstitute(nullptr, asked, FcMatchPattern);
      FcDefaultSubstitute(asked);
      FcResult result = FcResultNoMatch;
      fallbacks_ = FcFontSort(nullptr, asked, FcTrue, nullptr, &result);
      FcPatternDestroy(asked);
    }
  }
  const auto* fonts = static_cast<FcFontSet*>(fallbacks_);
  if (fonts == nullptr) return none;
  for (int k = 0; k < fonts->nfont; ++k) {
    FcPattern* font = fonts->fonts[k];
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
        !FcCharSetHasChar(characters, character)) {
      continue;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    const std::string key = reinterpret_cast<const char*>(file) + (":" + std::to_string(index));
    auto at = opened_.find(key);
    if (at == opened_.end()) {
      Face* face = Open(reinterpret_cast<const char*>(file), index, false);
      // A font that cannot be used is not tried again.
      at = opened_.emplace(key, face != nullptr ? static_cast<std::uint16_t>(faces_.size() - 1) : 0xFFFF).first;
    }
    if (at->second == 0xFFFF || at->second < 2) continue;
    if (faces_[at->second]->Glyph(character, &id)) return FontGlyph{at->second, id};
  }
  return none;
}

double PdfFonts::Squeeze(FontGlyph glyph) {
  Face& face = *faces_[glyph.font];
  if (face.grid) return 1;
  const double width = 1000.0 * hb_font_get_glyph_h_advance(face.font, glyph.id) / face.upem;
  if (width <= cellWidth_ + 0.5) return 1;
  const int declared = static_cast<int>(std::lround(width));
  if (std::find_if(face.squeezed.begin(), face.squeezed.end(),
                   [&](const auto& entry) { return entry.first == glyph.id; }) == face.squeezed.end()) {
    face.squeezed.emplace_back(glyph.id, declared);
  }
  return cellWidth_ / declared;
}

void PdfFonts::AppendCode(std::string& out, FontGlyph glyph, char32_t character) {
  Face& face = *faces_[glyph.font];
  face.anyUsed = true;
  face.used[glyph.id] = true;
  if (face.grid && character >= 32 && character < 127 && ascii_[glyph.font][character].id == glyph.id &&
      ascii_[glyph.font][character].font == glyph.font) {
    out += static_cast<char>(character);
    return;
  }
  if (face.grid) {
    std::uint8_t code = face.shortCode[glyph.id];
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
  const unsigned code = face.grid ? 0x8000u | glyph.id : glyph.id;
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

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

void PdfFonts::WriteFace(PdfFile& file, Face& face, int type0) {
  const double scale = 1000.0 / face.upem;
  // The subset: the glyphs used, at their own numbers, without hinting or layout tables.
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  hb_set_add(glyphs, 0);
  std::uint32_t hash = 2166136261u;
  for (std::size_t g = 0; g < face.used.size(); ++g) {
    if (!face.used[g]) continue;
    hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
    hash = (hash ^ static_cast<std::uint32_t>(g)) * 16777619u;
  }
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag : {Tag("GSUB"), Tag("GPOS"), Tag("GDEF"), Tag("kern"), Tag("hdmx"), Tag("VDMX"),
                             Tag("LTSH"), Tag("gasp"), Tag("FFTM"), Tag("DSIG")}) {
    hb_set_add(dropped, tag);
  }
  hb_face_t* subset = hb_subset_or_fail(face.face, input);
  hb_subset_input_destroy(input);
  hb_blob_t* program = subset != nullptr ? hb_face_reference_blob(subset) : hb_blob_reference(face.blob);
  unsigned programLength = 0;
  const char* programData = hb_blob_get_data(program, &programLength);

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
  const int encoding = face.grid ? file.Reserve() : 0;

  std::string text = " /Length1 ";
  AppendInteger(text, programLength);
  file.Stream(fontFile, text, std::string_view(programData, programLength));
  hb_blob_destroy(program);
  if (subset != nullptr) hb_face_destroy(subset);

  // The descriptor's measures, in thousandths of an em.
  hb_blob_t* head = hb_face_reference_table(face.face, Tag("head"));
  unsigned headLength = 0;
  const char* headData = hb_blob_get_data(head, &headLength);
  std::int16_t box[4] = {0, -250, 1000, 1000};
  if (headLength >= 44) {
    for (int k = 0; k < 4; ++k) box[k] = Signed16(headData + 36 + 2 * k);
  }
  hb_blob_destroy(head);
  hb_position_t ascender = 0, descender = 0, capHeight = 0;
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
  hb_ot_metrics_get_position_with_fallback(face.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight);
  text = "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags ";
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
    const int which = &face == faces_[1].get() ? 1 : 0;
    std::vector<std::pair<int, int>> singles;
    for (int c = 32; c < 127; ++c) {
      const FontGlyph glyph = ascii_[static_cast<std::size_t>(which)][static_cast<std::size_t>(c)];
      if (faces_[glyph.font].get() == &face) singles.emplace_back(c, glyph.id);
    }
    for (int code = 1; code < face.nextShort && code < 32; ++code) {
      if (code != '\n' && code != '\r') singles.emplace_back(code, face.shortGlyph[static_cast<std::size_t>(code)]);
    }
    std::sort(singles.begin(), singles.end());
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
    cmap += "1 begincidrange\n<8000> <FFFF> 0\nendcidrange\n";
    cmap += trailer;
    file.Stream(encoding,
                " /Type /CMap /CMapName /Corvex-Grid /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                "/Supplement 0 >>",
                cmap);
  }

  begin(cmap, "UCS", "Adobe-Identity-UCS", 2);
  if (face.grid) cmap += "1 beginbfrange\n<20> <7E> <0020>\nendbfrange\n";
  std::vector<std::pair<std::uint32_t, char32_t>> wide;
  for (int code = 1; face.grid && code < face.nextShort && code < 32; ++code) {
    if (code != '\n' && code != '\r') wide.emplace_back(code, face.shortCharacter[static_cast<std::size_t>(code)]);
  }
  for (std::size_t g = 0; g < face.wide.size(); ++g) {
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
