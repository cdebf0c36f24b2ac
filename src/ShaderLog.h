#pragma once

#include <string>
#include <vector>

namespace Brisvane {

// A file whose lines a compiled stage holds as one source string, and how the
// compiler numbers them: its line L there is the file's line L - lineOffset.
struct ShaderSourceFile {
    std::string path;
    int lineOffset = 0;
};

// The driver's compile or link log with every line that names a source string
// and a line ("0:12(3): error: ..." as Mesa writes it, "0(12) : error ..." as
// NVIDIA does) written as "file:line: error: ...", the file being
// `files[source]`. Other lines, and those naming a source string that `files`
// lacks, stay as they are. Every line ends with a newline.
std::string fileAndLineLog(const std::string& log, const std::vector<ShaderSourceFile>& files);

} // namespace Brisvane
