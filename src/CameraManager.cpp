#include "CameraManager.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>

#include "FatalError.h"
#include "FrameProfiler.h"
#include "FrameRenderState.h"
#include "FullViewQuadDrawer.h"
#include "LaunchSettings.h"
#include "Transform.h"

namespace Brisvane {

// Constructed during static initialisation, before a GL context exists, so construction makes no
// GL calls; initViews and addView create the GL objects later.
CameraManager cameraManager;

namespace {
// Names the views' frame buffers in errors.
const char* const viewPurpose = "a player's view";
} // namespace

ViewRect viewRectFor(int playerCount, int player) {
    if (playerCount == 1) {
        if (player == 0)
            return {1.0f, -1.0f, -1.0f, 1.0f};
    } else if (playerCount == 2) {
        if (player == 0)
            return {1.0f, 0.0f, -1.0f, 1.0f};
        if (player == 1)
            return {0.0f, -1.0f, -1.0f, 1.0f};
    } else {
        // Any count other than 1 or 2 lands here, so three players use the same quarters as four
        // and leave the last one uncovered.
        switch (player) {
        case 0: return {1.0f, 0.0f, -1.0f, 0.0f};
        case 1: return {1.0f, 0.0f, 0.0f, 1.0f};
        case 2: return {0.0f, -1.0f, -1.0f, 0.0f};
        case 3: return {0.0f, -1.0f, 0.0f, 1.0f};
        default: break;
        }
    }
    return {};
}

ViewportRect viewportFor(const ViewRect& rect, int windowWidth, int windowHeight) {
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    // The rectangle's top becomes the viewport's y: glViewport counts from the
    // bottom, which puts player 0 in the lower half.
    ViewportRect viewport;
    viewport.x = static_cast<int>((rect.left * 0.5f + 0.5f) * w);
    viewport.y = static_cast<int>((1.0f - (rect.top * 0.5f + 0.5f)) * h);
    // The size is the difference of two truncated edges rather than a truncated size, so
    // neighbouring rectangles meet without a gap. In a window 721 pixels high, two players get y 0
    // with height 360 and y 360 with height 361.
    viewport.width = static_cast<int>((rect.right * 0.5f + 0.5f) * w) - viewport.x;
    viewport.height = static_cast<int>((1.0f - (rect.bottom * 0.5f + 0.5f)) * h) - viewport.y;
    return viewport;
}

ViewSeams viewSeams(int playerCount, int windowWidth, int windowHeight, int thickness) {
    ViewSeams seams;
    if (playerCount < 2)
        return seams;
    // The seams lie where the rectangles meet: the viewports' own halves.
    const ViewportRect first = viewportFor(viewRectFor(playerCount, 0), windowWidth, windowHeight);
    const int middleRow = first.y + first.height; // player 0 is at the bottom
    // For a 1280 x 720 window and thickness 4 the middle row is 360, so the line covers rows 358
    // to 361.
    seams.lines[seams.count++] = {0, middleRow - thickness / 2, windowWidth, thickness};
    if (playerCount > 2) {
        const int middleColumn = viewportFor(viewRectFor(playerCount, 1), windowWidth, windowHeight).x;
        seams.lines[seams.count++] = {middleColumn - thickness / 2, 0, thickness, windowHeight};
    }
    return seams;
}

TargetSize renderTargetSize(int windowWidth, int windowHeight, int playerCount) {
    const int height = playerCount == 2 ? windowHeight / 2 : windowHeight;
    // The lower bound of one keeps textures from getting a zero size and viewAspect from dividing
    // by zero.
    return {std::max(1, windowWidth), std::max(1, height)};
}

TargetSize largestRenderTarget() {
    // Each view is a texture drawn through a viewport of its size: both are
    // limited by the driver.
    GLint textureSize = 0, renderbufferSize = 0;
    GLint viewportSize[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportSize);
    const int largest = std::min(textureSize, renderbufferSize);
    if (largest <= 0 || viewportSize[0] <= 0 || viewportSize[1] <= 0)
        return {INT_MAX, INT_MAX};
    return {std::min(largest, static_cast<int>(viewportSize[0])), std::min(largest, static_cast<int>(viewportSize[1]))};
}

TargetSize scaledTargetSize(const TargetSize& size, float scale) {
    const auto scaled = [scale](int length) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) * scale)));
    };
    // The outer minimum caps a scale above 1 at the full target, and keeps an empty target at zero
    // although scaled() returns at least one. A 1280 x 720 target at 0.75 gives 960 x 540.
    return {std::min(size.width, scaled(size.width)), std::min(size.height, scaled(size.height))};
}

