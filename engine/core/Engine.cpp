#include "engine/core/Engine.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/FrameClock.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/DataFolder.hpp"

#ifndef ZIMBAL_DEFAULT_ASSETS_DIR
#define ZIMBAL_DEFAULT_ASSETS_DIR "assets"
#endif

namespace zb {

namespace {
Engine* g_current = nullptr;

// A function-local static is built on first use, so OnNewEngine may be called from the static
// initialisers of other source files, whatever order they run in.
std::vector<std::function<void()>>& NewEngineResets()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}

std::string DefaultAssetsDir()
{
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ZIMBAL_ASSETS_DIR"); env && *env) return env;
    return ZIMBAL_DEFAULT_ASSETS_DIR;
}

std::string DefaultDataDir(bool headless)
{
    namespace fs = std::filesystem;
    if (headless) {
        // An engine made in-process without a folder (a test) keeps off the player's data; the
        // game itself always names its folder (see DataFolder).
        std::error_code ec;
        fs::path p = fs::temp_directory_path(ec) / "zimbal-headless";
        fs::create_directories(p, ec);
        return p.string();
    }
    std::string error;
    std::string path = DataFolder::DefaultPath(error);
    if (path.empty()) Log::Error("[Engine] " + error);
    return path;
}
}  // namespace

// Becomes the current engine before anything else is done, so the resets and the scene
// constructors already find this one through Current(). The engine it displaces is kept in
// m_previous and comes back in the destructor, so nested engines must be destroyed in reverse
// order of creation.
Engine::Engine(EngineConfig config)
    : m_config(std::move(config)), m_previous(g_current), m_random(m_config.seed), m_screenWidth(m_config.screenWidth),
      m_screenHeight(m_config.screenHeight)
{
    g_current = this;
    for (auto& reset : NewEngineResets()) reset();
    m_dataDir = m_config.dataDir.empty() ? DefaultDataDir(m_config.headless) : m_config.dataDir;
    m_assetsDir = m_config.assetsDir.empty() ? DefaultAssetsDir() : m_config.assetsDir;
    if (!m_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_dataDir, ec);
    }
    // Index 3 is left unnamed: NameToLayer("Water") gives 4, not 3.
    m_layerNames[0] = "Default";
    m_layerNames[1] = "TransparentFX";
    m_layerNames[2] = "Ignore Raycast";
    m_layerNames[4] = "Water";
    m_layerNames[5] = "UI";
    m_persistent = std::make_unique<Scene>("DontDestroyOnLoad", *this, true);
    m_templates = std::make_unique<Scene>("Templates", *this, false);
    m_active = std::make_unique<Scene>("Untitled", *this, true);
    // 0.02 s makes 50 fixed steps per second of scaled time.
    m_time.fixedDeltaTime = 0.02f;
    // Stands in until SetBackend puts another in its place, so m_backend can be used without a
    // null check from here on.
    m_backend = std::make_unique<HeadlessBackend>(m_config.headlessFrameSeconds);
}

Engine::~Engine()
{
    // The quit call goes out while the scenes still exist. Scenes then go before services and the
    // backend, because OnDisable and OnDestroy handlers run during DestroyScene and may still use
    // both.
    if (!m_quitSent) SendQuit();
    m_shuttingDown = true;
    DropAsyncLoad();
    DestroyScene(m_active);
    DestroyScene(m_persistent);
    DestroyScene(m_templates);
    for (auto& r : m_routines)
        if (r.handle) r.handle.destroy();
    m_routines.clear();
    m_services.clear();
    m_backend.reset();
    g_current = m_previous;
}

