#include "LoadingStep.h"

#include <cstdio>

namespace Brisvane {

namespace {
// Written while an exception unwinds (possibly with no memory left), so a
// fixed buffer: a longer description is cut short.
char failedStep[1024] = "";
} // namespace

LoadingStep::LoadingStep(const char* stepVerb, const std::string& stepSubject)
    : verb(stepVerb), subject(stepSubject), exceptionsAtStart(std::uncaught_exceptions()) {}

LoadingStep::~LoadingStep() {
    if (std::uncaught_exceptions() > exceptionsAtStart && failedStep[0] == '\0')
        std::snprintf(failedStep, sizeof failedStep, "%s %s", verb, subject.c_str());
}

const char* failedLoadingStep() { return failedStep; }

void clearFailedLoadingStep() { failedStep[0] = '\0'; }

} // namespace Brisvane
