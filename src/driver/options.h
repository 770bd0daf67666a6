#pragma once

#include <cstdint>
#include <string>

#include "output/output_format.h"

namespace corvex {

struct RunContext;

// The form of the flow diagram: every call's whole subtree (the classic dialect's), or
// each routine's subtree once with later calls referring to it (the modern dialect's).
enum class FlowForm : std::uint8_t { kDialectDefault, kFull, kFolded };

// What is listed, where it goes, which additions and reports are made and which pages
// are written.
struct ListingOptions {
  std::string sourceFileName;             // "File to list", at most 80 characters
  bool pageHeadings = true;               // "include Headings ?"
  bool listToDisk = false;                // "list to disk ?"
  std::string diskFileName = "Data.lst";  // at most 80 characters
  bool listToScreen = false;              // "List to screen ?"; wins over listToDisk
  bool indexNumbers = true;               // "Index numbers in text"
  bool procedureCrossIndex = true;        // "Print cross index"
  bool listIncludedFiles = true;          // "Included files"
  bool showProgramFlow = false;           // "Show program flow"
  std::int16_t flowLevelLimit = 99;       // "Level limit :"
  bool numberLines = true;                // "Number lines"
  std::int16_t charsPerInch = 17;         // always 10, 12 or 17
  bool reservedUpperCase = true;          // "as upper case"
  bool hiliteReserved = false;            // "hilite reserved words"
  bool variableIndex = false;             // "Variable index?"
  bool showStructure = true;              // "Show Structure?"
  std::int16_t startingPage = 1;          // "Starting Page :"
  std::int16_t endingPage = 9999;         // "Ending Page :"
  OutputFormat diskFileFormat = OutputFormat::kByName;  // the form of the disk file
  // The form of the printer listing, and the paper of a PDF.
  OutputFormat printFormat = OutputFormat::kListing;
  PaperSize paper = PaperSize::kA4;
  bool landscape = false;  // a PDF's sheets turned sideways
  bool twoUp = false;      // two listing pages to a PDF sheet, turned sideways
  // The listing goes nowhere: the run writes only the files made from what it found.
  bool listNowhere = false;
  FlowForm flowForm = FlowForm::kDialectDefault;  // --flow=full|folded
  bool callersReport = false;             // --callers
  bool unusedReport = false;              // --unused
  std::string callGraphFile;              // --call-graph=FILE; empty for none
};

// The control strings sent to the printer and the structure bar characters.
struct PrinterCodes {
  std::string printerType = "ProPrinter";  // capacity 15
  std::string underlineOn = "\x1b\x2d\x01";  // capacity 5
  std::string underlineOff = std::string("\x1b\x2d\x00", 3);
  std::string pitch12 = "\x1b\x42\x02";    // capacity 15
  std::string pitch17 = "\x0f\x1b\x30";    // capacity 15
  std::string endCodes = "\x1b\x33\x24\x12";  // capacity 15
  std::string tabText = "        ";       // capacity 20
  std::string hiliteOn = "\x1b\x7e\x32\x31";  // capacity 15
  std::string hiliteOff = "\x1b\x7e\x32\x30";  // capacity 15
  std::int16_t spareWord = 216;
  std::int16_t leftMargin = 6;
  unsigned char barTop = 0xDA;         // opens a block
  unsigned char barBottom = 0xC0;      // closes a block
  unsigned char barHorizontal = 0xC4;  // the strokes after a corner
  unsigned char barVertical = 0xB3;    // the bar of each open block
  // Written before every output line: leftMargin blanks unless a ".PO" replaced it.
  std::string marginText = "      ";
};

// Texts hold at most 255 characters; file names at most 80; names 35.
inline constexpr std::size_t kMaxText = 255;
inline constexpr std::size_t kMaxFileName = 80;
inline constexpr std::size_t kMaxName = 35;

// Cuts a text at its end to at most `limit` characters.
inline void CutText(std::string& text, std::size_t limit = kMaxText) {
  if (text.size() > limit) text.resize(limit);
}

// The character repeated count times: empty for 0 or less, never more than 255.
std::string StringOfChar(char c, int count);

// Snaps a pitch to 10, 12 or 17 as the options form does.
std::int16_t SnapCharsPerInch(long value);

// The size of one printer definition record, in its current and older layout.
inline constexpr std::size_t kDefinitionRecord = 147;
inline constexpr std::size_t kOlderDefinitionRecord = 137;
inline constexpr const char* kDefinitionFileName = "corvex.pdf";

// Reads corvex.pdf from the current directory or along PATH into the printer codes
// and, in the current layout, ten option defaults. Returns 0, or the run-time error
// number that ends the run (a file too short for either layout).
int LoadPrinterDefinition(RunContext& ctx);

// Applies one printer definition record (137 or more bytes) to codes and options.
void ApplyPrinterDefinition(const std::string& record, PrinterCodes& codes,
                            ListingOptions& options);

}  // namespace corvex
