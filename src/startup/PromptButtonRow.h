#pragma once
// PromptButtonRow: the row of the server prompt's buttons. Before each frame is drawn it places its
// active children side by side, centred in the row with `spacing` between them, so a prompt with one
// or two buttons shows them in the middle rather than in the places of a full row. Main thread.
#include "engine/core/Behaviour.h"

class PromptButtonRow : public Engine::MonoBehaviour {
public:
    float spacing = 20;

    void LateUpdate() override { Arrange(); }
    // Places the active children now.
    void Arrange();
};