Engine& Engine::Current()
{
    assert(g_current && "no engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

// The reset runs for engines constructed after this call; one that is already running is not
// reset.
void Engine::OnNewEngine(std::function<void()> reset) { NewEngineResets().push_back(std::move(reset)); }

void Engine::SetBackend(std::unique_ptr<Backend> backend) { m_backend = std::move(backend); }

void Engine::SetSleepTimeout(int value) { m_sleepTimeout = value; }

int Engine::NameToLayer(const std::string& name) const
{
    // The lowest matching index wins when two layers share a name. An empty name gives -1, since
    // it would otherwise match the first unnamed layer.
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && m_layerNames[i] == name) return i;
    return -1;
}
const std::string& Engine::LayerToName(int layer) const
{
    static const std::string none;
    return layer >= 0 && layer < 32 ? m_layerNames[layer] : none;
}
void Engine::SetLayerName(int layer, std::string name)
{
    if (layer >= 0 && layer < 32) m_layerNames[layer] = std::move(name);
}

void Engine::AddSystem(EngineSystem* system)
{
    if (std::find(m_systems.begin(), m_systems.end(), system) == m_systems.end()) m_systems.push_back(system);
}
void Engine::RemoveSystem(EngineSystem* system)
{
    // The slot is nulled, not erased, because a system may be removed while StepFrame walks
    // m_systems by index; erasing would shift the next system into a slot already passed.
    // StepFrame drops the nulls after its last walk.
    std::replace(m_systems.begin(), m_systems.end(), system, static_cast<EngineSystem*>(nullptr));
}

// ---- scenes -------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder, ScenePreload preload)
{
    m_scenes[name] = {std::move(builder), std::move(preload)};
}

void Engine::MakeLive(Scene& scene)
{
    scene.m_live = true;
    // Register everything first, then wake: an Awake may look up any object of the scene.
    for (auto& root : scene.m_roots) root->SetSceneRecursive(&scene);
    // By id from a list taken first: an Awake may move its root out of the scene (to survive
    // scene loads) or destroy one, and no other root may be skipped for it.
    std::vector<ObjectId> roots;
    for (auto& root : scene.m_roots) roots.push_back(root->Id());
    for (ObjectId id : roots) {
        auto* root = static_cast<GameObject*>(Object::Resolve(id));
        if (root && root->activeSelf()) root->PropagateActivation(true);
    }
}

void Engine::BuildIntoActiveScene(const std::function<void()>& builder)
{
    // Build into a scene that is not live yet, then move the roots over and wake them.
    Scene staging("Building", *this, false);
    // The previous target is put back afterwards, so a build started from inside another scene's
    // builder returns to that scene.
    Scene* previous = m_building;
    m_building = &staging;
    builder();
    m_building = previous;
    std::vector<GameObject*> moved;
    while (!staging.m_roots.empty()) {
        std::unique_ptr<GameObject> root = std::move(staging.m_roots.front());
        staging.m_roots.erase(staging.m_roots.begin());
        GameObject* raw = root.get();
        raw->m_parent = nullptr;  // AttachTo refreshes the active flags below
        raw->AttachTo(nullptr, m_active.get(), std::move(root));
        moved.push_back(raw);
    }
    for (GameObject* root : moved)
        if (root->activeSelf()) root->PropagateActivation(true);
}

void Engine::DestroyScene(std::unique_ptr<Scene>& scene)
{
    if (!scene) return;
    // OnDisable and OnDestroy for every woken component, then free the objects.
    while (!scene->m_roots.empty()) {
        // The loop looks at m_roots afresh in each round, as an OnDestroy handler may change it.
        // It ends only because DestroyImmediate takes the root out of the list. A scene that never
        // went live has woken nothing, so its roots are freed without handlers.
        GameObject* root = scene->m_roots.back().get();
        if (scene->live())
            GameObject::DestroyImmediate(root);
        else
            scene->m_roots.pop_back();
    }
    scene.reset();
}

bool Engine::LoadScene(const std::string& name)
{
    if (!HasScene(name)) {
        Log::Error("[Engine] no scene named '" + name + "'");
        return false;
    }
    // Inside a frame the switch has to wait, as it would destroy objects whose handlers are still
    // on the call stack. A second request in the same frame replaces the first. True means the
    // scene is known and loaded or due to load, not that it is already active.
    if (m_inFrame)
        m_pendingLoad = name;
    else
        LoadSceneNow(name);
    return true;
}

void Engine::LoadSceneNow(const std::string& name)
{
    // A direct load cancels an asynchronous one in progress: the caller's AsyncOperation is let go
    // without isDone being set here. The old scene is destroyed before the new one is built,
    // unlike in ProcessAsyncLoad, where both exist for a while.
    DropAsyncLoad();
    DestroyScene(m_active);
    m_active = std::make_unique<Scene>(name, *this, false);
    SceneBuilder builder = m_scenes[name].builder;  // the builder may register scenes itself
    m_building = m_active.get();
    builder();
    m_building = nullptr;
    MakeLive(*m_active);
}

// Only records the request; the work begins at the next ProcessAsyncLoad, so a call made in Update
// starts loading in the following frame. One load runs at a time, and a refused request returns
// null.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name)
{
    if (!HasScene(name)) {
        Log::Error("[Engine] no scene named '" + name + "'");
        return nullptr;
    }
    if (m_async) {
        Log::Error("[Engine] '" + name + "' cannot load while '" + m_async->sceneName + "' is loading");
        return nullptr;
    }
    m_async = std::make_shared<AsyncOperation>();
    m_async->sceneName = name;
    m_asyncPlanned = m_asyncBuilt = false;
    return m_async;
}

void Engine::RunPendingLoad()
{
    if (!m_pendingLoad) return;
    // The request is taken out before loading, so a LoadScene call from an Awake of the new scene
    // is stored as a fresh request and not wiped when this one ends.
    const std::string name = std::move(*m_pendingLoad);
    m_pendingLoad.reset();
    LoadSceneNow(name);
}

void Engine::DropAsyncLoad()
{
    if (m_worker.valid()) m_worker.wait();  // the worker may hold what a step's done would take
    m_worker = {};
    m_asideDone = false;
    m_stepError.clear();
    m_loadSteps.clear();
    DestroyScene(m_staging);
    m_async.reset();
}

void Engine::SetProgress()
{
    // Loading fills the range up to 0.9, and the last tenth comes with activation. With steps of
    // weight 2 and 1 plus 1 for the build, the total is 4: the progress goes to 0.45 after the
    // first step, 0.675 after the second and 0.9 once the scene is built.
    m_async->progress = m_weightTotal > 0 ? 0.9f * std::min(1.0f, m_weightDone / m_weightTotal) : 0.9f;
}

// Moves the asynchronous load on by one stage per frame: plan the steps, run them one after
// another, build the scene, then wait for allowSceneActivation. A step has up to three parts:
// `aside`, which may run on a worker thread, `ready`, polled here until it agrees, and `done`,
// called here on the engine's thread.
void Engine::ProcessAsyncLoad()
{
    if (!m_async) return;
    constexpr float BUILD_WEIGHT = 1;
    if (!m_asyncPlanned) {
        m_asyncPlanned = true;
        const ScenePreload& preload = m_scenes[m_async->sceneName].preload;
        m_loadSteps = preload ? preload() : std::vector<SceneLoadStep>{};
        m_nextStep = 0;
        m_weightDone = 0;
        m_weightTotal = BUILD_WEIGHT;
        for (const SceneLoadStep& step : m_loadSteps) m_weightTotal += std::max(0.0f, step.weight);
    }
    // One step finishes or starts per frame, so the progress moves while the screen is drawn.
    auto finish = [this](const std::string& error) {
        // An error is logged but does not stop the load: `done` is still called and the next step
        // follows.
        SceneLoadStep& step = m_loadSteps[m_nextStep];
        if (!error.empty()) Log::Error("[Engine] loading '" + m_async->sceneName + "': " + step.what + ": " + error);
        if (step.done) step.done();
        m_weightDone += std::max(0.0f, step.weight);
        ++m_nextStep;
        SetProgress();
    };
    // Exceptions become text here, so one thrown by a step's `aside` ends up in m_stepError and is
    // logged by `finish`, whether it ran on the worker or in place. An empty string means success.
    auto runAside = [](const std::function<void()>& aside) -> std::string {
        try {
            if (aside) aside();
            return {};
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "failed";
        }
    };
    if (m_worker.valid()) {
        // A zero wait only asks whether the worker has finished, so the frame is never held up by
        // it.
        if (m_worker.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        m_stepError = m_worker.get();
        m_asideDone = true;
    }
    if (m_nextStep < m_loadSteps.size()) {
        const SceneLoadStep& step = m_loadSteps[m_nextStep];
        if (!m_asideDone) {
            // A headless engine runs `aside` in place and does not poll `ready`, so its steps take
            // the same number of frames on each run, however fast the machine is.
            if (step.aside && !m_backend->headless()) {
                // A platform without threads (or out of them) does the step here instead.
                try {
                    m_worker = std::async(std::launch::async, runAside, step.aside);
                    return;
                } catch (const std::system_error&) {
                }
            }
            m_stepError = runAside(step.aside);
            m_asideDone = true;
        }
        // m_asideDone stays true while `ready` refuses, so later frames ask again without running
        // `aside` a second time.
        if (step.ready && !m_backend->headless() && !step.ready()) return;
        m_asideDone = false;
        finish(std::exchange(m_stepError, {}));
        return;
    }
    if (!m_asyncBuilt) {
        // The last part: build the scene, not yet live, and report it loaded but held.
        m_staging = std::make_unique<Scene>(m_async->sceneName, *this, false);
        Scene* previous = m_building;
        m_building = m_staging.get();
        SceneBuilder builder = m_scenes[m_async->sceneName].builder;
        builder();
        m_building = previous;
        m_asyncBuilt = true;
        m_weightDone = m_weightTotal;
        SetProgress();
        return;
    }
    // Reached in the frame after the build at the earliest, so a caller can see 0.9 before the
    // switch. The old scene stays active until the flag allows it to go.
    if (!m_async->allowSceneActivation) return;
    DestroyScene(m_active);
    m_active = std::move(m_staging);
    MakeLive(*m_active);
    m_loadSteps.clear();
    m_async->progress = 1.0f;
    m_async->isDone = true;
    m_async.reset();
}

// ---- components and routines ---------------------------------------------------------------

Engine::CallList& Engine::ListOf(Component::Call call)
{
    // A call kind is a single bit and its list is that bit's position: the value 8 (bit 3) picks
    // list 3. RegisterComponent sorts components into the lists by the same numbering, so a
    // combined mask must not be passed here.
    return m_callLists[static_cast<size_t>(std::countr_zero(static_cast<unsigned>(call)))];
}

void Engine::RegisterComponent(Component* c)
{
    // A second registration would put the id in the lists twice and have the component called
    // twice per walk.
    if (c->m_registeredLive) return;
    c->m_registeredLive = true;
    for (size_t k = 0; k < CALL_KINDS; ++k)
        if (c->m_calls & (1u << k)) m_callLists[k].ids.push_back(c->Id());
}

void Engine::QueueStart(Component* c) { m_pendingStart.push_back(c->Id()); }

void Engine::QueueDestroy(Object* target) { m_destroyQueue.push_back(target->Id()); }

template <class F>
void Engine::ForEachLiveComponent(Component::Call call, F&& f)
{
    // Components added during the walk wait for the next one; destroyed ones are skipped.
    CallList& list = ListOf(call);
    // The walk goes by index up to a count taken first, because a handler may add components and
    // make the vector reallocate. Dead ids are blanked, not erased, which keeps the positions of a
    // walk in progress, and a blank slot is not counted as dead again.
    size_t n = list.ids.size();
    for (size_t i = 0; i < n; ++i) {
        const ObjectId id = list.ids[i];
        if (!id) continue;
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c) {
            ++list.dead;
            list.ids[i] = {};
            continue;
        }
        if (c->m_started && c->isActiveAndEnabled()) f(*c);
    }
}

// Repeats until the queue stays empty, so components queued by a Start are started in the same
// call. One that is inactive when its turn comes leaves the queue unstarted and needs another
// QueueStart.
void Engine::RunPendingStarts()
{
    while (!m_pendingStart.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(m_pendingStart);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(Object::Resolve(id));
            if (!c || c->m_started || !c->isActiveAndEnabled()) continue;
            c->m_started = true;
            c->Start();
        }
    }
}

