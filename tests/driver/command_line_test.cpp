/*
 * Checks how argument words become a CommandLine, how that changes the listing options, and which
 * source and disk file names follow from it. The steps are separate: ParseCommandLine fills the
 * CommandLine or returns false with an error text, and the two Apply functions then carry a parsed
 * line into the options. Most tests are tables of rows, each with its arguments and either a
 * predicate, a piece of the expected message or the expected names. The remaining tests cover
 * bounds, repeated parsing, the double dash and suggestions for misspelt options.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "support/test_world.h"

namespace corvex {
namespace {

// The predicate looks only at the fields its row is about, so a new listing option does not force
// a change to every row.
struct OptionCase {
  const char* label;
  std::vector<std::string> args;
  std::function<bool(const ListingOptions&)> holds;
};

class CommandLineOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineOptions, SetTheListingOptions) {
  CommandLine line;
  std::string error;
  std::vector<std::string> args = GetParam().args;
  // The row's arguments end up between --batch and the file name. A row that ends with an option
  // still waiting for its value would therefore take x.pas as that value, so such rows must bring
  // the value along.
  args.insert(args.begin(), "--batch");
  args.push_back("x.pas");
  ASSERT_TRUE(ParseCommandLine(args, &line, &error)) << error;
  ListingOptions options;
  // The options start out with their built-in values and only what the command line names should
  // change. The first row of the table relies on this to check the defaults.
  ApplyCommandLineOptions(line, options);
  EXPECT_TRUE(GetParam().holds(options));
}

// The cpi rows sit on both sides of each border between the three print densities: 0 and 10 give
// 10, 11 and 14 give 12, and 15 gives 17. A leading zero is plain decimal, so 012 is 12 and not
// octal 10. Where a switch and its negation both appear, the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineOptions,
    ::testing::Values(
        OptionCase{"nothing_keeps_built_in",
                   {},
                   [](const ListingOptions& o) {
                     // These are the defaults a user gets without any option: 17 characters per
                     // inch, pages 1 to 9999 and a flow level limit of 99. A deliberate change of
                     // a default has to be made here as well.
                     return o.pageHeadings && o.indexNumbers && o.procedureCrossIndex &&
                            o.listIncludedFiles && !o.showProgramFlow && o.numberLines &&
                            o.charsPerInch == 17 && o.reservedUpperCase && !o.hiliteReserved &&
                            !o.variableIndex && o.showStructure && o.startingPage == 1 &&
                            o.endingPage == 9999 && o.flowLevelLimit == 99 && !o.listToDisk &&
                            !o.listToScreen;
                   }},
        OptionCase{"no_headings",
                   {"--no-headings"},
                   [](const ListingOptions& o) { return !o.pageHeadings; }},
        OptionCase{"no_index_numbers",
                   {"--no-index-numbers"},
                   [](const ListingOptions& o) { return !o.indexNumbers; }},
        OptionCase{"no_cross_index",
                   {"--no-cross-index"},
                   [](const ListingOptions& o) { return !o.procedureCrossIndex; }},
        OptionCase{"no_includes",
                   {"--no-includes"},
                   [](const ListingOptions& o) { return !o.listIncludedFiles; }},
        OptionCase{"flow", {"--flow"},
                   [](const ListingOptions& o) {
                     // A bare --flow switches the flow on but leaves its form to the dialect.
                     // Switch and form are separate settings: after --flow=full and then --no-flow
                     // the flow is off while the form stays kFull.
                     return o.showProgramFlow && o.flowForm == FlowForm::kDialectDefault;
                   }},
        OptionCase{"flow_folded", {"--flow=folded"},
                   [](const ListingOptions& o) { return o.showProgramFlow && o.flowForm == FlowForm::kFolded; }},
        OptionCase{"flow_full_then_off", {"--flow=full", "--no-flow"},
                   [](const ListingOptions& o) { return !o.showProgramFlow && o.flowForm == FlowForm::kFull; }},
        OptionCase{"call_reports", {"--callers", "--unused", "--call-graph", "g.svg"},
                   [](const ListingOptions& o) {
                     return o.callersReport && o.unusedReport && o.callGraphFile == "g.svg";
                   }},
        OptionCase{"no_line_numbers",
                   {"--no-line-numbers"},
                   [](const ListingOptions& o) { return !o.numberLines; }},
        OptionCase{"no_upper",
                   {"--no-upper"},
                   [](const ListingOptions& o) { return !o.reservedUpperCase; }},
        OptionCase{
            "hilite", {"--hilite"}, [](const ListingOptions& o) { return o.hiliteReserved; }},
        OptionCase{
            "variables", {"--variables"}, [](const ListingOptions& o) { return o.variableIndex; }},
        OptionCase{"no_structure",
                   {"--no-structure"},
                   [](const ListingOptions& o) { return !o.showStructure; }},
        OptionCase{"last_switch_wins",
                   {"--no-upper", "--upper"},
                   [](const ListingOptions& o) { return o.reservedUpperCase; }},
        OptionCase{"level_limit",
                   {"--level-limit=0"},
                   [](const ListingOptions& o) { return o.flowLevelLimit == 0; }},
        OptionCase{"level_limit_99",
                   {"--level-limit=99"},
                   [](const ListingOptions& o) { return o.flowLevelLimit == 99; }},
        OptionCase{
            "cpi_0", {"--cpi=0"}, [](const ListingOptions& o) { return o.charsPerInch == 10; }},
        OptionCase{
            "cpi_10", {"--cpi=10"}, [](const ListingOptions& o) { return o.charsPerInch == 10; }},
        OptionCase{
            "cpi_11", {"--cpi=11"}, [](const ListingOptions& o) { return o.charsPerInch == 12; }},
        OptionCase{
            "cpi_14", {"--cpi=14"}, [](const ListingOptions& o) { return o.charsPerInch == 12; }},
        OptionCase{
            "cpi_15", {"--cpi=15"}, [](const ListingOptions& o) { return o.charsPerInch == 17; }},
        OptionCase{"cpi_leading_zero",
                   {"--cpi=012"},
                   [](const ListingOptions& o) { return o.charsPerInch == 12; }},
        OptionCase{
            "pages",
            {"--start-page=0", "--end-page=9999"},
            [](const ListingOptions& o) { return o.startingPage == 0 && o.endingPage == 9999; }},
        OptionCase{
            "one_page",
            {"--start-page=3", "--end-page=3"},
            [](const ListingOptions& o) { return o.startingPage == 3 && o.endingPage == 3; }},
        OptionCase{"output",
                   {"-o", "out.lst"},
                   [](const ListingOptions& o) { return o.listToDisk && !o.listToScreen; }},
        OptionCase{"screen", {"-s"}, [](const ListingOptions& o) { return o.listToScreen; }},
        OptionCase{"screen_and_output",
                   {"--screen", "--output=out.lst"},
                   [](const ListingOptions& o) { return o.listToScreen && o.listToDisk; }}),
    [](const ::testing::TestParamInfo<OptionCase>& param) {
      return std::string(param.param.label);
    });

struct UsageCase {
  const char* label;
  std::vector<std::string> args;
  // It is matched as a substring, so a row can pin down as much of the wording as it needs, from a
  // bare option name to "--flow' needs full or folded".
  std::string named;  // what the message names
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, NameTheOffendingOption) {
  CommandLine line;
  std::string error;
  EXPECT_FALSE(ParseCommandLine(GetParam().args, &line, &error));
  EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
  // The message has to fit on a single line, whatever the arguments were.
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

// Numbers must be digits only: a sign, a blank, letters or an empty value are refused, and so is a
// value too big for any integer type. A prefix is accepted only if it fits one option; otherwise
// the message lists the candidates. Prefixes only shorten a name, so --screens is unknown. The
// page range is checked after the defaults are filled in: --end-page=0 alone fails because the
// first page is 1 by default.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{"unknown_long", {"--batch", "--bogus", "x.pas"}, "--bogus"},
        UsageCase{"unknown_short", {"--batch", "-x", "x.pas"}, "-x"},
        UsageCase{"unknown_negation", {"--batch", "--no-batch", "x.pas"}, "--no-batch"},
        UsageCase{"switch_with_value", {"--batch", "--headings=1", "x.pas"}, "--headings"},
        UsageCase{"cpi_letters", {"--batch", "--cpi=abc", "x.pas"}, "--cpi"},
        UsageCase{"cpi_empty", {"--batch", "--cpi=", "x.pas"}, "--cpi"},
        UsageCase{"cpi_no_value", {"--batch", "--cpi", "x.pas"}, "--cpi"},
        UsageCase{"cpi_sign", {"--batch", "--cpi=+12", "x.pas"}, "--cpi"},
        UsageCase{"cpi_blank", {"--batch", "--cpi= 12", "x.pas"}, "--cpi"},
        UsageCase{"level_limit_100", {"--batch", "--level-limit=100", "x.pas"}, "--level-limit"},
        UsageCase{"start_page_10000", {"--batch", "--start-page=10000", "x.pas"}, "--start-page"},
        UsageCase{"end_page_negative", {"--batch", "--end-page=-1", "x.pas"}, "--end-page"},
        UsageCase{
            "end_page_huge", {"--batch", "--end-page=99999999999999999999", "x.pas"}, "--end-page"},
        UsageCase{"heap_zero", {"--batch", "--heap=0", "x.pas"}, "--heap"},
        UsageCase{"heap_too_big", {"--batch", "--heap=2147483648", "x.pas"}, "--heap"},
        UsageCase{"output_missing", {"--batch", "x.pas", "-o"}, "-o"},
        UsageCase{"output_empty", {"--batch", "--output=", "x.pas"}, "--output"},
        UsageCase{"unknown_in_a_bundle", {"-bxs", "x.pas"}, "'-x'"},
        UsageCase{"output_last_in_a_bundle", {"x.pas", "-bo"}, "-o"},
        UsageCase{"output_long_missing", {"--batch", "x.pas", "--output"}, "--output"},
        UsageCase{"flag_with_value", {"--batch=yes", "x.pas"}, "--batch"},
        UsageCase{"negation_with_value", {"--batch", "--no-flow=1", "x.pas"}, "--no-flow"},
        UsageCase{"flow_form_unknown", {"--batch", "--flow=tree", "x.pas"}, "--flow' needs full or folded"},
        UsageCase{"call_graph_empty", {"--batch", "--call-graph=", "x.pas"}, "--call-graph"},
        UsageCase{"ambiguous_prefix", {"--batch", "--h", "x.pas"}, "--headings, --hilite"},
        UsageCase{"ambiguous_negation", {"--batch", "--no-h", "x.pas"}, "--no-hilite"},
        UsageCase{"ambiguous_prefix_with_value", {"--batch", "--s=1", "x.pas"}, "'--s'"},
        UsageCase{"unknown_prefix", {"--batch", "--screens", "x.pas"}, "--screens"},
        // A page range that holds no page would write an empty listing.
        UsageCase{"pages_reversed", {"--batch", "--start-page=5", "--end-page=3", "x.pas"},
                  "--start-page=5 and --end-page=3"},
        UsageCase{"end_page_before_the_first", {"--batch", "--end-page=0", "x.pas"},
                  "--end-page=0"},
        UsageCase{"start_page_after_the_last", {"--start-page=9999", "--end-page=9998"},
                  "--start-page=9999"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) {
      return std::string(param.param.label);
    });

// The accepting side of the limits that the table above refuses: --level-limit=100 and --heap=0
// fail there, 99 and 1 pass here.
TEST(ParseCommandLine, AcceptsTheBoundsOfEveryNumber) {
  CommandLine line;
  std::string error;
  EXPECT_TRUE(ParseCommandLine(
      {"--batch", "--heap=1", "--level-limit=99", "--start-page=9999", "x.pas"}, &line, &error))
      << error;
  EXPECT_EQ(line.heapParagraphs, 1);
  // No file is named, and the parse still succeeds. A range may start at page 0 as long as its end
  // is not before its start.
  EXPECT_TRUE(ParseCommandLine({"--start-page=0", "--end-page=1"}, &line, &error)) << error;
  EXPECT_TRUE(ParseCommandLine({"--heap=2147483647"}, &line, &error)) << error;
  // 2147483647 is the largest signed 32-bit value; one more is refused in the table above. The
  // same CommandLine is parsed into three times, and the last value given is the one it holds.
  EXPECT_EQ(line.heapParagraphs, 2147483647);
}

// The ways of writing options that users of other tools expect, each with what it
// must give.
struct SpellingCase {
  const char* label;
  std::vector<std::string> args;
  // Works on the parsed CommandLine before anything is applied, because batch, file and the search
  // paths are to be seen there as typed.
  std::function<bool(const CommandLine&)> holds;
};

class Spellings : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(Spellings, AreTakenAsTheOptionsTheyName) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(GetParam().args, &line, &error)) << error;
  EXPECT_TRUE(GetParam().holds(line));
}

// In a bundle, -o takes the rest of its word as the value, or the next word if nothing is left:
// -boout.lst and -bo out.lst both mean batch with output out.lst. The same holds for fpc's path
// options, so -Fuunits and -Fu units are equal. After a double dash nothing is an option any more,
// and -bs or -Fiinc is a file name.
INSTANTIATE_TEST_SUITE_P(
    Table, Spellings,
    ::testing::Values(
        SpellingCase{"bundled_short_options",
                     {"-bs", "x.pas"},
                     [](const CommandLine& l) { return l.batch && l.screen && l.file == "x.pas"; }},
        SpellingCase{"bundle_ending_in_output",
                     {"-bo", "out.lst", "x.pas"},
                     [](const CommandLine& l) {
                       return l.batch && l.output == "out.lst" && l.file == "x.pas";
                     }},
        SpellingCase{"output_joined_to_its_letter",
                     {"-boout.lst", "x.pas"},
                     [](const CommandLine& l) { return l.batch && l.output == "out.lst"; }},
        SpellingCase{"long_value_as_next_word",
                     {"--output", "out.lst", "--cpi", "12", "x.pas"},
                     [](const CommandLine& l) {
                       return l.output == "out.lst" && l.charsPerInch == 12 && l.file == "x.pas";
                     }},
        SpellingCase{"long_prefixes",
                     {"--scr", "--bat", "--out=o.lst", "--var", "--no-str", "--fl", "x.pas"},
                     [](const CommandLine& l) {
                       // Negated names can be shortened too: --no-str is enough for
                       // --no-structure.
                       return l.screen && l.batch && l.output == "o.lst" && l.variables == true &&
                              l.structure == false && l.flow == true;
                     }},
        SpellingCase{"prefix_with_value",
                     {"--lev=3", "--start=2", "--end=4", "x.pas"},
                     [](const CommandLine& l) {
                       return l.levelLimit == 3 && l.startPage == 2 && l.endPage == 4;
                     }},
        SpellingCase{"options_after_the_file",
                     {"x.pas", "--batch", "-s"},
                     [](const CommandLine& l) { return l.batch && l.screen && l.file == "x.pas"; }},
        SpellingCase{"double_dash_ends_the_options",
                     {"--batch", "--", "-bs"},
                     [](const CommandLine& l) { return l.batch && !l.screen && l.file == "-bs"; }},
        SpellingCase{"dash_is_standard_input",
                     {"-b", "-", "-s"},
                     [](const CommandLine& l) { return l.batch && l.screen && l.file == "-"; }},
        SpellingCase{"empty_file_name",
                     {"-b", ""},
                     [](const CommandLine& l) { return l.batch && l.file == ""; }},
        // fpc's search paths, joined or apart, in order among the long forms.
        SpellingCase{"fpc_search_paths",
                     {"-Fuunits", "-Fu", "lib", "--unit-path=more", "-Fiinc", "-I", "two", "-Fi", "three", "x.pas"},
                     [](const CommandLine& l) {
                       // The spellings of one path feed a single list in the order typed: -Fu and
                       // --unit-path share one, -Fi and -I the other. The order matters, since
                       // folders are searched in turn.
                       return l.unitPath == std::vector<std::string>{"units", "lib", "more"} &&
                              l.includePath == std::vector<std::string>{"inc", "two", "three"} &&
                              l.files == std::vector<std::string>{"x.pas"};
                     }},
        SpellingCase{"fpc_path_after_double_dash_is_a_file",
                     {"-b", "--", "-Fiinc"},
                     [](const CommandLine& l) { return l.includePath.empty() && l.file == "-Fiinc"; }}),
    [](const ::testing::TestParamInfo<SpellingCase>& param) {
      return std::string(param.param.label);
    });

// The C library's parser keeps its place between calls; every parse starts afresh,
// also after one that stopped inside a bundle.
TEST(ParseCommandLine, StartsAfreshAfterARefusedBundle) {
  CommandLine refused;
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"-bxs", "x.pas"}, &refused, &error));
  // A fresh CommandLine, so that a batch flag left by the refused call cannot be mistaken for
  // state kept inside the parser.
  CommandLine line;
  ASSERT_TRUE(ParseCommandLine({"-s", "y.pas"}, &line, &error)) << error;
  EXPECT_TRUE(line.screen);
  EXPECT_FALSE(line.batch);
  EXPECT_EQ(line.file, "y.pas");
}

TEST(ParseCommandLine, FileMayFollowADoubleDash) {
  CommandLine line;
  std::string error;
  // Without the double dash, -odd.pas would read as -o with the value dd.pas. That is why the
  // output is checked to be unset as well.
  ASSERT_TRUE(ParseCommandLine({"--batch", "--", "-odd.pas"}, &line, &error)) << error;
  EXPECT_EQ(line.file, "-odd.pas");
  EXPECT_FALSE(line.output.has_value());
}

TEST(ParseCommandLine, HelpAndVersionNeedNoFile) {
  CommandLine line;
  std::string error;
  EXPECT_TRUE(ParseCommandLine({"--batch", "--help"}, &line, &error));
  EXPECT_TRUE(line.help);
  // A second object, so that nothing set by the parse for --help is carried into the check of -V.
  CommandLine other;
  EXPECT_TRUE(ParseCommandLine({"-V"}, &other, &error));
  EXPECT_TRUE(other.version);
}

// The disk file name is the one given with -o or, without it, the one derived from the source
// name.
struct NameCase {
  const char* label;
  std::vector<std::string> args;
  std::string sourceFileName;
  std::string diskFileName;
};

class CommandLineNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CommandLineNames, GiveTheSourceAndDiskFileNames) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  std::string error;
  // Parses straight into the run's own command line, because ApplyCommandLineName is given only
  // the run and the cut and leaves both names in the run's options. The parse therefore has to
  // come first.
  ASSERT_TRUE(ParseCommandLine(GetParam().args, &ctx->commandLine, &error)) << error;
  ApplyCommandLineName(*ctx, kBatchNameCut);
  EXPECT_EQ(ctx->options.sourceFileName, GetParam().sourceFileName);
  EXPECT_EQ(ctx->options.diskFileName, GetParam().diskFileName);
}

const std::string kLongName = std::string(70, 'd') + "/corvex34.pas";  // 83 characters

// The derived name ends at the first dot of the file's own name, not the last, so a.b.pas gives
// a.LST. Dots in folders do not count, as in my.src/x.pas, nor does the leading dot of .x.pas. A
// leading "./" is dropped from the disk name but stays in the source name. An empty source name
// gives Data.lst.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineNames,
    ::testing::Values(
        NameCase{"derived", {"--batch", "corvex34.pas"}, "corvex34.pas", "corvex34.LST"},
        NameCase{"no_dot", {"--batch", "prog"}, "prog", "prog.LST"},
        NameCase{"first_dot", {"--batch", "a.b.pas"}, "a.b.pas", "a.LST"},
        NameCase{"dot_in_folder", {"--batch", "../x.pas"}, "../x.pas", "../x.LST"},
        NameCase{"this_folder", {"--batch", "./x.pas"}, "./x.pas", "x.LST"},
        NameCase{"dotted_folder", {"--batch", "my.src/x.pas"}, "my.src/x.pas", "my.src/x.LST"},
        NameCase{"hidden_file", {"--batch", ".x.pas"}, ".x.pas", ".x.LST"},
        NameCase{"output_wins",
                 {"--batch", "-o", "listing.out", "corvex34.pas"},
                 "corvex34.pas",
                 "listing.out"},
        // A batch caller names real paths: the name is taken whole, not cut at 15 or
        // 80 (a cut path would name another file), and so is the derived disk name.
        NameCase{"taken_whole",
                 {"--batch", kLongName},
                 kLongName,
                 std::string(70, 'd') + "/corvex34.LST"},
        NameCase{"longer_than_15",
                 {"--batch", "a:/corvex/corvex34.pas"},
                 "a:/corvex/corvex34.pas",
                 "a:/corvex/corvex34.LST"},
        // The disk file is the one --output names, however long: cut, it would be
        // another file.
        NameCase{"output_longer_than_80",
                 {"--batch", "-o", kLongName + ".lst", "x.pas"},
                 "x.pas",
                 kLongName + ".lst"},
        NameCase{"empty_name", {"--batch", ""}, "", "Data.lst"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace corvex

namespace corvex {
namespace {

// A misspelt long option gets the nearest one by edit distance, when one is near.
TEST(ParseCommandLine, SuggestsTheNearestOption) {
  // The rows lie at different distances: --scren lacks one letter, --varaibles has two swapped,
  // and --hilight is three edits from --hilite. A fixed limit of three would not do, because --q
  // is also only three edits from --cpi and must get no suggestion.
  const struct {
    const char* typed;
    const char* told;  // "" for no suggestion
  } cases[] = {{"--scren", "--screen"},     {"--hilight", "--hilite"}, {"--no-flw", "--no-flow"},
               {"--varaibles", "--variables"}, {"--textt=a", "--text"}, {"--zzzzzzzz", ""},
               {"--q", ""}};
  for (const auto& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine({c.typed, "x.pas"}, &line, &error)) << c.typed;
    const std::string told = *c.told == '\0' ? "" : std::string("; did you mean '") + c.told + "'?";
    // Only the name is quoted back, so --textt=a is reported as '--textt'. Without an equals sign
    // find gives npos, and substr then returns the whole word.
    const std::string typed = std::string(c.typed).substr(0, std::string(c.typed).find('='));
    // The whole message is compared, so an unwanted suggestion fails the test just as a missing
    // one does.
    EXPECT_EQ(error, "unknown option '" + typed + "'" + told) << c.typed;
  }
}

}  // namespace
}  // namespace corvex
