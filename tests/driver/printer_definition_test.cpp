// corvex.pdf: the printer codes, margin, bar characters and ten option defaults read
// at start-up, in the current 147-byte layout or the older 137-byte one.
#include <gtest/gtest.h>

#include <string>

#include "driver/listing_helpers.h"
#include "driver/options.h"

namespace corvex {
namespace {

using namespace std::string_literals;

// A text field: the length byte, then the characters, padded to the capacity.
void PutText(std::string& record, std::size_t offset, std::size_t capacity, const std::string& text,
             int lengthByte = -1) {
  // A negative lengthByte means the text's own length. Any other value is stored as it is, so a
  // test can write a length that disagrees with the text.
  record[offset] = static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size()));
  for (std::size_t i = 0; i < capacity; ++i) {
    // The filler is a byte the expected texts do not hold, so reading past the stated length shows
    // up as a mismatch. Characters beyond the capacity are not written, which keeps the next field
    // intact.
    record[offset + 1 + i] = i < text.size() ? text[i] : '\xee';
  }
}

// Stores 16 bits with the low byte first: 1234 is 0x04D2 and becomes D2 04. Negative values go in
// as two's complement, so -3 becomes FD FF.
void PutInteger(std::string& record, std::size_t offset, int value) {
  const auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

// A record of the current layout whose every field differs from the built-in value;
// the ten option bytes say No except where `options` holds a 1.
std::string CurrentRecord(const std::string& options = std::string(10, '\0')) {
  // Each text field takes its capacity plus one length byte, so the fields follow without gaps: 16
  // + 1 + 5 = 22, and the last one ends at 113 + 1 + 15 = 129. Two integers and four bar
  // characters fill the bytes up to 136, which is all the older layout holds. The ten options
  // start at 137.
  std::string record(147, '\0');
  PutText(record, 0, 15, "TestPrinter");
  PutText(record, 16, 5, "<U+>");
  PutText(record, 22, 5, "<U->");
  PutText(record, 28, 15, "<P12>");
  PutText(record, 44, 15, "<P17>");
  PutText(record, 60, 15, "<END>");
  PutText(record, 76, 20, "<TAB>");
  PutText(record, 97, 15, "<H+>");
  PutText(record, 113, 15, "<H->");
  PutInteger(record, 129, 1234);
  PutInteger(record, 131, 2);
  record[133] = '+';
  record[134] = '\\';
  record[135] = '-';
  record[136] = '|';
  // The options string must hold ten characters, one for each byte from 137 to 146.
  for (std::size_t i = 0; i < 10; ++i) record[137 + i] = options[i];
  return record;
}

// Mirrors the values CurrentRecord writes, so the two must change together.
void ExpectCodesFromRecord(const PrinterCodes& codes) {
  EXPECT_EQ(codes.printerType, "TestPrinter");
  EXPECT_EQ(codes.underlineOn, "<U+>");
  EXPECT_EQ(codes.underlineOff, "<U->");
  EXPECT_EQ(codes.pitch12, "<P12>");
  EXPECT_EQ(codes.pitch17, "<P17>");
  EXPECT_EQ(codes.endCodes, "<END>");
  EXPECT_EQ(codes.tabText, "<TAB>");
  EXPECT_EQ(codes.hiliteOn, "<H+>");
  EXPECT_EQ(codes.hiliteOff, "<H->");
  EXPECT_EQ(codes.spareWord, 1234);
  EXPECT_EQ(codes.leftMargin, 2);
  // The margin text has no field in the record; it is made from the left margin of 2.
  EXPECT_EQ(codes.marginText, "  ");
  EXPECT_EQ(codes.barTop, '+');
  EXPECT_EQ(codes.barBottom, '\\');
  EXPECT_EQ(codes.barHorizontal, '-');
  EXPECT_EQ(codes.barVertical, '|');
}

// Compares with a freshly made ListingOptions instead of fixed values, so a changed default needs
// no change here.
void ExpectBuiltInOptions(const ListingOptions& options) {
  const ListingOptions builtIn;
  EXPECT_EQ(options.pageHeadings, builtIn.pageHeadings);
  EXPECT_EQ(options.indexNumbers, builtIn.indexNumbers);
  EXPECT_EQ(options.procedureCrossIndex, builtIn.procedureCrossIndex);
  EXPECT_EQ(options.showProgramFlow, builtIn.showProgramFlow);
  EXPECT_EQ(options.numberLines, builtIn.numberLines);
  EXPECT_EQ(options.listIncludedFiles, builtIn.listIncludedFiles);
  EXPECT_EQ(options.reservedUpperCase, builtIn.reservedUpperCase);
  EXPECT_EQ(options.hiliteReserved, builtIn.hiliteReserved);
  EXPECT_EQ(options.variableIndex, builtIn.variableIndex);
  EXPECT_EQ(options.showStructure, builtIn.showStructure);
}

// With no corvex.pdf anywhere, start-up succeeds. An empty file is another matter: it ends the
// run, as ShortFiles shows with size 0.
TEST(PrinterDefinition, MissingFileKeepsTheBuiltInValues) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  const PrinterCodes builtIn;
  EXPECT_EQ(ctx->codes.pitch17, builtIn.pitch17);
  EXPECT_EQ(ctx->codes.endCodes, builtIn.endCodes);
  EXPECT_EQ(ctx->codes.marginText, "      ");
  ExpectBuiltInOptions(ctx->options);
}

