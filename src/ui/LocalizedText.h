#pragma once
// LocalizedText: sets the text on its object from a fixed key of the string tables, when enabled and
// again whenever the language changes. Main thread only.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"

class LocalizedText : public Engine::MonoBehaviour {
public:
    // Template value.
    std::string languageKey;

    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Text* text = nullptr;
    Engine::Event<>::Id languageChanged = 0;
};
