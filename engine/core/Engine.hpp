#pragma once
// One running instance of the engine: scenes, the frame loop, clocks, input, the random
// generator, platform facts and the services the platform offers. Exactly one engine is current
// at a time (the last one made); the static accessors of GameObject, Time, Input, Random and
// Resources reach it. Tests make several engines one after another in one process: class-level
// state of the game registers a reset with OnNewEngine so each engine starts clean.
#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Backend.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace zb {

class Component;
class GameObject;

enum class PlatformKind { Desktop, Android, IPhone };

struct EngineConfig {
    bool headless = true;
    std::string dataDir;    // persistent data directory; empty: SDL's pref path (headless: a temp folder, for tests)
    std::string assetsDir;  // packed resources; empty: ZIMBAL_ASSETS_DIR from the environment or the build's folder
    uint64_t seed = 1;
    double headlessFrameSeconds = 1.0 / 60.0;
    PlatformKind platform = PlatformKind::Desktop;
    int screenWidth = 720;  // window pixels (headless: the virtual resolution)
    int screenHeight = 1280;
};

// A scene loaded in the background. Its load steps (see SceneLoadStep) and then the building of
// its objects move progress from 0 to 0.9; while activation is held back it stays at 0.9 with
// the scene built but not shown. Once allowed, the next frame switches to it: progress 1, done.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
};

// Work a scene needs done before it is built, such as reading and decoding its heavy resources,
// so that a background load does it while a loading screen is drawn and counts it in its
// progress. In a windowed run `aside` runs on a worker thread while frames go on: it may read
// and decode files but must touch no engine state and log nothing. `done` then runs on the main
// thread and hands over what aside made. Headless runs do both in one frame, one step a frame,
// so they stay the same run frame for frame. Either part may be empty.
struct SceneLoadStep {
    std::string what;  // for the log line of a step that fails
    float weight = 1;  // its share of the progress, against the other steps and the build (1)
    std::function<void()> aside;
    // Polled on the main thread before done, for work that runs on a thread of its own (a
    // picture a resource decodes itself): frames go on until it answers true. Headless runs do
    // not poll; their done must wait for the work itself.
    std::function<bool()> ready;
    std::function<void()> done;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();
    // Class-level state that must start fresh with every engine (run from each Engine's constructor).
    static void OnNewEngine(std::function<void()> reset);

    void SetBackend(std::unique_ptr<Backend> backend);
    Backend& backend() { return *m_backend; }

    // One whole frame with the backend's frame time; false once the app has quit. A frame that
    // drew nothing new still lasts until the display's next frame (input ends it early).
    bool Step();
    // After a Step that drew nothing new (the picture stayed as it was), waits for input: up to
    // RestAllowance() seconds, at least until the display's next frame. A real-time loop calls it
    // after every Step so that a still screen costs next to nothing; Run does.
    void Rest();
    // How long the app may wait for input before a frame is due, when its picture has not
    // changed: 0 while an engine system is busy (a tween plays, a body moves) or a routine waits
    // for the next frame; else the time to the first routine's wake-up, at most MAX_REST_SECONDS
    // (game code may count time in its every-frame work). A loop that cannot wait, such as a
    // browser's frame callback, still skips the drawing: the window backend draws only a changed
    // picture (Backend::presentedNewPicture tells).
    double RestAllowance() const;
    static constexpr double MAX_REST_SECONDS = 0.25;
    // One whole frame with the given real frame time (tests and benchmarks).
    void StepFrame(double realSeconds);
    // Frames that are not drawn: everything of a frame runs but the backend's Present (the picture
    // and the GUI pass), so a run can hurry through frames nobody watches (a replay skipped to its
    // end) and be drawn again from where it got to.
    void SetDrawing(bool on) { m_drawing = on; }
    bool drawing() const { return m_drawing; }
    // The backend's events of a frame (the window closed: Quit), for a loop of StepFrame calls.
    void PumpEvents();
    // Frames until quit or maxFrames (negative: no limit), resting between still ones; returns
    // the frames run.
    long long Run(long long maxFrames = -1);
    void Quit();  // finishes this frame, sends OnApplicationQuit, then Step returns false
    bool quitting() const { return m_quitRequested; }
    // The app went to the background or came back (OnApplicationPause to every component).
    void SetApplicationPaused(bool paused);

