#include "src/startup/GameCenter.h"

namespace Pelk {

bool GameCenter::IsPointerOverUIObject() { return false; }

}  // namespace Pelk