void Engine::StartRoutine(Component* owner, Routine routine)
{
    Routine::Handle h = routine.Release();
    if (!h) return;
    // A routine that ends in this first run has never suspended at a co_await, so it has no child
    // to free and never enters m_routines.
    h.resume();  // runs now up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    m_routines.push_back({owner->Id(), h});
}

void Engine::StopRoutines(const Component* owner)
{
    for (auto& r : m_routines)
        if (r.handle && r.owner == owner->Id()) {
            r.handle.destroy();
            r.handle = {};
        }
}

namespace {
// The innermost child goes first. Each promise holds its child as a bare handle, so destroying a
// parent alone would not free the child.
void DestroyChain(Routine::Handle h)
{
    if (!h) return;
    DestroyChain(h.promise().child);
    h.destroy();
}

// Advances one routine if its wait is over; true when it has finished.
bool Advance(Routine::Handle h, double now, long long frame)
{
    auto& p = h.promise();
    switch (p.wait) {
        case Routine::WaitKind::Seconds:
            if (now < p.resumeAtTime) return false;
            break;
        case Routine::WaitKind::Frame:
            // A routine that began its wait in frame 7 stores 7, so it is held through frame 7 and
            // goes on in frame 8.
            if (frame <= p.resumeAfterFrame) return false;
            break;
        case Routine::WaitKind::Child:
            if (p.child && !p.child.done()) {
                // The child is advanced first, down to the innermost one. If it finishes now, the
                // parent goes on in the same frame, without a frame lost per level.
                if (!Advance(p.child, now, frame)) return false;
            }
            DestroyChain(p.child);
            p.child = {};
            break;
        case Routine::WaitKind::None:
            break;
    }
    // Cleared before resuming, because the next co_await sets the new wait during resume();
    // clearing it afterwards would wipe that wait.
    p.wait = Routine::WaitKind::None;
    h.resume();
    return h.done();
}
}  // namespace

