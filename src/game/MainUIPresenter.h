#pragma once
// MainUIPresenter: the home screen that waits for a touch on the board.
#include "engine/core/Behaviour.h"

class MainUIPresenter : public Engine::MonoBehaviour {};
