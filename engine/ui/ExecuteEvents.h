#pragma once
// Engine::ExecuteEvents: finds and calls event handlers on objects. A handler takes part while its
// component is alive and, for behaviours, active and enabled. On one object, selectables' handlers
// run before the other components' (so a button reacts to a press before the components beside it).
// Main thread only.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {

class Selectable;

class ExecuteEvents {
public:
    // The components of object that implement H and may receive events, selectables first.
    template <class H> static std::vector<H*> HandlersOn(const GameObject& object) {
        std::vector<H*> first, rest;
        if (object.IsDestroyed() || !object.activeInHierarchy()) return first;
        for (const auto& component : object.components()) {
            if (!Receives(*component)) continue;
            if (H* handler = dynamic_cast<H*>(component.get()))
                (IsSelectable(*component) ? first : rest).push_back(handler);
        }
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }

    template <class H> static bool CanHandle(const GameObject& object) {
        return !HandlersOn<H>(object).empty();
    }

    // The first object from start up through its parents with a handler for H, or null.
    template <class H> static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* object = start; object;
             object = object->transform().parent() ? &object->transform().parent()->gameObject()
                                                   : nullptr)
            if (CanHandle<H>(*object)) return object;
        return nullptr;
    }

    // Calls call(handler) for every H on object; true when there was one. Stops when a handler
    // destroys or deactivates the object.
    template <class H, class Call> static bool Execute(GameObject* object, Call call) {
        if (!object) return false;
        auto handlers = HandlersOn<H>(*object);
        Ref<GameObject> alive(object);
        for (H* handler : handlers) {
            if (!alive || !object->activeInHierarchy()) break;
            // An earlier handler may have destroyed this one.
            if (auto* c = dynamic_cast<Component*>(handler); c && c->IsDestroyed()) continue;
            RunContained([&call, handler] { call(*handler); });
        }
        return !handlers.empty();
    }

    // Execute on the first object up from start that handles H; returns that object or null.
    template <class H, class Call>
    static GameObject* ExecuteHierarchy(GameObject* start, Call call) {
        GameObject* target = GetEventHandler<H>(start);
        Execute<H>(target, call);
        return target;
    }

private:
    static bool Receives(const Component& component);
    static bool IsSelectable(const Component& component);
};

} // namespace Engine