void Engine::StepRoutines()
{
    // Routines started during this walk had their first run in StartRoutine and are stepped from
    // the next frame on.
    size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = m_routines[i];
        if (!r.handle) continue;
        auto* owner = static_cast<Component*>(Object::Resolve(r.owner));
        // An inactive object ends its routines for good; activating it again does not bring them
        // back. Only the object is checked, so a disabled component on an active object keeps its
        // routines going.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            DestroyChain(r.handle);
            r.handle = {};
            continue;
        }
        Routine::Handle h = r.handle;
        bool finished = Advance(h, m_time.time, m_time.frameCount);
        // the routine may have started others (vector grown) or stopped itself
        RoutineEntry& again = m_routines[i];
        if (finished && again.handle == h) {
            DestroyChain(h);
            again.handle = {};
        }
    }
    std::erase_if(m_routines, [](const RoutineEntry& r) { return !r.handle; });
}

void Engine::FlushDestroys()
{
    // Handlers run by DestroyImmediate may queue more objects, so this goes on until the queue
    // stays empty. An object queued twice resolves to null the second time.
    while (!m_destroyQueue.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(m_destroyQueue);
        for (ObjectId id : batch)
            if (Object* o = Object::Resolve(id)) GameObject::DestroyImmediate(o);
    }
    // A list sheds its destroyed components when its walks have met many, or, for a list that is
    // seldom walked (quit, pause), when it has doubled since it was last swept.
    for (CallList& list : m_callLists) {
        // A list of 100 ids with 65 dead is swept (130 > 100), one of 200 with 100 dead is not
        // yet. Sweeping moves ids, so it must stay outside the walks of ForEachLiveComponent.
        const bool manyDead = list.dead > 64 && list.dead * 2 > list.ids.size();
        const bool grown = list.ids.size() > 256 && list.ids.size() > 2 * list.sizeAtLastSweep;
        if (!manyDead && !grown) continue;
        std::erase_if(list.ids, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
        list.dead = 0;
        list.sizeAtLastSweep = list.ids.size();
    }
}

// ---- the frame --------------------------------------------------------------------------------

void Engine::PumpEvents()
{
    if (!m_backend->PumpEvents(*this)) Quit();
}

bool Engine::Step()
{
    if (m_quitSent) return false;
    // A closed window only asks for the quit: the frame below still runs in full, and StepFrame
    // sends the quit at its end.
    if (!m_backend->PumpEvents(*this)) Quit();
    StepFrame(m_backend->FrameSeconds());
    // A frame that presented nothing was not held back by the display: it is paced here, so a
    // frame lasts a display frame whether it drew or not.
    if (!m_quitSent && !m_backend->presentedNewPicture()) m_backend->WaitForInput(0);
    return !m_quitSent;
}

void Engine::Rest()
{
    if (!m_quitSent && !m_backend->presentedNewPicture()) m_backend->WaitForInput(RestAllowance());
}

namespace {
// Seconds of real time until a routine's wait is over (0: due now or next frame).
double RoutineWait(Routine::Handle h, double now, double timeScale)
{
    const auto& p = h.promise();
    switch (p.wait) {
        case Routine::WaitKind::Seconds:
            if (p.resumeAtTime <= now) return 0;
            // Game time is turned into real time: 2 s left at a time scale of 0.5 are 4 s of
            // waiting. At scale 0 the wait cannot end by itself, so only the upper limit applies.
            return timeScale > 0 ? (p.resumeAtTime - now) / timeScale : Engine::MAX_REST_SECONDS;
        case Routine::WaitKind::Child:
            return p.child && !p.child.done() ? RoutineWait(p.child, now, timeScale) : 0;
        case Routine::WaitKind::Frame:
        case Routine::WaitKind::None:
            break;
    }
    return 0;
}
}  // namespace

// Gives the longest rest that delays nothing known here: zero while a system is busy, otherwise
// the shortest routine wait, capped at MAX_REST_SECONDS. A routine waiting for the next frame
// brings it to zero.
double Engine::RestAllowance() const
{
    for (const EngineSystem* system : m_systems)
        if (system && system->Busy()) return 0;
    double rest = MAX_REST_SECONDS;
    for (const RoutineEntry& r : m_routines)
        if (r.handle) rest = std::min(rest, RoutineWait(r.handle, m_time.time, m_time.timeScale));
    return rest;
}

void Engine::StepFrame(double realSeconds)
{
    if (m_quitSent) return;
    m_inFrame = true;
    TimeState& t = m_time;
    ++t.frameCount;
    double real = std::clamp(realSeconds, 0.0, static_cast<double>(t.maximumDeltaTime));
    t.unscaledDeltaTime = static_cast<float>(real);
    t.deltaTime = static_cast<float>(real * t.timeScale);
    t.unscaledTime += real;
    t.time += static_cast<double>(t.deltaTime);

    m_input.BeginFrame();
    ProcessAsyncLoad();
    RunPendingStarts();

    FixedStepPlan plan = PlanFixedSteps(t.fixedAccumulator, t.deltaTime, t.fixedDeltaTime);
    t.fixedAccumulator = plan.accumulator;
    for (int s = 0; s < plan.steps; ++s) {
        t.inFixedStep = true;
        ForEachLiveComponent(Component::FIXED_UPDATE, [](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < m_systems.size(); ++i)
            if (m_systems[i]) m_systems[i]->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        RunPendingStarts();
    }

    ForEachLiveComponent(Component::UPDATE, [](Component& c) { c.Update(); });
    StepRoutines();
    for (size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i]) m_systems[i]->Update();
    ForEachLiveComponent(Component::LATE_UPDATE, [](Component& c) { c.LateUpdate(); });
    for (size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i]) m_systems[i]->LateUpdate();
    std::erase(m_systems, nullptr);
    FlushDestroys();
    // A switch asked for by the frame's handlers is drawn in this frame; one asked for by the GUI
    // pass waits until the pass is over.
    RunPendingLoad();
    if (m_drawing) m_backend->Present(*this);
    RunPendingLoad();
    m_inFrame = false;

    if (m_quitRequested && !m_quitSent) SendQuit();
}

