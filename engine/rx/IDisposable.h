#pragma once
// Engine::IDisposable: something that can be stopped once: a timer subscription, an observer of
// a property, a group of them. Disposing twice does nothing. Main thread only.
namespace Engine {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
    virtual bool IsDisposed() const = 0;
};

} // namespace Engine
