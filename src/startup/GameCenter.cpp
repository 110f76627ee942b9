#include "src/startup/GameCenter.h"

bool GameCenter::IsPointerOverUIObject() { return false; }