float viewAspect(int windowWidth, int windowHeight, int playerCount) {
    // Two players get stacked halves; three and four render the whole window
    // and show it in a quarter of the same shape.
    const int targetHeight = renderTargetSize(windowWidth, windowHeight, playerCount).height;
    return static_cast<float>(windowWidth) / static_cast<float>(targetHeight);
}

// Out of line, where FullViewQuadDrawer is complete.
CameraManager::CameraManager() = default;
CameraManager::~CameraManager() = default;

void CameraManager::initViews() {
    // Larger windows get views of the largest size, stretched onto the window
    // as a lower render scale would be.
    targetLimit = largestRenderTarget();
    composition = std::make_unique<FullViewQuadDrawer>();
}

PlayerView& CameraManager::addView(Camera* camera, const glm::mat4& view, const glm::mat4& projection,
                                   int index) {
    const TargetSize window = getFramebufferSize();
    const TargetSize wanted = viewTargetSize(window.width, window.height);
    if (views.empty())
        targetSize = wanted;
    const TargetSize size = {std::max(targetSize.width, wanted.width), std::max(targetSize.height, wanted.height)};
    if (size.width != targetSize.width || size.height != targetSize.height)
        resizeTargets(size);
    PlayerView playerView;
    playerView.camera = camera;
    playerView.viewMatrix = view;
    playerView.projectionMatrix = projection;
    playerView.colourTexture =
        std::make_unique<RenderTexture>(size.width, size.height, RenderTexture::colourKind);
    playerView.depthTexture =
        std::make_unique<RenderTexture>(size.width, size.height, RenderTexture::depthStencilKind);
    playerView.frameBuffer = std::make_unique<FrameBuffer>(playerView.colourTexture.get(),
                                                           playerView.depthTexture.get(), viewPurpose);
    const TargetSize drawn = drawnSize();
    playerView.frameBuffer->setDrawArea(drawn.width, drawn.height);
    playerView.index = index;
    views.push_back(std::move(playerView));
    return views.back();
}

void CameraManager::removeView(int position) {
    // The sign is tested first because the cast would turn a negative position into a large
    // unsigned one.
    if (position < 0 || static_cast<size_t>(position) >= views.size())
        return;
    views.erase(views.begin() + position);
}

void CameraManager::setRenderScale(float scale) {
    if (scale == renderScale)
        return;
    renderScale = scale;
    const TargetSize drawn = drawnSize();
    for (PlayerView& view : views)
        view.frameBuffer->setDrawArea(drawn.width, drawn.height);
}

TargetSize CameraManager::getFramebufferSize() const {
    // Both sides must be positive; otherwise the launch size stands in.
    if (framebufferSize.width > 0 && framebufferSize.height > 0)
        return framebufferSize;
    return {launchSettings.width, launchSettings.height};
}

void CameraManager::setFramebufferSize(int width, int height) {
    const TargetSize old = getFramebufferSize();
    framebufferSize = {width, height};
    if (width == old.width && height == old.height)
        return;
    const TargetSize wanted = viewTargetSize(width, height);
    if (!views.empty() && (wanted.width > targetSize.width || wanted.height > targetSize.height))
        resizeTargets({std::max(targetSize.width, wanted.width), std::max(targetSize.height, wanted.height)});
    const TargetSize drawn = drawnSize();
    const glm::mat4 projection = perspectiveProjection(viewAspect(width, height, launchSettings.playerCount));
    for (PlayerView& view : views) {
        view.frameBuffer->setDrawArea(drawn.width, drawn.height);
        view.projectionMatrix = projection;
    }
}

TargetSize CameraManager::viewTargetSize(int windowWidth, int windowHeight) const {
    const TargetSize wanted = renderTargetSize(windowWidth, windowHeight, launchSettings.playerCount);
    return {std::min(wanted.width, targetLimit.width), std::min(wanted.height, targetLimit.height)};
}

TargetSize CameraManager::drawnSize() const {
    const TargetSize window = getFramebufferSize();
    const TargetSize full = viewTargetSize(window.width, window.height);
    return scaledTargetSize({std::min(full.width, targetSize.width), std::min(full.height, targetSize.height)},
                            renderScale);
}

void CameraManager::resizeTargets(const TargetSize& size) {
    targetSize = size;
    for (PlayerView& view : views) {
        // The frame buffer goes before the textures attached to it.
        view.frameBuffer.reset();
        view.colourTexture = std::make_unique<RenderTexture>(size.width, size.height, RenderTexture::colourKind);
        view.depthTexture =
            std::make_unique<RenderTexture>(size.width, size.height, RenderTexture::depthStencilKind);
        view.frameBuffer =
            std::make_unique<FrameBuffer>(view.colourTexture.get(), view.depthTexture.get(), viewPurpose);
    }
}

