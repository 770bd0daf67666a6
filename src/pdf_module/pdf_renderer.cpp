// Draws printed pages into a PDF with cairo's PDF surface; see pdf_renderer.h. Each
// character is a glyph placed on the printer's grid, so the text stays text (found and
// copied by any reader) and stands exactly where the printer would put it.
#include "pdf_module/pdf_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/byte_io.h"
#include "platform/cp437.h"

namespace corvex {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMargin = 10.0 / 25.4 * kPointsPerInch;  // 10 mm on every side
constexpr const char* kFontFamily = "DejaVu Sans Mono";

constexpr double AcrossToPoints(std::int32_t across) {
  return across * kPointsPerInch / kAcrossPerInch;
}
constexpr double DownToPoints(std::int32_t down) { return down * kPointsPerInch / kDownPerInch; }

cairo_status_t WriteToTarget(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<ByteSink*>(closure);
  target->Write(std::string_view(reinterpret_cast<const char*>(data), length));
  return target->error() == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The code page 437 text as UTF-8, for titles.
std::string Utf8Of(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) text.append(Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

struct PdfRenderer::CairoState {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~CairoState() {
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

// The plain and the bold face, with the glyph of every printable code page 437 character.
struct PdfRenderer::Fonts {
  std::array<cairo_font_face_t*, 2> faces{};
  std::array<std::array<unsigned long, 256>, 2> glyphs{};
  double advance = 0.6;  // a character's advance, in ems

  // The glyphs of a page gathered by face, pitch and line spacing.
  struct Run {
    int bold;
    std::uint8_t pitch;
    std::int32_t spacing;
    std::vector<cairo_glyph_t> glyphs;
  };
  std::vector<Run> runs;

  std::vector<cairo_glyph_t>& RunOf(int bold, std::uint8_t pitch, std::int32_t spacing) {
    for (Run& run : runs) {
      if (run.bold == bold && run.pitch == pitch && run.spacing == spacing) return run.glyphs;
    }
    runs.push_back(Run{bold, pitch, spacing, {}});
    return runs.back().glyphs;
  }

  // Sets the face, and a size that gives each character the width of one at `pitch`
  // and a height that suits the line spacing.
  void Use(cairo_t* cr, int bold, std::uint8_t pitch, std::int32_t spacing) const {
    const double across = AcrossToPoints(CellWidth(pitch)) / advance;
    const double down = std::min(0.95 * DownToPoints(spacing), 1.2 * across);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, across, down);
    cairo_set_font_face(cr, faces[bold]);
    cairo_set_font_matrix(cr, &matrix);
  }

  ~Fonts() {
    for (cairo_font_face_t* face : faces) {
      if (face != nullptr) cairo_font_face_destroy(face);
    }
  }

  void Load(cairo_t* cr) {
    for (int bold = 0; bold < 2; ++bold) {
      faces[bold] = cairo_toy_font_face_create(
          kFontFamily, CAIRO_FONT_SLANT_NORMAL,
          bold != 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_face(cr, faces[bold]);
      cairo_set_font_size(cr, 1.0);
      cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
      for (int code = 32; code < 256; ++code) {
        const std::string_view text = Cp437Glyph(static_cast<unsigned char>(code));
        cairo_glyph_t* found = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.data(), static_cast<int>(text.size()),
                                             &found, &count, nullptr, nullptr, nullptr) ==
                CAIRO_STATUS_SUCCESS &&
            count > 0) {
          glyphs[bold][code] = found[0].index;
        }
        cairo_glyph_free(found);
      }
      if (bold == 0) {
        cairo_glyph_t m{glyphs[0]['M'], 0, 0};
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled, &m, 1, &extents);
        if (extents.x_advance > 0.1) advance = extents.x_advance;
      }
    }
  }
};

PdfRenderer::PdfRenderer(ByteSink& target, const PdfDocumentInfo& info)
    : target_(target), cairo_(std::make_unique<CairoState>()), fonts_(std::make_unique<Fonts>()) {
#if defined(__GLIBC__)
  // cairo frees the record of every page when the page is written; the C library would
  // hand that memory back to the system each time and fault it in again for the next
  // page, a fifth of the time of a long listing. Kept up to this much, it is reused.
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
  if (info.paper == PaperSize::kLetter) {
    paperWidth_ = 8.5 * kPointsPerInch;
    paperHeight_ = 11.0 * kPointsPerInch;
  } else {
    paperWidth_ = 210.0 / 25.4 * kPointsPerInch;
    paperHeight_ = 297.0 / 25.4 * kPointsPerInch;
  }
  cairo_->surface =
      cairo_pdf_surface_create_for_stream(WriteToTarget, &target_, paperWidth_, paperHeight_);
  cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_TITLE, Utf8Of(info.title).c_str());
  cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
  if (!info.createDate.empty()) {
    cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                   info.createDate.c_str());
  }
  cairo_->cr = cairo_create(cairo_->surface);
  // Glyphs stand where they are put: no hinting moves them or their outlines.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cairo_->cr, options);
  cairo_font_options_destroy(options);
  fonts_->Load(cairo_->cr);
}

PdfRenderer::~PdfRenderer() = default;