// A negative maxFrames means no limit. The frame in which the quit is sent is not counted, as Step
// returns false for it: a quit asked for in the third frame gives 2.
long long Engine::Run(long long maxFrames)
{
    long long frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && Step()) {
        ++frames;
        Rest();
    }
    return frames;
}

void Engine::RunOnGUI()
{
    ForEachLiveComponent(Component::ON_GUI, [](Component& c) { c.OnGUI(); });
}

void Engine::Quit() { m_quitRequested = true; }

void Engine::SendQuit()
{
    // Set before the handlers run, so the quit is not sent again by the destructor, and StepFrame
    // does nothing from here on.
    m_quitSent = true;
    // Every active component hears it, started or not (a quit in the first frame still saves).
    const std::vector<ObjectId>& ids = ListOf(Component::ON_APPLICATION_QUIT).ids;
    size_t n = ids.size();
    for (size_t i = 0; i < n; ++i)
        if (auto* c = static_cast<Component*>(Object::Resolve(ids[i])); c && c->isActiveAndEnabled())
            c->OnApplicationQuit();
}

// Unlike the quit, this reaches only components that have already been started.
void Engine::SetApplicationPaused(bool paused)
{
    ForEachLiveComponent(Component::ON_APPLICATION_PAUSE, [paused](Component& c) { c.OnApplicationPause(paused); });
}

}  // namespace zb
