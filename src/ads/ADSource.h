#pragma once
// ADSource: an ad network descriptor. The only one is the mediation source "max", made on first use.
#include <string>

namespace Pelk::Ads {

class ADSource {
public:
    std::string name;
    std::string defAppId;
    std::string defManualADID;  // never read
    std::string defPassiveADID; // never read

    static const ADSource& Mediation();
    // The mediation source when name is exactly "max" (case-sensitive), else null.
    static const ADSource* ConvertFrom(const std::string& name);
};

} // namespace Pelk::Ads
