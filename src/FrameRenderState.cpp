#include "FrameRenderState.h"

namespace Brisvane {

FrameRenderState frameRenderState;

} // namespace Brisvane
