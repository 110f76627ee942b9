/*
 * Carries each object through creation, activation, per-frame callbacks and a destruction split
 * into marking, callbacks and freeing. Components made while a builder runs wait in a pending list
 * until the outermost Construct ends; a behaviour enabled for the first time then waits in
 * starting_ until RunStart moves it into the pass lists. Destroy only marks and queues, DestroyNow
 * runs the callbacks and sets finalized_, and RemoveFinalized erases every raw pointer before the
 * owning entry in objects_ goes. passDepth_ links the two halves: while a pass is under way,
 * nothing is freed.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackErrors.h"

namespace Engine {

namespace {
World* g_current = nullptr;

// The per-frame passes in the order of World::passes_.
constexpr unsigned kPassBits[] = {MonoBehaviour::UpdatePass, MonoBehaviour::LateUpdatePass,
                                  MonoBehaviour::FixedUpdatePass};
// The inverse of kPassBits, so both must keep the same order. Anything that is neither Update nor
// LateUpdate maps to slot 2.
int PassIndex(unsigned bit) {
    return bit == MonoBehaviour::UpdatePass ? 0 : bit == MonoBehaviour::LateUpdatePass ? 1 : 2;
}

template <class F> void ForEachInTree(GameObject& root, F&& fn) {
    fn(root);
    // A copy of the child list, because fn may run callbacks that re-parent or detach children
    // while this level is being walked.
    auto children = root.transform().children();
    for (Transform* child : children) ForEachInTree(child->gameObject(), fn);
}
} // namespace

World::World() : previous_(g_current) {
    g_current = this;
    defaultScene_ = &NewScene("");
    activeScene_ = defaultScene_;
    scenes_.push_back(
        std::make_unique<Scene>("DontDestroyOnLoad", Scene::kDontDestroyOnLoadHandle));
    ddolScene_ = scenes_.back().get();
}

// The objects go while this world is still current, so their OnDisable and OnDestroy can reach it
// through Current(). Handing back previous_ assumes that worlds end in the reverse order of their
// creation.
World::~World() {
    DestroyAll();
    g_current = previous_;
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no engine world is running");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

Scene& World::NewScene(const std::string& name) {
    // Scenes are held by unique_ptr, so references and pointers to a Scene stay valid when this
    // vector grows.
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
    return *scenes_.back();
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& go = *owned;
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        // A child starts with its parent's state: under an inactive parent it is inactive from the
        // outset. Only a root gets its scene_ set here.
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        go.scene_ = buildingScene_ ? buildingScene_ : activeScene_;
    }
    // Moves the owning pointer, not the object, so go stays valid. Appending keeps objects_ in
    // creation order, on which the lookups and lists below rely.
    objects_.push_back(std::move(owned));
    return go;
}

void World::RegisterComponent(Component& c) {
    if (auto* b = dynamic_cast<MonoBehaviour*>(&c)) {
        b->world_ = this;
        // Numbers grow with registration and are never reused, which gives Settle a stable sort
        // key for the call order.
        b->order_ = ++nextBehaviourOrder_;
        behaviours_.push_back(b);
    }
    // The life state is stored beside the pointer so that Construct can tell whether the component
    // was destroyed before it touches the component itself.
    if (ConstructionSuspended()) pendingActivation_.push_back({c.LifeState(), &c});
}

void World::Construct(const std::function<void()>& builder) {
    struct Depth {
        int& d;
        ~Depth() { --d; }
    };
    {
        ++constructionDepth_;
        // The guard lowers the depth at the end of this inner block, also when the builder throws.
        // With nested calls the inner one returns at depth 1 and leaves its components pending;
        // only the outermost reaches 0 and activates them.
        Depth guard{constructionDepth_};
        builder();
    }
    if (constructionDepth_ == 0) {
        // Taken out of the member first, because an Awake below may call Construct again and fill
        // the list anew while this one is being walked.
        auto pending = std::move(pendingActivation_);
        pendingActivation_.clear();
        for (auto& [state, c] : pending) {
            // The destroyed test must come first, since c may only be followed when it passes.
            // Components of an inactive object get no Awake here.
            if (state->destroyed || !c->gameObject().activeInHierarchy()) continue;
            c->CallAwake();
            // Asked again because Awake may have deactivated the object.
            if (c->gameObject().activeInHierarchy()) c->CallEnable();
        }
    }
}

void World::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole tree is marked at once, so IsDestroyed() is true for each part before a
        // callback has run. Only the top object is queued; DestroyNow walks the tree again from
        // there.
        ForEachInTree(*go, [](GameObject& g) {
            for (auto& c : g.components_) c->MarkDestroyed();
            g.MarkDestroyed();
        });
    } else if (dynamic_cast<Transform*>(object)) {
        // A transform cannot go without its object, so destroying it destroys the object and its
        // children.
        Destroy(&static_cast<Transform*>(object)->gameObject());
        return;
    } else {
        object->MarkDestroyed();
    }
    destroyQueue_.push_back(object);
}

void World::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // An object may arrive twice, for instance through DestroyImmediate and again from the
        // queue at the flush; its callbacks must run only once.
        if (go->finalized_) return;
        // Three separate walks: every component in the tree is disabled before the first OnDestroy
        // runs, and finalized_ is set only after the last one. The index loops allow for a
        // callback that adds components to the object.
        ForEachInTree(*go, [](GameObject& g) {
            for (size_t i = 0; i < g.components_.size(); ++i) g.components_[i]->CallDisable();
        });
        ForEachInTree(*go, [](GameObject& g) {
            for (size_t i = 0; i < g.components_.size(); ++i) g.components_[i]->CallDestroy();
        });
        ForEachInTree(*go, [](GameObject& g) {
            g.finalized_ = true;
            for (auto& c : g.components_) c->finalized_ = true;
        });
        // A surviving parent must drop its pointer to this object before the memory is released.
        go->transform_->DetachFromParent();
        anyFinalized_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->finalized_) return;
        c->CallDisable();
        c->CallDestroy();
        c->finalized_ = true;
        anyFinalized_ = true;
    }
}

void World::DestroyImmediate(Object* object) {
    if (!object || Finalized(object)) return;
    // The callbacks run now; the memory stays until the end-of-frame pass, so a pass over the
    // behaviours, the destroy queue or a caller further up the stack never meets a freed object.
    Destroy(object);
    DestroyNow(object);
}

bool World::Finalized(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go->finalized_;
    if (auto* c = dynamic_cast<const Component*>(object)) return c->finalized_;
    return false;
}

void World::FlushDestroyed() {
    // An OnDestroy may destroy further objects, which land in the emptied queue and are handled by
    // the next round, before anything is freed.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (Object* o : batch) DestroyNow(o);
    }
    RemoveFinalized();
}

void World::RemoveFinalized() {
    // Called from inside a pass over the behaviours (a callback flushing), the removal waits
    // for the pass to end: the pass holds pointers into what would be freed.
    if (!anyFinalized_ || passDepth_ > 0) return;
    anyFinalized_ = false;
    // Clearing running_ and setting anyLeft makes the Settle calls below drop these behaviours
    // from the pass lists. That, and the erasing from starting_ and behaviours_, must come before
    // the components are freed, as all these lists hold raw pointers.
    for (MonoBehaviour* b : behaviours_)
        if (b->finalized_) BehaviourDisabled(*b);
    for (int i = 0; i < 3; ++i) Settle(passes_[i], kPassBits[i]);
    starting_.erase(std::remove_if(starting_.begin(), starting_.end(),
                                   [](MonoBehaviour* b) { return b->finalized_; }),
                    starting_.end());
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                     [](MonoBehaviour* b) { return b->finalized_; }),
                      behaviours_.end());
    // Components destroyed on their own are released here from objects that live on; a finalized
    // object takes its components along when it is erased below.
    for (auto& go : objects_) {
        if (go->finalized_) continue;
        auto& cs = go->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(),
                                [](const std::unique_ptr<Component>& c) { return c->finalized_; }),
                 cs.end());
    }
    // Children of a finalized object are finalized with it; detach them first so that no live
    // transform keeps a pointer into freed memory.
    for (auto& go : objects_)
        if (go->finalized_) go->transform_->children_.clear();
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(),
                       [](const std::unique_ptr<GameObject>& g) { return g->finalized_; }),
        objects_.end());
}

void World::DestroyAll() {
    // Objects created by destroy callbacks are caught by a further pass. The limit of 8 ends the
    // loop even if each pass creates new ones; what is left is released by the clear() at the end
    // without being marked.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        // Index loop: a destroy action may create objects, which are destroyed in the next pass.
        for (size_t i = 0; i < objects_.size(); ++i)
            if (!objects_[i]->transform_->parent_) Destroy(objects_[i].get());
        FlushDestroyed();
    }
    // The lists of raw pointers are emptied before objects_, which owns what they point to.
    destroyQueue_.clear();
    behaviours_.clear();
    for (PassList& list : passes_) list = PassList{};
    starting_.clear();
    objects_.clear();
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The scene is recorded on the root, so the whole tree moves even when a child is passed.
    GameObject& root = object.transform().root().gameObject();
    root.scene_ = ddolScene_;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->IsDestroyed()) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> World::RootObjects(const Scene& scene) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->IsDestroyed() && !go->transform_->parent_ && go->scene_ == &scene)
            out.push_back(go.get());
    return out;
}

GameObject* World::FindByName(std::string_view name) const {
    // With several objects of the same name, the one created first wins; inactive ones are passed
    // over.
    for (auto& go : objects_)
        if (!go->IsDestroyed() && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    // A second registration under the same name replaces the first.
    builders_[name] = std::move(builder);
}

bool World::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

Scene& World::LoadScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end())
        throw std::out_of_range("no scene registered under the name \"" + name + "\"");
    Scene& scene = NewScene(name);
    // The first scene loaded becomes the active one, but only while the default scene is still
    // active and has no live root objects.
    if (activeScene_ == defaultScene_ && RootObjects(*defaultScene_).empty()) activeScene_ = &scene;
    Scene* outer = buildingScene_;
    // Root objects created from here on belong to this scene. Restore puts the outer value back on
    // return or throw, so a builder may load another scene and then go on with its own.
    buildingScene_ = &scene;
    struct Restore {
        Scene*& slot;
        Scene* value;
        ~Restore() { slot = value; }
    } restore{buildingScene_, outer};
    // Runs a copy, so a builder that registers its own name again does not replace the function
    // being executed.
    SceneBuilder builder = it->second;
    Construct([&] { builder(scene); });
    return scene;
}

bool World::UnloadScene(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    if (!scene || scene->isDontDestroyOnLoad()) return false;
    // Unloaded at once for lookups, while its objects wait for the next flush. The Scene itself
    // stays in scenes_, since those objects still point to it.
    scene->loaded_ = false;
    for (GameObject* go : RootObjects(*scene)) Destroy(go);
    if (activeScene_ == scene) {
        // Falls back to the default scene unless another loaded one exists; then the earliest
        // loaded is taken.
        activeScene_ = defaultScene_;
        for (auto& s : scenes_)
            if (s->loaded_ && s.get() != defaultScene_ && !s->isDontDestroyOnLoad()) {
                activeScene_ = s.get();
                break;
            }
    }
    return true;
}

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->loaded_ && s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_ && s.get() != defaultScene_ && !s->isDontDestroyOnLoad())
            out.push_back(s.get());
    return out;
}

void World::BehaviourEnabled(MonoBehaviour& b) {
    // A behaviour that has had its Start rejoins its passes directly. Otherwise startQueued_ keeps
    // it from entering starting_ twice when it is disabled and enabled again before RunStart.
    if (b.started_) {
        JoinPasses(b);
    } else if (!b.startQueued_) {
        b.startQueued_ = true;
        starting_.push_back(&b);
    }
}

// Does not touch the lists, as a pass may be walking them: running_ makes RunPass skip the
// behaviour at once, and anyLeft tells the next Settle to sweep.
void World::BehaviourDisabled(MonoBehaviour& b) {
    if (!b.running_) return;
    b.running_ = false;
    for (int i = 0; i < 3; ++i)
        if (b.listedIn_ & kPassBits[i]) passes_[i].anyLeft = true;
}

void World::JoinPasses(MonoBehaviour& b) {
    b.running_ = true;
    for (int i = 0; i < 3; ++i) {
        const unsigned bit = kPassBits[i];
        // The listedIn_ bit covers both members and joining. A behaviour disabled and re-enabled
        // between two runs still has it set, so it keeps its place and is not listed twice.
        if (!(b.passes_ & bit) || (b.listedIn_ & bit)) continue;
        b.listedIn_ |= bit;
        passes_[i].joining.push_back(&b);
    }
}

void World::Settle(PassList& list, unsigned bit) {
    if (list.running) return;
    auto& members = list.members;
    if (list.anyLeft) {
        list.anyLeft = false;
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [bit](MonoBehaviour* b) {
                                         if (b->running_) return false;
                                         b->listedIn_ &= ~bit;
                                         return true;
                                     }),
                      members.end());
    }
    if (list.joining.empty()) return;
    const size_t old = members.size();
    for (MonoBehaviour* b : list.joining) {
        // A behaviour may have been disabled while it waited; clearing its bit lets it join again
        // later.
        if (b->running_)
            members.push_back(b);
        else
            b->listedIn_ &= ~bit;
    }
    list.joining.clear();
    auto byOrder = [](const MonoBehaviour* a, const MonoBehaviour* b) {
        return a->order_ < b->order_;
    };
    // Only the newcomers are sorted, then merged into the ordered rest. With members 1, 4, 7 and
    // joining 5, 2 the tail becomes 2, 5 and the result 1, 2, 4, 5, 7.
    std::sort(members.begin() + static_cast<std::ptrdiff_t>(old), members.end(), byOrder);
    std::inplace_merge(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(old),
                       members.end(), byOrder);
}

void World::RunPass(unsigned bit, void (MonoBehaviour::*callback)()) {
    PassList& list = passes_[PassIndex(bit)];
    Settle(list, bit);
    if (list.running) return; // a callback ran the same pass again: the outer run covers it
    // The members do not change during the run (joining and leaving wait for the next one),
    // and no memory is released while it runs.
    PassGuard pass{passDepth_};
    list.running = true;
    const auto& members = list.members;
    constexpr size_t kAhead = 4, kFarAhead = 8;
    for (size_t i = 0; i < members.size(); ++i) {
        // Behaviours, their life states and objects are scattered over the heap: fetch a later
        // behaviour, then (once it has arrived) its state and object, while this one runs.
        if (i + kFarAhead < members.size()) __builtin_prefetch(&members[i + kFarAhead]->running_);
        if (i + kAhead < members.size()) {
            MonoBehaviour* next = members[i + kAhead];
            __builtin_prefetch(next->LifeState().get());
            __builtin_prefetch(&next->gameObject_->activeInHierarchy_);
        }
        MonoBehaviour* b = members[i];
        // Tested just before each call, because an earlier callback in this run may have disabled,
        // destroyed or deactivated this behaviour.
        if (!b->running_ || b->IsDestroyed() || !b->gameObject_->activeInHierarchy_) continue;
        RunContained([b, callback] { (b->*callback)(); });
    }
    list.running = false;
}

void World::RunStart() {
    // Behaviours made or enabled by a Start are started in the same pass.
    PassGuard pass{passDepth_};
    std::vector<MonoBehaviour*> notYet;
    // An index loop with a fresh size each time, since a Start may append to starting_ and move
    // its storage.
    for (size_t i = 0; i < starting_.size(); ++i) {
        MonoBehaviour* b = starting_[i];
        if (b->started_ || b->IsDestroyed()) {
            b->startQueued_ = false;
            continue;
        }
        if (!b->isActiveAndEnabled()) {
            // Enabled but not active (deactivated while its tree was being built): it waits.
            if (b->enableCalled_)
                notYet.push_back(b);
            else
                b->startQueued_ = false;
            continue;
        }
        b->startQueued_ = false;
        // Set before Start runs, so a behaviour that disables and re-enables itself inside Start
        // goes to JoinPasses rather than back into the queue.
        b->started_ = true;
        RunContained([b] { b->Start(); });
        // Start may have disabled or destroyed the behaviour, so both are checked afterwards.
        // Joining twice is harmless, because JoinPasses skips bits already listed.
        if (b->enableCalled_ && !b->IsDestroyed()) JoinPasses(*b);
    }
    starting_ = std::move(notYet);
}

void World::RunUpdate() { RunPass(MonoBehaviour::UpdatePass, &MonoBehaviour::Update); }

void World::RunLateUpdate() { RunPass(MonoBehaviour::LateUpdatePass, &MonoBehaviour::LateUpdate); }

void World::RunFixedUpdate() {
    RunPass(MonoBehaviour::FixedUpdatePass, &MonoBehaviour::FixedUpdate);
}

void World::SendToActive(const std::function<void(MonoBehaviour&)>& fn) {
    // As ForEachBehaviour: removal waits for the end of the pass, additions for the next one.
    PassGuard pass{passDepth_};
    const size_t end = behaviours_.size();
    for (size_t i = 0; i < end; ++i) {
        MonoBehaviour* b = behaviours_[i];
        // Only the object's activity counts here: disabled behaviours and those still waiting for
        // their Start are reached too.
        if (b->IsDestroyed() || !b->gameObject().activeInHierarchy()) continue;
        RunContained([&fn, b] { fn(*b); });
    }
}

void World::SendApplicationPause(bool paused) {
    SendToActive([paused](MonoBehaviour& b) { b.OnApplicationPause(paused); });
}

void World::SendApplicationFocus(bool focused) {
    SendToActive([focused](MonoBehaviour& b) { b.OnApplicationFocus(focused); });
}

void World::SendApplicationQuit() {
    SendToActive([](MonoBehaviour& b) { b.OnApplicationQuit(); });
}

void Destroy(Object* object) {
    // Does nothing when no world is current, whereas DontDestroyOnLoad below goes through
    // Current() and throws std::logic_error.
    if (World* w = World::CurrentOrNull()) w->Destroy(object);
}

void DestroyImmediate(Object* object) {
    if (World* w = World::CurrentOrNull()) w->DestroyImmediate(object);
}

void DontDestroyOnLoad(GameObject& object) { World::Current().DontDestroyOnLoad(object); }

} // namespace Engine
