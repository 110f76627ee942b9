#include "engine/rx/CompositeDisposable.h"

#include <algorithm>

namespace Engine {

CompositeDisposable::~CompositeDisposable() { Dispose(); }

void CompositeDisposable::Add(Disposable member) {
    if (!member) return;
    if (disposed_) {
        member.Dispose();
        return;
    }
    members_.push_back(std::move(member));
    if (members_.size() >= pruneAt_) {
        // Finished one-shot timers stay disposed; dropping them keeps a long-lived group small.
        members_.erase(std::remove_if(members_.begin(), members_.end(),
                                      [](const Disposable& d) { return d.IsDisposed(); }),
                       members_.end());
        pruneAt_ = std::max<size_t>(16, members_.size() * 2);
    }
}

void CompositeDisposable::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Moved out first: a member's dispose action may add to or dispose this group.
    auto members = std::move(members_);
    members_.clear();
    for (auto& m : members) m.Dispose();
}

size_t CompositeDisposable::Count() const {
    return std::count_if(members_.begin(), members_.end(),
                         [](const Disposable& d) { return !d.IsDisposed(); });
}

} // namespace Engine