void CameraManager::getViewRect(int player, float& top, float& bottom, float& left, float& right) const {
    if (player < 0)
        failAssertion("player >= 0", "src/CameraManager", __LINE__);
    const ViewRect rect = viewRectFor(launchSettings.playerCount, player);
    top = rect.top;
    bottom = rect.bottom;
    left = rect.left;
    right = rect.right;
}

void CameraManager::composeViews() {
    PassTimer timer(FramePass::Composition);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // When every view is copied and together they cover the window, every
    // pixel is written below: only a window partly uncovered (three players)
    // shows its clear colour, and only the quads test the cleared depth.
    int covered = 0;
    bool allCopied = true;
    const TargetSize window = getFramebufferSize();
    for (size_t i = 0; i < views.size(); ++i) {
        const ViewportRect target =
            viewportFor(viewRectFor(launchSettings.playerCount, static_cast<int>(i)), window.width, window.height);
        covered += target.width * target.height;
        allCopied = allCopied && isCopied(views[i], target);
    }
    if (!allCopied || covered < window.width * window.height) {
        glClearColor(0.0f, 0.0f, 0.4f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_BLEND);

    for (size_t i = 0; i < views.size(); ++i) {
        ViewRect rect;
        getViewRect(static_cast<int>(i), rect.top, rect.bottom, rect.left, rect.right);
        const ViewportRect viewport = viewportFor(rect, window.width, window.height);
        PlayerView& view = views[i];
        // Without its program the quad cannot draw: the view is copied instead.
        if (isCopied(view, viewport) || !composition || !composition->ready()) {
            if (viewport.width > 0 && viewport.height > 0)
                copyIntoWindow(view, viewport);
            continue;
        }
        setViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        composition->draw(*view.colourTexture);
    }
}

bool CameraManager::isCopied(const PlayerView& view, const ViewportRect& target) {
    // A view drawn into part of its target is always stretched by a copy:
    // the quad shows the whole texture.
    const FrameBuffer& source = *view.frameBuffer;
    // Targets never shrink, so this is false not just at a reduced scale but also after the window
    // became smaller than its largest size.
    const bool wholeTarget = source.drawWidth == source.width && source.drawHeight == source.height;
    return !wholeTarget || (frameRenderState.shortcuts.copiedComposition && copyFits(view, target));
}

bool CameraManager::copyFits(const PlayerView& view, const ViewportRect& target) {
    // At the same size the quad shows each texel at its pixel; at exactly half
    // the size it shows the mean of four texels, which a linear copy gives too.
    // Other sizes are left to the quad.
    const FrameBuffer& source = *view.frameBuffer;
    const bool sameSize = source.width == target.width && source.height == target.height;
    // Four players in a 1280 x 720 window fit: 1280 x 720 goes into 640 x 360. At 1281 x 721 the
    // quarter of player 0 is still 640 x 360, twice that is not the source size, and the quad is
    // used.
    const bool halfSize = source.width == 2 * target.width && source.height == 2 * target.height;
    return target.width > 0 && target.height > 0 && (sameSize || halfSize);
}

void CameraManager::copyIntoWindow(const PlayerView& view, const ViewportRect& target) {
    const FrameBuffer& source = *view.frameBuffer;
    const int width = source.drawWidth, height = source.drawHeight;
    const bool sameSize = width == target.width && height == target.height;
    // Stretched larger, the filter reads half a texel beyond the drawn area.
    if (width < target.width || height < target.height)
        extendDrawnEdges(view);
    // Bound after extendDrawnEdges, which leaves both the read and the draw binding on the window.
    // Changing just the read binding keeps the window as the destination.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.id);
    glBlitFramebuffer(0, 0, width, height, target.x, target.y, target.x + target.width, target.y + target.height,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void CameraManager::extendDrawnEdges(const PlayerView& view) {
    const FrameBuffer& source = *view.frameBuffer;
    const int width = source.drawWidth, height = source.drawHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, source.id);
    // Copies within one frame buffer are allowed where the rectangles do not overlap.
    if (width < source.width)
        glBlitFramebuffer(width - 1, 0, width, height, width, 0, width + 1, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    if (height < source.height) {
        // The row is one pixel wider than the drawn area so that it includes the column just
        // copied and fills the corner. For 640 x 360 drawn in 1280 x 720, column 639 goes to 640,
        // then 641 pixels of row 359 go to row 360.
        const int rowWidth = std::min(width + 1, source.width);
        glBlitFramebuffer(0, height - 1, rowWidth, height, 0, height, rowWidth, height + 1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0); // back to the window, which the composition draws into
}

void CameraManager::releaseViews() {
    views.clear();
    targetSize = {};
    framebufferSize = {};
    composition.reset();
}

} // namespace Brisvane
