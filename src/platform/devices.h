#pragma once

// The write-only devices of a run: standard output, the printer command and standard
// error, real and in memory, and the filter that makes listing bytes safe for a
// terminal. Disk files are files.h's.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_io.h"
#include "platform/files.h"

namespace corvex {

// The write-only streams of a run: standard output (the screen sink of a batch run),
// the printer, and the error lines of standard error.
class OutputDevices {
 public:
  virtual ~OutputDevices() = default;
  virtual std::unique_ptr<ByteSink> OpenScreen() = 0;
  virtual std::unique_ptr<ByteSink> OpenPrinter(int* error) = 0;
  // Standard output as the disk file ("-o -"): the listing's bytes as they are.
  virtual std::unique_ptr<ByteSink> OpenStandardOutput() = 0;
  virtual void ErrorLine(std::string_view text) = 0;
  // The regular file standard output is written to, if it is one.
  virtual std::optional<FileId> ScreenFile() = 0;
  // The run's hilite codes, which a screen opened after this shows as bold on a
  // terminal.
  virtual void SetHiliteCodes(std::string_view on, std::string_view off) {
    hiliteOn_ = on;
    hiliteOff_ = off;
  }
  // The listing is UTF-8 text (the modern dialect): a screen opened after this shows
  // its characters on a terminal.
  void ListingIsUtf8() { utf8_ = true; }
  // The screen is no terminal (standard output goes to a pipe or a file): a listing to
  // the screen is then written as text for people.
  virtual bool ScreenTakesText() { return false; }
  // The printer command to use when none is set: the one for PDF, or the one for the
  // printer's own bytes.
  void PrinterTakesPdf(bool pdf) { printerTakesPdf_ = pdf; }

 protected:
  std::string hiliteOn_;
  std::string hiliteOff_;
  bool utf8_ = false;
  bool printerTakesPdf_ = false;
};

// The printer command when CORVEX_PRINTER names none (for the printer's own bytes, and
// for PDF, which the queue converts), and the program they run.
inline constexpr const char* kDefaultPrinterCommand = "lp -o raw";
inline constexpr const char* kDefaultPdfPrinterCommand = "lp";
inline constexpr const char* kDefaultPrinterProgram = "lp";

class RealDevices : public OutputDevices {
 public:
  // printerCommand is a shell command that receives a printer listing on its input;
  // empty for the default one (lp, told to pass the printer's bytes on untouched unless
  // the printer takes PDF).
  explicit RealDevices(std::string printerCommand) : printerCommand_(std::move(printerCommand)) {}
  std::unique_ptr<ByteSink> OpenScreen() override;
  std::unique_ptr<ByteSink> OpenPrinter(int* error) override;
  std::unique_ptr<ByteSink> OpenStandardOutput() override;
  void ErrorLine(std::string_view text) override;
  std::optional<FileId> ScreenFile() override;
  bool ScreenTakesText() override;

 private:
  std::string printerCommand_;
};

class MemoryDevices : public OutputDevices {
 public:
  std::string screenBytes;
  std::string printerBytes;
  std::vector<std::string> errorLines;
  int printerOpenError = 0;
  std::optional<FileId> screenFile;
  bool screenTakesText = false;
  bool ScreenTakesText() override { return screenTakesText; }

  std::unique_ptr<ByteSink> OpenScreen() override;
  std::unique_ptr<ByteSink> OpenPrinter(int* error) override;
  // Standard output, the screen's or the disk file's, is screenBytes.
  std::unique_ptr<ByteSink> OpenStandardOutput() override { return OpenScreen(); }
  void ErrorLine(std::string_view text) override { errorLines.emplace_back(text); }
  std::optional<FileId> ScreenFile() override { return screenFile; }
};

// Turns listing bytes into text for a terminal: every byte shows as its code page 437
// glyph in UTF-8 except carriage return and line feed, so nothing in a listed file
// can control the terminal. The screen form of the underline codes (ESC 'l' x and
// ESC 'm' x) switches the terminal's underline on and off, and the run's hilite codes
// (when given) switch bold on and off. Every piece of text translated leaves the
// terminal's underline and bold off (the next piece turns them on again), so a
// listing that ends, or is killed, between two writes never leaves the terminal
// underlined or bold, whatever the listed file holds. A UTF-8 listing's characters
// from U+00A0 on show as they are, but for the invisible format characters
// (text/invisible_format.h), which show as their names in reverse video.
class TerminalTextFilter {
 public:
  TerminalTextFilter() = default;
  TerminalTextFilter(std::string hiliteOn, std::string hiliteOff, bool utf8 = false)
      : hiliteOn_(std::move(hiliteOn)), hiliteOff_(std::move(hiliteOff)), utf8_(utf8) {}
  void Translate(std::string_view bytes, std::string* out);
  // Shows the bytes held back as the possible start of a hilite code.
  void Finish(std::string* out);

 private:
  void Plain(unsigned char c, std::string* out);
  bool StartsACode(const std::string& bytes) const;

  int state_ = 0;  // 0 plain, 1 after ESC, 2 after ESC l or ESC m (one byte to drop)
  bool underline_ = false;
  bool bold_ = false;
  std::string hiliteOn_;
  std::string hiliteOff_;
  std::string held_;  // bytes that begin a hilite code so far
  bool utf8_ = false;
  std::string pending_;  // the first bytes of a UTF-8 character split between pieces
};

}  // namespace corvex