// The parameter is the size in bytes to which the record is cut.
class ShortFiles : public ::testing::TestWithParam<int> {};

TEST_P(ShortFiles, EndTheRunWithReadPastEnd) {
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = CurrentRecord().substr(0, static_cast<std::size_t>(GetParam()));
  world.files.files["main.pas"] = "begin\r\n";
  EXPECT_EQ(testing::RunBatch(world, {"main.pas"}), 100);
  EXPECT_EQ(world.devices.errorLines, std::vector<std::string>{"Runtime error 100"});
  // The message also goes to the screen; 17 is its length.
  EXPECT_EQ(world.screen.RowText(1).substr(0, 17), "Runtime error 100");
  // Before any listing: the printer was never opened.
  EXPECT_EQ(world.devices.printerBytes, "");
}

// The largest size, 136, is one byte short of the older layout.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortFiles, ::testing::Values(0, 1, 100, 136));

// The parameter is again the file size, here from a full older record to one byte short of the
// current one.
class OlderLayout : public ::testing::TestWithParam<int> {};

// The record's option bytes are all No, so if they were read, an option that is Yes by default
// would change and fail the check. At 146 bytes nine of them are present and still do not count:
// the options are taken all together or not at all.
TEST_P(OlderLayout, ChangesCodesButNotOptions) {
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = CurrentRecord().substr(0, static_cast<std::size_t>(GetParam()));
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  ExpectCodesFromRecord(ctx->codes);
  ExpectBuiltInOptions(ctx->options);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OlderLayout, ::testing::Values(137, 146));

// The parameter is the file size: the exact record, one byte more, and far more.
class CurrentLayout : public ::testing::TestWithParam<int> {};

TEST_P(CurrentLayout, OptionBytesOfZeroTurnEveryOptionToNo) {
  testing::TestWorld world;
  std::string file = CurrentRecord();
  // The added bytes are 1, which would read as Yes if they were taken for options.
  file.resize(static_cast<std::size_t>(GetParam()), '\x01');  // bytes after 147 never count
  world.files.files["corvex.pdf"] = file;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  ExpectCodesFromRecord(ctx->codes);
  const ListingOptions& o = ctx->options;
  EXPECT_FALSE(o.pageHeadings);
  EXPECT_FALSE(o.indexNumbers);
  EXPECT_FALSE(o.procedureCrossIndex);
  EXPECT_FALSE(o.showProgramFlow);
  EXPECT_FALSE(o.numberLines);
  EXPECT_FALSE(o.listIncludedFiles);
  EXPECT_FALSE(o.reservedUpperCase);
  EXPECT_FALSE(o.hiliteReserved);
  EXPECT_FALSE(o.variableIndex);
  EXPECT_FALSE(o.showStructure);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurrentLayout, ::testing::Values(147, 148, 300));

