#pragma once
// StageAssetSO: an object template as a deliverable asset (`stagePrefab`, a template key); nothing
// in the system reads it.
#include <string>

#include "src/assets/AssetSO.h"

class StageAssetSO : public AssetSO {
public:
    static constexpr const char* kTypeName = "StageAssetSO";
    std::string stagePrefab;
};
