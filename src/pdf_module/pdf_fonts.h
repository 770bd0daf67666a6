// The fonts of a PDF listing: DejaVu Sans Mono and its bold face, found through
// fontconfig (another monospaced face, with a warning, where it is missing), and for
// a character neither has the first font fontconfig offers that has it. Every glyph
// is drawn one grid cell wide, whatever the font's own advance, and each font is
// embedded as the subset of the glyphs used (HarfBuzz), with the map back to the
// characters so that the text can be found and copied.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/pdf/sheet_layout.h"

namespace corvex {

class PdfFile;

// A glyph of one of the fonts.
struct FontGlyph {
  std::uint16_t font = 0;  // 0 the plain face, 1 the bold one, then the fallbacks
  std::uint16_t id = 0;
};

class PdfFonts {
 public:
  PdfFonts();
  ~PdfFonts();
  PdfFonts(const PdfFonts&) = delete;
  PdfFonts& operator=(const PdfFonts&) = delete;

  // Finds and opens the two faces. False, with the reason, when no font is found.
  bool Load(std::string* failure);
  // Set when DejaVu Sans Mono was not found: which face is used instead.
  const std::string& warning() const { return warning_; }
  FontMeasures measures() const { return measures_; }

  // The glyph that draws `character`; the notdef glyph of the plain face when no font has it.
  FontGlyph Find(char32_t character, bool bold);
  // Appends the glyph's code in its font (one byte for printable ASCII and the first
  // few other glyphs used in the two faces, else two) and notes it as used, for
  // `character`.
  void AppendCode(std::string& out, FontGlyph glyph, char32_t character);
  // Whether printable ASCII `c` is drawn by face 0 (plain) or 1 (bold) itself, its
  // code the character's own byte; such a use is noted by NoteAscii.
  // The horizontal scale that makes a glyph wider than a grid cell fit it (1 for
  // most): such a glyph is declared at its own width and drawn scaled.
  double Squeeze(FontGlyph glyph);
  bool DrawsAscii(int face, unsigned char c) const { return ownAscii_[static_cast<std::size_t>(face)][c]; }
  void NoteAscii(int face, unsigned char c) { asciiUsed_[static_cast<std::size_t>(face)][c] = true; }

  // Writes the fonts used and the resource dictionary `resources` naming them /F0,
  // /F1, ... by their font number.
  void Write(PdfFile& file, int resources);

 private:
  struct Face;
  Face* Open(const std::string& path, int index, bool grid);
  FontGlyph Fallback(char32_t character, bool bold);
  void WriteFace(PdfFile& file, Face& face, int type0);

  std::vector<std::unique_ptr<Face>> faces_;
  std::string warning_;
  FontMeasures measures_;
  double cellWidth_ = 600;  // the width every glyph is declared, in thousandths of an em
  std::array<std::array<FontGlyph, 128>, 2> ascii_{};
  std::array<std::array<bool, 128>, 2> ownAscii_{};
  std::array<std::array<bool, 128>, 2> asciiUsed_{};
  std::array<std::unordered_map<char32_t, FontGlyph>, 2> found_;
  void* fallbacks_ = nullptr;  // fontconfig's list of fonts, sorted by match; made at the first need
  bool fallbacksSought_ = false;
  std::unordered_map<std::string, std::uint16_t> opened_;  // by file and index
};

}  // namespace corvex
