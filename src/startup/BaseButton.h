#pragma once
// BaseButton: a button of a prompt template with its picture and its label. Template values only.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class BaseButton : public Engine::MonoBehaviour {
public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> buttonImage;
    Engine::Ref<Engine::Text> buttonText;
};
