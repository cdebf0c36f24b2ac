#include "CameraManager.h"

namespace Brisvane {

CameraManager cameraManager;

} // namespace Brisvane
