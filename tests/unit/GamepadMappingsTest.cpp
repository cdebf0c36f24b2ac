// Which texts are gamepad mappings in the format of SDL's game controller database.
#include <string>

#include <gtest/gtest.h>

#include "GamepadMappings.h"

using Brisvane::gamepadMappingsProblem;

namespace {

// pad is built from this string, and globals in one file are initialised from top to bottom, so
// this one has to stay first.
const std::string guid = "03000000aaaa0000bbbb000000010000";
const std::string pad = guid + ",Test pad,a:b0,b:b1,leftx:a0,lefty:a1,lefttrigger:a2,righttrigger:a5,"
                               "dpleft:h0.8,dpright:h0.2,platform:Linux,";

} // namespace

TEST(GamepadMappingsProblem, MappingsCommentsAndBlankLinesAreFine) {
    // An empty result means no problem. Accepted here are Windows line ends, a missing comma at
    // the end, a mapping without elements and a name of 127 characters, the longest allowed.
    const std::string texts[] = {"", "# comment only", "\n\n  \t\n", pad, pad + "\n" + pad + "\n",
                                 "# a pad\r\n" + pad + "\r\n", guid + ",No trailing comma,a:b0",
                                 guid + ",No elements,", guid + "," + std::string(127, 'n') + ",a:b0,"};
    for (const std::string& text : texts) {
        EXPECT_EQ(gamepadMappingsProblem(text), "") << text;
    }
}

TEST(GamepadMappingsProblem, NamesTheFirstLineThatIsNoMappingAndWhy) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::string badGuid = "does not start with a GUID of 32 hexadecimal digits and a comma";
    const Case cases[] = {
        {"garbage", "line 1 " + badGuid},
        {"0300,Short GUID,a:b0,", "line 1 " + badGuid},
        {"z" + guid.substr(1) + ",Not hexadecimal,a:b0,", "line 1 " + badGuid},
        {guid, "line 1 " + badGuid},
        {" " + pad, "line 1 " + badGuid},
        {guid + ",Name without a comma", "line 1 has no comma after the name"},
        {guid + "," + std::string(128, 'n') + ",a:b0,", "line 1 has a name longer than 127 characters"},
        {guid + ",Pad,a:b0,leftx,", "line 1 has the field \"leftx\", which is not element:input"},
        {guid + ",Pad,a:b0,,b:b1,", "line 1 has the field \"\", which is not element:input"},
        {guid + ",Pad,:b0,", "line 1 has the field \":b0\", which is not element:input"},
        {guid + ",Pad,a:,", "line 1 has the field \"a:\", which is not element:input"},
        {pad + "\n# fine\nleftx:a0\n" + guid, "line 3 " + badGuid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gamepadMappingsProblem(c.text), c.problem) << c.text;
    }
}
