#pragma once
// GameCenter: the long-lived app hub. Until the hub lands, it answers the game's pointer test
// from the interface event system directly.
class GameCenter {
public:
    // Whether the primary pointer is over an interface element.
    static bool IsPointerOverUIObject();
};

