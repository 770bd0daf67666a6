/*
 * Fills the printer codes, and some listing option defaults, from a fixed-layout binary record.
 * LoadPrinterDefinition finds and reads the record, then ApplyPrinterDefinition decodes it by byte
 * offset through the two field readers. Startup runs this before the command line options are
 * applied. When no usable file turns up, the codes and options keep the values they already had.
 */
#include "driver/options.h"

#include <string_view>
#include <vector>

#include "driver/run_context.h"
#include "driver/search_path.h"

namespace corvex {

std::string StringOfChar(char c, int count) {
  if (count <= 0) return std::string();
  return std::string(static_cast<std::size_t>(count > 255 ? 255 : count), c);
}

// Values from 11 to 14 give 12, so 10 stays 10 and 15 becomes 17.
std::int16_t SnapCharsPerInch(long value) {
  if (value < 11) return 10;
  if (value <= 14) return 12;
  return 17;
}

namespace {

constexpr std::string_view kPdfSignature = "%PDF-";

// A text field: a length byte, then `capacity` character bytes.
std::string TextField(const std::string& record, std::size_t offset, std::size_t capacity) {
  std::size_t length = static_cast<unsigned char>(record[offset]);
  // Keeps a too large length byte from running into the next field: 200 at offset 16 is read as 5.
  if (length > capacity) length = capacity;
  return record.substr(offset + 1, length);
}

std::int16_t IntegerField(const std::string& record, std::size_t offset) {
  const unsigned low = static_cast<unsigned char>(record[offset]);
  const unsigned high = static_cast<unsigned char>(record[offset + 1]);
  // Low byte first, and signed: bytes 6, 0 give 6, while 255, 255 give -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

void ApplyPrinterDefinition(const std::string& record, PrinterCodes& codes,
                            ListingOptions& options) {
  codes.printerType = TextField(record, 0, 15);
  codes.underlineOn = TextField(record, 16, 5);
  codes.underlineOff = TextField(record, 22, 5);
  codes.pitch12 = TextField(record, 28, 15);
  codes.pitch17 = TextField(record, 44, 15);
  codes.endCodes = TextField(record, 60, 15);
  codes.tabText = TextField(record, 76, 20);
  codes.hiliteOn = TextField(record, 97, 15);
  codes.hiliteOff = TextField(record, 113, 15);
  codes.spareWord = IntegerField(record, 129);
  codes.leftMargin = IntegerField(record, 131);
  // The margin text is derived from leftMargin, so it must be rebuilt here; zero or a negative
  // margin gives an empty text.
  codes.marginText = StringOfChar(' ', codes.leftMargin);
  codes.barTop = static_cast<unsigned char>(record[133]);
  codes.barBottom = static_cast<unsigned char>(record[134]);
  codes.barHorizontal = static_cast<unsigned char>(record[135]);
  codes.barVertical = static_cast<unsigned char>(record[136]);
  // A record of 137 to 146 bytes ends its use here, and the options stay as they were.
  if (record.size() < kDefinitionRecord) return;
  auto yes = [&](std::size_t offset) { return record[offset] != 0; };
  options.pageHeadings = yes(137);
  options.indexNumbers = yes(138);
  options.procedureCrossIndex = yes(139);
  options.showProgramFlow = yes(140);
  options.numberLines = yes(141);
  options.listIncludedFiles = yes(142);
  options.reservedUpperCase = yes(143);
  options.hiliteReserved = yes(144);
  options.variableIndex = yes(145);
  options.showStructure = yes(146);
}

int LoadPrinterDefinition(RunContext& ctx) {
  // The places in the order the search prefers them: the working folder, then the
  // PATH folders from the last one to the first.
  std::vector<std::string> places = {std::string()};
  const std::vector<std::string> entries = SearchPathEntries(ctx);
  // Reversed so that the first file that opens is the one in the last PATH folder, as in
  // LocateOnSearchPath.
  places.insert(places.end(), entries.rbegin(), entries.rend());
  for (const std::string& prefix : places) {
    const std::string path = prefix + kDefinitionFileName;
    int error = 0;
    auto file = ctx.platform.files.OpenRead(path, &error);
    if (!file) continue;
    std::string record;
    while (record.size() < kDefinitionRecord) {
      const int byte = file->Get();
      if (byte < 0) break;
      record.push_back(static_cast<char>(byte));
    }
    // Unlike a file that does not open, one that fails while being read ends the search.
    if (file->error() != 0) return file->error();
    // A PDF document that happens to bear the name is no printer definition.
    if (record.compare(0, kPdfSignature.size(), kPdfSignature) == 0) {
      ctx.platform.devices.ErrorLine("corvex: " + path +
                                     " is a PDF document, not a printer definition; skipped");
      continue;
    }
    if (record.size() < kOlderDefinitionRecord) return io_error::kReadPastEnd;
    // Remembered so that OpenSink can refuse a disk file that would replace this definition.
    ctx.reader.definitionFile = ctx.platform.files.Identity(path);
    ApplyPrinterDefinition(record, ctx.codes, ctx.options);
    return 0;
  }
  return 0;  // no definition file: the built-in values stay
}

}  // namespace corvex
