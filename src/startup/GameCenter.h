#pragma once
// GameCenter: the long-lived app hub. Until the hub's timers land, it only answers the game's
// pointer test, from the interface event system.
class GameCenter {
public:
    // Whether the primary pointer is over an interface element.
    static bool IsPointerOverUIObject();
};