void PdfRenderer::DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage) {
  cairo_t* cr = cairo_->cr;
  const double width = AcrossToPoints(page.Width());
  const double height = DownToPoints(page.Height());
  double scale = 1.0;
  if (width > paperWidth_ - 2 * kMargin) scale = (paperWidth_ - 2 * kMargin) / width;
  if (height * scale > paperHeight_ - 2 * kMargin) scale = (paperHeight_ - 2 * kMargin) / height;
  cairo_save(cr);
  cairo_translate(cr, kMargin, kMargin);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PrintedRow& row : page.rows) DrawRow(row, linkedPage);
  // The glyphs of one face and size go to cairo in one call for the whole page: the
  // order of drawing makes no difference to where anything stands.
  for (Fonts::Run& run : fonts_->runs) {
    if (run.glyphs.empty()) continue;
    fonts_->Use(cr, run.bold, run.pitch, run.spacing);
    cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    run.glyphs.clear();
  }
  cairo_fill(cr);  // the underlines
  cairo_restore(cr);
  cairo_show_page(cr);
  ++pagesDrawn_;
}

void PdfRenderer::DrawRow(const PrintedRow& row, const std::function<int(int)>& linkedPage) {
  cairo_t* cr = cairo_->cr;
  Fonts& fonts = *fonts_;
  const std::vector<PrintedCell>& cells = row.cells;
  if (cells.empty()) return;
  const double spacing = DownToPoints(row.spacing);
  const double baseline = DownToPoints(row.down) + 0.8 * spacing;

  // A page reference that links somewhere is drawn apart, inside its link.
  std::vector<PrintedReference> links;
  for (const PrintedReference& reference : FindPageReferences(row)) {
    if (linkedPage(reference.page) > 0) links.push_back(reference);
  }
  std::size_t nextLink = 0;
  std::vector<cairo_glyph_t>* linkGlyphs = nullptr;
  std::vector<cairo_glyph_t> linkStore;
  int linkBold = -1;
  std::uint8_t linkPitch = 0;
  const auto flushLink = [&] {
    if (!linkStore.empty()) {
      fonts.Use(cr, linkBold, linkPitch, row.spacing);
      cairo_show_glyphs(cr, linkStore.data(), static_cast<int>(linkStore.size()));
    }
    linkStore.clear();
  };

  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (nextLink < links.size() && links[nextLink].first == i) {
      const std::string attributes = "page=" + std::to_string(linkedPage(links[nextLink].page));
      cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.c_str());
      linkGlyphs = &linkStore;
    }
    const PrintedCell& cell = cells[i];
    if (cell.code != ' ') {
      const int bold = (cell.style & kStyleBold) != 0 ? 1 : 0;
      const cairo_glyph_t glyph{fonts.glyphs[bold][cell.code], AcrossToPoints(cell.across), baseline};
      if (linkGlyphs != nullptr) {
        if (bold != linkBold || cell.pitch != linkPitch) flushLink();
        linkBold = bold;
        linkPitch = cell.pitch;
        linkStore.push_back(glyph);
      } else {
        fonts.RunOf(bold, cell.pitch, row.spacing).push_back(glyph);
      }
    }
    if (linkGlyphs != nullptr && links[nextLink].last == i) {
      flushLink();
      cairo_tag_end(cr, CAIRO_TAG_LINK);
      linkGlyphs = nullptr;
      ++nextLink;
    }
  }

  // Underlines: one stroke under each stretch of underlined characters side by side,
  // filled with the page.
  const double thickness = std::max(0.4, 0.06 * spacing);
  const double under = baseline + 0.12 * spacing;
  for (std::size_t i = 0; i < cells.size();) {
    if ((cells[i].style & kStyleUnderlined) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < cells.size() && (cells[j + 1].style & kStyleUnderlined) != 0 &&
           cells[j + 1].across == cells[j].across + CellWidth(cells[j].pitch)) {
      ++j;
    }
    const double left = AcrossToPoints(cells[i].across);
    const double right = AcrossToPoints(cells[j].across + CellWidth(cells[j].pitch));
    cairo_rectangle(cr, left, under, right - left, thickness);
    i = j + 1;
  }
}

std::string PdfRenderer::failure() const {
  cairo_status_t status = cairo_surface_status(cairo_->surface);
  if (status == CAIRO_STATUS_SUCCESS && cairo_->cr != nullptr) status = cairo_status(cairo_->cr);
  return cairo_status_to_string(status);
}

bool PdfRenderer::Finish(const std::vector<OutlineEntry>& outline) {
  if (finished_) return cairo_surface_status(cairo_->surface) == CAIRO_STATUS_SUCCESS;
  finished_ = true;
  // A document has at least one page: a listing stopped before its first is one blank sheet.
  if (pagesDrawn_ == 0) DrawPage(PrintedPage{}, [](int) { return 0; });
  int parent = CAIRO_PDF_OUTLINE_ROOT;
  for (const OutlineEntry& entry : outline) {
    if (entry.page < 1 || entry.page > pagesDrawn_) continue;
    const std::string link = "page=" + std::to_string(entry.page);
    const int under = entry.level > 0 ? parent : CAIRO_PDF_OUTLINE_ROOT;
    const int id = cairo_pdf_surface_add_outline(
        cairo_->surface, under, Utf8Of(entry.title).c_str(), link.c_str(),
        entry.level == 0 ? CAIRO_PDF_OUTLINE_FLAG_OPEN : static_cast<cairo_pdf_outline_flags_t>(0));
    if (entry.level == 0) parent = id;
  }
  const bool drawnWell = cairo_status(cairo_->cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cairo_->cr);
  cairo_->cr = nullptr;
  cairo_surface_finish(cairo_->surface);
  return drawnWell && cairo_surface_status(cairo_->surface) == CAIRO_STATUS_SUCCESS;
}

}  // namespace corvex

// The module's one entry, looked up by the program when it loads the module.
extern "C" __attribute__((visibility("default"))) corvex::PageRenderer* corvex_pdf_create_renderer(
    corvex::ByteSink& target, const corvex::PdfDocumentInfo& info) {
  return new corvex::PdfRenderer(target, info);
}
