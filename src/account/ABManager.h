#pragma once
// ABManager: the A/B values that tune ads and other switches. Until remote configuration lands,
// every getter answers its built-in default.
namespace Pelk {

class ABManager {
public:
    static int PassiveADOpenGameCount() { return 0; }
    static int InnerGamePassiveADOpenGameCount() { return 9999; }
    static int PassiveADSecondInterval() { return 60; }
    static int BannerOpenGameCount() { return 0; }
    static int InnerGamePassiveADOpenFruitLevel() { return 2; }
    static bool NotificationEnableForRetention() { return true; }
};

} // namespace Pelk