// Sets one option byte at a time and checks all ten options after each start-up. Two swapped
// offsets, or one byte that drives two options, would fail here, though the test with every byte
// at zero would pass.
TEST(PrinterDefinition, EachOptionByteSetsItsOwnOption) {
  struct Field {
    int offset;
    // A pointer to member lets the loops below reach each option by its table row.
    bool ListingOptions::*option;
  };
  const Field fields[] = {
      {137, &ListingOptions::pageHeadings},        {138, &ListingOptions::indexNumbers},
      {139, &ListingOptions::procedureCrossIndex}, {140, &ListingOptions::showProgramFlow},
      {141, &ListingOptions::numberLines},         {142, &ListingOptions::listIncludedFiles},
      {143, &ListingOptions::reservedUpperCase},   {144, &ListingOptions::hiliteReserved},
      {145, &ListingOptions::variableIndex},       {146, &ListingOptions::showStructure},
  };
  for (const Field& yes : fields) {
    std::string options(10, '\0');
    // The table holds offsets in the file, the string only the option bytes: offset 141 is index
    // 4.
    options[static_cast<std::size_t>(yes.offset - 137)] = 1;
    testing::TestWorld world;
    world.files.files["corvex.pdf"] = CurrentRecord(options);
    auto ctx = world.NewRun();
    ASSERT_EQ(Startup(*ctx), 0);
    for (const Field& field : fields) {
      EXPECT_EQ(ctx->options.*(field.option), field.offset == yes.offset)
          << "byte " << yes.offset << " set, option of byte " << field.offset;
    }
  }
}

TEST(PrinterDefinition, LengthByteAboveCapacityTakesTheCapacity) {
  std::string record = CurrentRecord();
  // Length 9 in a field of 5 would run over bytes 17 to 25 and take in the start of the field at
  // 22. The texts here fill their fields, so a result that is cut too short would show as well.
  PutText(record, 16, 5, "ABCDE", 9);
  PutText(record, 0, 15, "123456789012345", 255);
  PutText(record, 76, 20, std::string(20, 't'), 21);
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = record;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  EXPECT_EQ(ctx->codes.underlineOn, "ABCDE");
  EXPECT_EQ(ctx->codes.printerType, "123456789012345");
  EXPECT_EQ(ctx->codes.tabText, std::string(20, 't'));
  // The next field is read from its own offset.
  EXPECT_EQ(ctx->codes.underlineOff, "<U->");
}

TEST(PrinterDefinition, BytesAfterTheLengthAreIgnoredAndAnyByteIsKept) {
  std::string record = CurrentRecord();
  // The s suffix keeps the zero byte and what follows it; a plain literal would end there and give
  // length 1.
  PutText(record, 60, 15, "\x1a\x00\xff"s);  // Ctrl-Z is no end in a record file
  // A length of 0 gives an empty code. It does not fall back to the built-in one.
  PutText(record, 44, 15, "", 0);
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = record;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  EXPECT_EQ(ctx->codes.endCodes, "\x1a\x00\xff"s);
  EXPECT_EQ(ctx->codes.pitch17, "");
}

// The left margin as stored in the file, and the number of blanks expected in the margin text.
struct MarginCase {
  int leftMargin;
  std::size_t blanks;
};

class Margins : public ::testing::TestWithParam<MarginCase> {};

// The stored number is kept as read and only the text is limited, to between 0 and 255 blanks: 300
// stays 300 but gives 255 blanks, and -3 stays -3 and gives none.
TEST_P(Margins, LeftMarginGivesTheMarginText) {
  std::string record = CurrentRecord();
  PutInteger(record, 131, GetParam().leftMargin);
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = record;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  EXPECT_EQ(ctx->codes.leftMargin, GetParam().leftMargin);
  EXPECT_EQ(ctx->codes.marginText, std::string(GetParam().blanks, ' '));
}

// Covers both sides of each limit and the two ends of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(Table, Margins,
                         ::testing::Values(MarginCase{0, 0}, MarginCase{-3, 0},
                                           MarginCase{-32768, 0}, MarginCase{1, 1},
                                           MarginCase{255, 255}, MarginCase{300, 255},
                                           MarginCase{32767, 255}));

// The working folder has no corvex.pdf here, so the search goes on to the folders of PATH, split
// at colons.
TEST(PrinterDefinition, IsFoundAlongThePath) {
  testing::TestWorld world;
  world.environment.variables["PATH"] = "/usr/bin:/etc/corvex";
  world.files.files["/etc/corvex/corvex.pdf"] = CurrentRecord();
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  ExpectCodesFromRecord(ctx->codes);
}

