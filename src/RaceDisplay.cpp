#include "RaceDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/vec4.hpp>

#include "CameraManager.h"
#include "GlyphAtlasLayout.h"
#include "Texture3D.h"

namespace Brisvane {

namespace {

namespace Atlas = GlyphAtlasLayout;

const glm::vec4 panelColour(0.04f, 0.05f, 0.08f, 0.62f);
const glm::vec4 textColour(0.97f, 0.97f, 0.95f, 1.0f);
const glm::vec4 finishColour(1.0f, 0.84f, 0.30f, 1.0f);
const glm::vec4 seamColour(0.05f, 0.05f, 0.07f, 1.0f);
const glm::vec4 markerRim(0.98f, 0.98f, 0.96f, 1.0f);

// A view's lines are about this share of its height.
constexpr int linesPerView = 16;

// The layout at one atlas size, the place below the name or (`oneLine`)
// after it; `fits` says whether both panels fit side by side in the view's top
// two fifths.
ReadoutLayout layoutAtSize(const ViewportRect& view, int windowHeight, const ReadoutTexts& texts, int sizeIndex,
                           bool oneLine, bool& fits) {
    ReadoutLayout layout;
    layout.texts = texts;
    layout.sizeIndex = sizeIndex;
    const int line = Atlas::lineHeight(sizeIndex);
    const int margin = std::max(3, line / 3);
    const int pad = std::max(2, line / 4);
    const ScreenRect screenView = onScreen(view, windowHeight);

    // The marker's square and a little room, then the name and the keys.
    const int markerWidth = line + Atlas::advance(sizeIndex) / 2;
    const int firstLine =
        markerWidth + ScreenBatch::textWidth(sizeIndex, texts.name) + ScreenBatch::textWidth(sizeIndex, texts.keys);
    const int placeWidth = ScreenBatch::textWidth(sizeIndex, texts.place);
    const int space = Atlas::advance(sizeIndex);
    const int panelWidth = oneLine ? firstLine + space + placeWidth : std::max(firstLine, placeWidth);
    layout.leftPanel = {view.x + margin, screenView.y + margin, 2 * pad + panelWidth, oneLine ? 2 * pad + line : 3 * pad + 2 * line};
    layout.marker = {layout.leftPanel.x + pad, layout.leftPanel.y + pad, line, line};
    layout.nameX = layout.marker.x + markerWidth;
    layout.keysX = layout.nameX + ScreenBatch::textWidth(sizeIndex, texts.name);
    layout.firstLineY = layout.marker.y;
    layout.placeX = oneLine ? layout.leftPanel.x + pad + firstLine + space : layout.leftPanel.x + pad;
    layout.secondLineY = oneLine ? layout.firstLineY : layout.firstLineY + line + pad;

    const int clockWidth = ScreenBatch::textWidth(sizeIndex, texts.clock) + 2 * pad;
    layout.rightPanel = {view.x + view.width - margin - clockWidth, screenView.y + margin, clockWidth, line + 2 * pad};
    layout.clockX = layout.rightPanel.x + pad;
    fits = layout.leftPanel.width + layout.rightPanel.width + 3 * margin <= view.width &&
           layout.leftPanel.height + margin <= view.height * 2 / 5;
    return layout;
}

} // namespace

void formatRaceTime(char* out, size_t size, float seconds) {
    // Rounded to the hundredth, as the console's line for the same time reads
    // when rounded so. It stops at 9999:59.99, and NaN shows as 0.
    constexpr double longest = 9999.0 * 6000.0 + 5999.0;
    const double wanted = std::round(static_cast<double>(seconds) * 100.0);
    const long hundredths = static_cast<long>(wanted > 0.0 ? std::min(wanted, longest) : 0.0);
    std::snprintf(out, size, "%ld:%02ld.%02ld", hundredths / 6000 % 10000, hundredths / 100 % 60, hundredths % 100);
}

const char* ordinalSuffix(int place) {
    const int lastTwo = place % 100;
    if (lastTwo >= 11 && lastTwo <= 13)
        return "th";
    switch (place % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

void formatPlace(char* out, size_t size, int place, int racers) {
    std::snprintf(out, size, "%d%s / %d", place, ordinalSuffix(place), racers);
}

const char* keyHint(int player, KeyHint style) {
    // Up, left, down and right arrows for the second player.
    static const char* const spaced[] = {"W A S D", "\x81 \x80 \x83 \x82", "NUM 8 4 5 6", "I J K L"};
    static const char* const compact[] = {"WASD", "\x81\x80\x83\x82", "KP8456", "IJKL"};
    if (player < 0 || player > 3 || style == KeyHint::None)
        return "";
    return style == KeyHint::Spaced ? spaced[player] : compact[player];
}

ReadoutTexts readoutTexts(const RacerReadout& readout, KeyHint style) {
    ReadoutTexts texts{};
    std::snprintf(texts.name, sizeof texts.name, "P%d", std::clamp(readout.player + 1, 0, 9));
    if (readout.showKeys && style == KeyHint::Spaced)
        std::snprintf(texts.keys, sizeof texts.keys, " %c %s", Atlas::middleDot, keyHint(readout.player, style));
    else if (readout.showKeys && style == KeyHint::Compact)
        std::snprintf(texts.keys, sizeof texts.keys, " %s", keyHint(readout.player, style));
    formatPlace(texts.place, sizeof texts.place, readout.place, readout.racers);
    char time[24];
    formatRaceTime(time, sizeof time, readout.seconds);
    std::snprintf(texts.clock, sizeof texts.clock, "%s%s", readout.finished ? "FINISH " : "", time);
    return texts;
}

ReadoutLayout layoutReadout(const ViewportRect& view, int windowHeight, const RacerReadout& readout) {
    const int wanted = Atlas::sizeIndexForLineHeight(view.height / linesPerView);
    ReadoutLayout layout;
    // Smaller text first, then fewer words, then one line for a view too low for two.
    const struct {
        KeyHint keys;
        bool oneLine;
    } variants[] = {{KeyHint::Spaced, false}, {KeyHint::Compact, false}, {KeyHint::None, false}, {KeyHint::None, true}};
    for (const auto& variant : variants) {
        const ReadoutTexts texts = readoutTexts(readout, variant.keys);
        for (int sizeIndex = wanted; sizeIndex >= 0; --sizeIndex) {
            bool fits = false;
            layout = layoutAtSize(view, windowHeight, texts, sizeIndex, variant.oneLine, fits);
            if (fits)
                return layout;
        }
    }
    return layout; // the smallest in one line, even where that does not fit
}

void addWoolMarker(ScreenBatch& batch, float x, float y, int sizeIndex, int player) {
    const FurColour wool = woolColour(player);
    const int rim = std::min(sizeIndex + 1, Atlas::sizeCount - 1);
    batch.addMarker(x, y, rim, markerRim);
    batch.addMarker(x, y, sizeIndex, {wool.r, wool.g, wool.b, 1.0f});
}

void RaceDisplay::begin(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    screen.begin(width, height);
}

void RaceDisplay::addSeams(int playerCount) {
    // Two pixels on a small window, more on a large one.
    const int thickness = std::max(2, windowHeight / 300);
    const ViewSeams seams = viewSeams(playerCount, windowWidth, windowHeight, thickness);
    for (int i = 0; i < seams.count; ++i) {
        screen.addRect(onScreen(seams.lines[i], windowHeight), seamColour);
    }
}

void RaceDisplay::addReadout(const ViewportRect& view, const RacerReadout& readout) {
    if (view.width <= 0 || view.height <= 0)
        return;
    const ReadoutLayout layout = layoutReadout(view, windowHeight, readout);
    const ReadoutTexts& texts = layout.texts;
    const int size = layout.sizeIndex;
    screen.addRect(layout.leftPanel, panelColour);
    screen.addRect(layout.rightPanel, panelColour);
    const ScreenRect& marker = layout.marker;
    // The disc is about half its size across: three sizes up fills most of the line.
    addWoolMarker(screen, static_cast<float>(marker.x) + 0.5f * static_cast<float>(marker.width),
                  static_cast<float>(marker.y) + 0.5f * static_cast<float>(marker.height),
                  std::min(size + 3, Atlas::sizeCount - 2), readout.player);
    screen.addText(layout.nameX, layout.firstLineY, size, texts.name, textColour);
    screen.addText(layout.keysX, layout.firstLineY, size, texts.keys, textColour);
    screen.addText(layout.placeX, layout.secondLineY, size, texts.place, textColour);
    screen.addText(layout.clockX, layout.rightPanel.y + (layout.firstLineY - layout.leftPanel.y), size, texts.clock,
                   readout.finished ? finishColour : textColour);
}

void RaceDisplay::draw() { screen.draw(); }

} // namespace Brisvane
