/*
 * Runs the command-line parser over a table of argument lists and compares the settings and the
 * exact console text with what each row expects. The table goes through two parameterised tests:
 * one calls the overload that prints while it parses, the other the overload that fills a report
 * to be printed afterwards, so both are held to the same rows. A second table and two loops then
 * check the number conversion alone, including the exception texts that reappear in the parser's
 * messages.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LaunchSettings.h"
#include "TestSupport.h"

using Brisvane::LaunchSettings;
using Brisvane::parseLaunchSettings;
using Brisvane::toInt;

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments; // after the program path
    LaunchSettings expected;
    // Compared whole, newline included. The rows expect the line for text that is no number on
    // standard output and the one for a number out of range on standard error.
    const char* standardOutput;
    const char* standardError;
};

// Starts from a default LaunchSettings and sets the five fields that the tests compare.
LaunchSettings settings(int width, int height, int refresh, bool fullscreen, int players) {
    LaunchSettings s;
    s.width = width;
    s.height = height;
    s.refreshRate = refresh;
    s.fullscreen = fullscreen;
    s.playerCount = players;
    return s;
}

// A bad argument ends the parsing, and what came before it stays: "800 abc 75" gives width 800,
// but height 768 and refresh rate 60, although 75 would be valid. A width without a height is
// ignored. A player count outside 1 to 4 becomes 1 without a message, while any fullscreen number
// in the table other than 0, even -1, means true.
const ParseCase parseCases[] = {
    {"NoArguments", {}, settings(1024, 768, 60, false, 1), "", ""},
    {"SingleArgumentIgnored", {"800"}, settings(1024, 768, 60, false, 1), "", ""},
    {"WidthAndHeight", {"800", "600"}, settings(800, 600, 60, false, 1), "", ""},
    {"AllFive", {"800", "600", "75", "1", "3"}, settings(800, 600, 75, true, 3), "", ""},
    {"PlayerCountZero", {"800", "600", "60", "0", "0"}, settings(800, 600, 60, false, 1), "", ""},
    {"PlayerCountFive", {"800", "600", "60", "0", "5"}, settings(800, 600, 60, false, 1), "", ""},
    {"PlayerCountNegative", {"800", "600", "60", "0", "-2"}, settings(800, 600, 60, false, 1), "", ""},
    {"PlayerCountWithSuffix", {"800", "600", "60", "0", "3x"}, settings(800, 600, 60, false, 3), "", ""},
    {"FullscreenTwo", {"800", "600", "60", "2"}, settings(800, 600, 60, true, 1), "", ""},
    {"FullscreenMinusOne", {"800", "600", "60", "-1"}, settings(800, 600, 60, true, 1), "", ""},
    {"ExtraArgumentsIgnored", {"640", "480", "50", "0", "4", "junk", "more"},
     settings(640, 480, 50, false, 4), "", ""},
    {"InvalidHeight", {"800", "abc", "75"}, settings(800, 768, 60, false, 1),
     "Invalid argument: invalid stoi argument\n", ""},
    {"InvalidPlayersKeepsEarlier", {"800", "600", "75", "1", "many"}, settings(800, 600, 75, true, 1),
     "Invalid argument: invalid stoi argument\n", ""},
    {"OutOfRangeRefresh", {"800", "600", "99999999999"}, settings(800, 600, 60, false, 1), "",
     "Out of Range error: stoi argument out of range\n"},
    {"OutOfRangeWidthKeepsDefaults", {"99999999999", "600", "75"}, settings(1024, 768, 60, false, 1), "",
     "Out of Range error: stoi argument out of range\n"},
    {"EmptyArgument", {"", "600"}, settings(1024, 768, 60, false, 1),
     "Invalid argument: invalid stoi argument\n", ""},
    {"ZeroWidthAccepted", {"0", "600"}, settings(0, 600, 60, false, 1), "", ""},
};

class ParseLaunchSettings : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLaunchSettings, GivesSettingsAndMessages) {
    const ParseCase& c = GetParam();
    std::vector<const char*> argv{"hollowbrake"};
    // The reference matters: argv keeps pointers into the row's own strings, and a copy made by
    // the loop would be gone before the parser runs.
    for (const auto& argument : c.arguments)
        argv.push_back(argument.c_str());

    testsupport::CapturedStream out(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    // The count includes the program name, so "800 600" is passed as 3. No null pointer follows
    // the last argument, so the parser has to go by the count.
    const LaunchSettings result = parseLaunchSettings(static_cast<int>(argv.size()), argv.data());
    const std::string errText = err.text();
    const std::string outText = out.text();

    EXPECT_EQ(result.width, c.expected.width);
    EXPECT_EQ(result.height, c.expected.height);
    EXPECT_EQ(result.refreshRate, c.expected.refreshRate);
    EXPECT_EQ(result.fullscreen, c.expected.fullscreen);
    EXPECT_EQ(result.playerCount, c.expected.playerCount);
    EXPECT_EQ(outText, c.standardOutput);
    EXPECT_EQ(errText, c.standardError);
}

// Parsed now and reported later (while the music opens): the same settings,
// nothing printed while parsing, and the same lines once the report is printed.
TEST_P(ParseLaunchSettings, ReportsLaterWhatItWouldPrint) {
    const ParseCase& c = GetParam();
    std::vector<const char*> argv{"hollowbrake"};
    for (const auto& argument : c.arguments)
        argv.push_back(argument.c_str());

    // Declared outside the block below because it is filled there and printed only after those
    // captures have ended.
    Brisvane::LaunchSettingsReport report;
    LaunchSettings result;
    {
        testsupport::CapturedStream out(testsupport::CapturedStream::out);
        testsupport::CapturedStream err(testsupport::CapturedStream::err);
        result = parseLaunchSettings(static_cast<int>(argv.size()), argv.data(), report);
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(err.text(), "");
    }
    // Checked before the report is printed: the settings have to be complete without it, in the
    // failing rows too.
    EXPECT_EQ(result.width, c.expected.width);
    EXPECT_EQ(result.height, c.expected.height);
    EXPECT_EQ(result.refreshRate, c.expected.refreshRate);
    EXPECT_EQ(result.fullscreen, c.expected.fullscreen);
    EXPECT_EQ(result.playerCount, c.expected.playerCount);

    // A fresh pair of captures, so the text compared below comes from printing the report alone.
    testsupport::CapturedStream out(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    Brisvane::printLaunchSettingsReport(report);
    const std::string errText = err.text();
    const std::string outText = out.text();
    EXPECT_EQ(outText, c.standardOutput);
    EXPECT_EQ(errText, c.standardError);
}

// Runs both tests above for each row. The row's name becomes part of the test's name, so it has to
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ParseLaunchSettings, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ToIntCase {
    const char* text;
    int value;
};

class ToIntConverts : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(ToIntConverts, LeadingInteger) { EXPECT_EQ(toInt(GetParam().text), GetParam().value); }

// Leading white space is skipped, one sign is accepted and reading stops at the first character
// that is no digit. The smallest value is written as a subtraction because 2147483648 does not fit
// a 32-bit int. The long row of zeros shows that the value counts, not the number of digits.
INSTANTIATE_TEST_SUITE_P(Cases, ToIntConverts,
                         ::testing::Values(ToIntCase{"42", 42}, ToIntCase{" 42", 42}, ToIntCase{"\t\n42", 42},
                                           ToIntCase{"+7", 7}, ToIntCase{"-7", -7}, ToIntCase{"12px", 12},
                                           ToIntCase{"007", 7}, ToIntCase{"2147483647", 2147483647},
                                           ToIntCase{"-2147483648", -2147483647 - 1},
                                           ToIntCase{"0000000000000000000000042", 42}));

// In "- 4" the sign is not directly followed by a digit, so the 4 is not reached. An exception of
// another type is not caught here and fails the test.
TEST(ToInt, RejectsTextWithoutDigits) {
    for (const char* text : {"", " ", "abc", "+", "-", "- 4", "x12"}) {
        try {
            toInt(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "invalid stoi argument") << text;
        }
    }
}

// The first two lie one past either end of the int range. The third still fits 64 bits, the last
// does not, so a wider intermediate type alone would not catch them all.
TEST(ToInt, RejectsValuesOutside32Bits) {
    for (const char* text : {"2147483648", "-2147483649", "99999999999", "123456789012345678901234567890"}) {
        try {
            toInt(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "stoi argument out of range") << text;
        }
    }
}

} // namespace
