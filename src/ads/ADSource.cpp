/*
 * Holds the single source descriptor and looks it up by name; its address stays the same, so
 * callers can compare sources by pointer.
 */
#include "src/ads/ADSource.h"

#include "src/ads/BuiltInAdIds.h"

namespace Pelk::Ads {

const ADSource& ADSource::Mediation() {
    static const ADSource mediation{"max", "None", BuiltInAdIds::SourceManualId,
                                    BuiltInAdIds::SourcePassiveId};
    return mediation;
}

const ADSource* ADSource::ConvertFrom(const std::string& name) {
    return name == Mediation().name ? &Mediation() : nullptr;
}

} // namespace Pelk::Ads
