/*
 * Captures X windows through ImageMagick commands and measures how much of a picture changed or
 * stayed at the clear colour. A failed capture is an empty Screenshot, not an error, and
 * captureWhenStill relies on that to skip it and try again. Areas include x0 and y0 but not x1 and
 * y1; they must be non-empty and lie inside the screenshot, since the pixel lookups are unchecked
 * and the shares divide by the area's size.
 */
#include "Screenshots.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "GameProcess.h"
#include "TestSupport.h"

namespace testsupport {

Screenshot captureWindow(const std::string& window) {
    Screenshot shot;
    const std::string size = runCommand("import -window " + window + " -format '%w %h' info:- 2>/dev/null");
    if (std::sscanf(size.c_str(), "%d %d", &shot.width, &shot.height) != 2)
        return {};
    shot.pixels.reserve(static_cast<size_t>(shot.width) * shot.height * 3);
    const std::string rgb = runCommand("import -window " + window + " -depth 8 rgb:- 2>/dev/null");
    // The size and the pixels come from two separate commands, so a window resized between them
    // yields a byte count that does not fit.
    if (rgb.size() != static_cast<size_t>(shot.width) * shot.height * 3)
        return {};
    shot.pixels.assign(rgb.begin(), rgb.end());
    return shot;
}

void savePng(const Screenshot& shot, const std::string& path) {
    if (shot.pixels.empty())
        return;
    // The raw pixels live in this folder until the function returns, by which time convert has
    // read them.
    const TempDir folder;
    writeFile(folder.file("shot.rgb"), std::string(shot.pixels.begin(), shot.pixels.end()));
    runCommand("convert -size " + std::to_string(shot.width) + "x" + std::to_string(shot.height) + " -depth 8 rgb:'" +
               folder.file("shot.rgb") + "' '" + path + "' 2>&1");
}

Area wholeWindow(const Screenshot& shot) {
    return {"window", 0, 0, shot.width, shot.height};
}

double changedShare(const Screenshot& a, const Screenshot& b, const Area& area) {
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size())
        return 0.0;
    size_t changed = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const Rgb p = a.at(x, y), r = b.at(x, y);
            if (std::abs(p.r - r.r) > 24 || std::abs(p.g - r.g) > 24 || std::abs(p.b - r.b) > 24)
                ++changed;
        }
    return static_cast<double>(changed) / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

double clearShare(const Screenshot& shot, const Area& area) {
    size_t clear = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const Rgb p = shot.at(x, y);
            // Each channel may be off by up to 7: blue 109 still counts, 110 does not.
            if (p.r < 8 && p.g < 8 && std::abs(p.b - 102) < 8)
                ++clear;
        }
    return static_cast<double>(clear) / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

Screenshot captureWhenStill(const std::string& window, const std::vector<Area>& areas, double timeout) {
    const double end = monotonicSeconds() + timeout;
    Screenshot last = captureWindow(window);
    while (monotonicSeconds() < end) {
        sleepSeconds(1.0);
        Screenshot next = captureWindow(window);
        if (next.pixels.empty())
            continue; // a capture can fail while the window changes
        // changedShare returns 0 for differing sizes, which would pass as no change, so the sizes
        // are compared first. This also covers an empty first capture.
        bool still = next.pixels.size() == last.pixels.size();
        for (const Area& area : areas)
            still = still && changedShare(last, next, area) < 0.02;
        last = std::move(next);
        if (still)
            break;
    }
    return last;
}

} // namespace testsupport
