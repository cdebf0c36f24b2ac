#pragma once

#include <exception>
#include <string>

namespace Brisvane {

// Names what the program is doing while it loads ("loading" a file, "building"
// the course), so that an exception that ends loading (the memory running out)
// can be reported with what it hit. Steps nest, as scopes: the innermost step
// that an exception leaves is the one named.
class LoadingStep {
public:
    // `verb` and `subject` ("loading", "resources/models/ground.obj") must
    // outlive the step; nothing is copied while no exception passes.
    LoadingStep(const char* verb, const std::string& subject);
    ~LoadingStep();
    LoadingStep(const LoadingStep&) = delete;
    LoadingStep& operator=(const LoadingStep&) = delete;

private:
    const char* verb;
    const std::string& subject;
    int exceptionsAtStart;
};

// "loading resources/models/ground.obj": the step the last exception left
// first, or empty when none did (since the last clear).
const char* failedLoadingStep();
// Forgets the failed step, before the next thing that may fail.
void clearFailedLoadingStep();

} // namespace Brisvane