    // Scenes are registered by name with a builder that authors their objects and, optionally,
    // the steps a background load runs before building them (asked for when a load starts).
    using SceneBuilder = std::function<void()>;
    using ScenePreload = std::function<std::vector<SceneLoadStep>()>;
    void RegisterScene(const std::string& name, SceneBuilder builder, ScenePreload preload = {});
    bool HasScene(const std::string& name) const { return m_scenes.count(name) != 0; }
    // Replaces the active scene (objects that survive scene loads stay): at once between frames;
    // asked during a frame (by a component), at the end of that frame, before it is drawn, so the
    // caller's scene is never destroyed under it. A background load under way is dropped. False,
    // with an error line, for a name that names no scene.
    bool LoadScene(const std::string& name);
    // Loads in the background over the next frames; see AsyncOperation. Nothing, with an error
    // line, for a name that names no scene or while another background load is under way.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    Scene& templateScene() { return *m_templates; }
    // Where GameObject::Create puts new roots: the scene being built, else the active scene.
    Scene& creationScene() { return m_building ? *m_building : *m_active; }
    // Builds objects with the builder into the active scene as one authored batch: lifecycle
    // calls wait until the builder has wired everything.
    void BuildIntoActiveScene(const std::function<void()>& builder);

    TimeState& time() { return m_time; }
    InputState& input() { return m_input; }
    RandomGenerator& random() { return m_random; }
    const EngineConfig& config() const { return m_config; }

    // Platform facts.
    PlatformKind platform() const { return m_config.platform; }
    const std::string& persistentDataPath() const { return m_dataDir; }
    const std::string& assetsPath() const { return m_assetsDir; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    void SetScreenSize(int w, int h)
    {
        m_screenWidth = w;
        m_screenHeight = h;
    }
    int sleepTimeout() const { return m_sleepTimeout; }
    void SetSleepTimeout(int value);  // -1: never sleep

    // Layer names (0 "Default", 5 "UI"; the authored scene adds the rest).
    int NameToLayer(const std::string& name) const;
    const std::string& LayerToName(int layer) const;
    void SetLayerName(int layer, std::string name);

    // Systems run at fixed points of the frame (see EngineSystem); the engine does not own them.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Services by type (audio device, renderer, adverts...), owned by the engine.
    template <class T>
    T* GetService() const
    {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T* SetService(std::unique_ptr<T> service)
    {
        T* raw = service.get();
        m_services[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(service));
        return raw;
    }

    // Called by the drawing backend while it draws: every active component's OnGUI.
    void RunOnGUI();

    // Bookkeeping used by GameObject and Component.
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* target);
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(const Component* owner);
    size_t runningRoutines() const { return m_routines.size(); }

private:
    struct RoutineEntry {
        ObjectId owner;
        Routine::Handle handle;
    };
    // The registered components that override one call, in registration order. Destroyed ones
    // are cleared to a zero id when a walk meets them and dropped once they pile up.
    struct CallList {
        std::vector<ObjectId> ids;
        size_t dead = 0;
        size_t sizeAtLastSweep = 0;
    };
    static constexpr size_t CALL_KINDS = 8;  // one per bit of Component::Call
    CallList& ListOf(Component::Call call);
    template <class F>
    void ForEachLiveComponent(Component::Call call, F&& f);
    void RunPendingStarts();
    void StepRoutines();
    void FlushDestroys();
    void MakeLive(Scene& scene);
    void DestroyScene(std::unique_ptr<Scene>& scene);
    void SendQuit();
    void ProcessAsyncLoad();
    void LoadSceneNow(const std::string& name);
    void RunPendingLoad();
    void DropAsyncLoad();
    void SetProgress();

    EngineConfig m_config;
    Engine* m_previous = nullptr;
    std::unique_ptr<Backend> m_backend;
    TimeState m_time;
    InputState m_input;
    RandomGenerator m_random;
    std::string m_dataDir, m_assetsDir;
    int m_screenWidth, m_screenHeight;
    bool m_drawing = true;
    int m_sleepTimeout = -2;  // the platform's default ("system setting")
    std::array<std::string, 32> m_layerNames;

    std::unique_ptr<Scene> m_persistent, m_templates, m_active, m_staging;
    Scene* m_building = nullptr;
    struct SceneEntry {
        SceneBuilder builder;
        ScenePreload preload;
    };
    std::map<std::string, SceneEntry> m_scenes;
    std::optional<std::string> m_pendingLoad;  // a LoadScene asked for during the frame
    bool m_inFrame = false;
    // The background load: its steps, the one whose aside runs on the worker, what is done.
    std::shared_ptr<AsyncOperation> m_async;
    std::vector<SceneLoadStep> m_loadSteps;
    size_t m_nextStep = 0;
    std::future<std::string> m_worker;  // the aside part under way; its error text, empty when fine
    bool m_asideDone = false;           // the current step's aside has run
    std::string m_stepError;
    float m_weightDone = 0, m_weightTotal = 0;
    bool m_asyncPlanned = false;
    bool m_asyncBuilt = false;

    std::array<CallList, CALL_KINDS> m_callLists;
    std::vector<ObjectId> m_pendingStart;
    std::vector<RoutineEntry> m_routines;
    std::vector<ObjectId> m_destroyQueue;
    std::vector<EngineSystem*> m_systems;
    std::map<std::type_index, std::shared_ptr<void>> m_services;
    bool m_quitRequested = false;
    bool m_quitSent = false;
    bool m_shuttingDown = false;
};

}  // namespace zb
