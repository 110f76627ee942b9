#pragma once
// Engine::CompositeDisposable: a group of subscriptions disposed together. Once the group is
// disposed, whatever is added to it is disposed at once. The group disposes its members when it
// is destroyed too, so a group kept as a member of an object cannot leave subscriptions behind
// that call into the dead object. Main thread only.
#include <vector>

#include "engine/rx/Disposable.h"

namespace Engine {

class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() override;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    void Add(Disposable member);
    void Dispose() override;
    bool IsDisposed() const override { return disposed_; }
    // Members not yet disposed.
    size_t Count() const;

private:
    std::vector<Disposable> members_;
    size_t pruneAt_ = 16; // members are pruned of disposed ones when their number reaches this
    bool disposed_ = false;
};

} // namespace Engine
