#pragma once
// PromptDialogAssetSO: the template of a server prompt dialog, as a deliverable asset.
// `promptDialogPrefab` is the key of the object template the prompt instantiates.
#include <string>

#include "src/assets/AssetSO.h"

class PromptDialogAssetSO : public AssetSO {
public:
    static constexpr const char* kTypeName = "PromptDialogAssetSO";
    std::string promptDialogPrefab;
};
