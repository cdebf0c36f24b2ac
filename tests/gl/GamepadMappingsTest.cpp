// SDL_GAMECONTROLLERCONFIG read at start-up, with GLFW initialised.
#include <string>

#include <gtest/gtest.h>

#include "GamepadMappings.h"
#include "GlTestContext.h"
#include "TestSupport.h"

using Brisvane::addGamepadMappingsFromEnvironment;
using testsupport::CapturedStream;
using testsupport::ScopedEnvironmentVariable;

namespace {

// What adding the mappings of SDL_GAMECONTROLLERCONFIG = `value` (unset when
// null) writes on standard error.
std::string errorsForMappings(const char* value) {
    // Both objects last until the function returns, so the variable is set and standard error is
    // captured while the mappings are read.
    ScopedEnvironmentVariable variable("SDL_GAMECONTROLLERCONFIG", value);
    CapturedStream errors(CapturedStream::err);
    addGamepadMappingsFromEnvironment();
    // The returned string is built before the locals are destroyed, so it is read while the
    // capture is still active.
    return errors.text();
}

class GamepadMappingsFromEnvironment : public testsupport::GlTest {};

} // namespace

TEST_F(GamepadMappingsFromEnvironment, MappingsAreTakenSilently) {
    EXPECT_EQ(errorsForMappings(nullptr), "");
    EXPECT_EQ(errorsForMappings(""), "");
    // A comment line before a mapping and a line break at the end are both accepted without a
    // message.
    EXPECT_EQ(errorsForMappings("# extra pads\n03000000aaaa0000bbbb000000010000,Test pad,a:b0,b:b1,leftx:a0,"
                                "lefty:a1,lefttrigger:a2,righttrigger:a5,platform:Linux,\n"),
              "");
}

TEST_F(GamepadMappingsFromEnvironment, AMalformedValueIsReportedInOneLineNamingTheVariable) {
    EXPECT_EQ(errorsForMappings("03000000aaaa0000bbbb000000010000,Test pad,a:b0,\nnot a mapping"),
              "SDL_GAMECONTROLLERCONFIG is not a list of gamepad mappings (GUID,name,element:input,...): line 2 "
              "does not start with a GUID of 32 hexadecimal digits and a comma; its mappings are not used\n");
}