// A short file found along PATH is not passed over in favour of the built-in values; it gives the
// same 100.
TEST(PrinterDefinition, ShortFileAlongThePathEndsTheRunToo) {
  testing::TestWorld world;
  world.environment.variables["PATH"] = "/etc/corvex";
  world.files.files["/etc/corvex/corvex.pdf"] = "short";
  auto ctx = world.NewRun();
  EXPECT_EQ(Startup(*ctx), 100);
}

// A PDF document (a "%PDF-" file of any size) bearing the name is skipped with a
// warning; the search goes on with the next place it prefers.
TEST(PrinterDefinition, PdfDocumentIsSkippedForTheNextPlace) {
  // At 148 bytes it is long enough to be read as a current record, so only its opening characters
  // can rule it out.
  const std::string pdf = "%PDF-1.4\n" + std::string(139, 'x');  // 148 bytes
  testing::TestWorld world;
  // The search takes the working folder first and then PATH from its end: /last, /etc/corvex,
  // /first. The order of the two warnings below shows the same.
  world.environment.variables["PATH"] = "/first:/etc/corvex:/last";
  world.files.files["corvex.pdf"] = pdf;
  world.files.files["/first/corvex.pdf"] = "short";  // never reached: PATH's last wins
  world.files.files["/etc/corvex/corvex.pdf"] = CurrentRecord();
  // Five bytes would be too short for a record and end the run with 100, so the check for a PDF
  // document must come before the one for size.
  world.files.files["/last/corvex.pdf"] = "%PDF-";
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  ExpectCodesFromRecord(ctx->codes);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{
                "corvex: corvex.pdf is a PDF document, not a printer definition; skipped",
                "corvex: /last/corvex.pdf is a PDF document, not a printer definition; skipped"}));
}

// When the skipped document is the only candidate, start-up goes on as if there were no file,
// apart from the one warning.
TEST(PrinterDefinition, OnlyAPdfDocumentLeavesTheBuiltInCodes) {
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  EXPECT_EQ(ctx->codes.marginText, "      ");
  EXPECT_EQ(ctx->codes.pitch17, PrinterCodes().pitch17);
  ExpectBuiltInOptions(ctx->options);
  EXPECT_EQ(world.devices.errorLines.size(), 1u);
}

TEST(PrinterDefinition, CommandLineOptionsWinOverTheFile) {
  testing::TestWorld world;
  world.files.files["corvex.pdf"] = CurrentRecord();
  auto ctx = world.NewRun();
  std::string error;
  // The command line must be parsed before Startup, which lays these options over those from the
  // file. The file says No to all ten, so the two that end as Yes can only come from here.
  ASSERT_TRUE(ParseCommandLine({"--batch", "--line-numbers", "--hilite", "x.pas"},
                               &ctx->commandLine, &error));
  ASSERT_EQ(Startup(*ctx), 0);
  EXPECT_TRUE(ctx->options.numberLines);
  EXPECT_TRUE(ctx->options.hiliteReserved);
  EXPECT_FALSE(ctx->options.pageHeadings);  // from the file
}

// Follows the file's values through a whole run into the bytes of the listing.
TEST(PrinterDefinition, CodesReachTheListing) {
  testing::TestWorld world;
  std::string options(10, '\0');
  options[141 - 137] = 1;  // number lines
  world.files.files["corvex.pdf"] = CurrentRecord(options);
  world.files.files["main.pas"] = "\tx\r\n";
  ASSERT_EQ(testing::RunBatch(world, {"-o", "out.lst", "main.pas"}), 0);
  // Pitch 17 set-up, five lines of one blank for the heading, margin of two,
  // TAB replaced, the page feed and the end codes of the file.
  const std::string blankLine = "   \r\n";
  // The source line opens with the margin of 2 and the number right-aligned in 5 columns, hence
  // six blanks before the 1. Nine more blanks fill the 14-character prefix, and then the text
  // starts with the TAB's replacement.
  EXPECT_EQ(world.files.files["out.lst"], "\x1b\x40<P17>" + blankLine + blankLine + blankLine +
                                              blankLine + blankLine + "      1" +
                                              std::string(9, ' ') + "<TAB>x\r\n" + "\r\x0c<END>");
}

}  // namespace
}  // namespace corvex
