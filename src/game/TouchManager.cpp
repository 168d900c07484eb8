/*
 * Reads the engine's first touch in every Update and passes it on to a list of listeners. Update
 * first sets aside touches that belong to the immediate GUI, then turns the phase into an event
 * and sends it through Notification. isTouchStart pairs a release with its press, and oldMousePos
 * remembers the last place for a touch that vanishes. Other code finds the dispatcher through the
 * static instance, which Awake sets.
 */
#include "src/game/TouchManager.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/GUI.hpp"

TouchManager* TouchManager::instance = nullptr;

namespace {
// Each engine of a test run starts without a dispatcher.
const bool g_resetRegistered = [] {
    zb::Engine::OnNewEngine([] { TouchManager::instance = nullptr; });
    return true;
}();
}  // namespace

void TouchManager::Awake()
{
    (void)g_resetRegistered;
    instance = this;
}

void TouchManager::Start() { init(); }

void TouchManager::OnDestroy()
{
    // Another dispatcher may have taken over the pointer in its own Awake; that one must stay
    // registered.
    if (instance == this) instance = nullptr;
}

void TouchManager::init() { observer.clear(); }

void TouchManager::Add(TouchObserver* o)
{
    if (!o) return;
    Listener l;
    l.o = o;
    // The owner reference lets Notification notice a destroyed component without touching the raw
    // pointer. isComponent tells a reference that has gone empty from a listener that never had
    // one.
    if (auto* c = dynamic_cast<zb::Component*>(o)) {
        l.owner = c;
        l.isComponent = true;
    }
    observer.push_back(l);
}

void TouchManager::Remove(TouchObserver* o)
{
    for (size_t i = 0; i < observer.size(); ++i)
        if (observer[i].o == o) {
            observer.erase(observer.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void TouchManager::Notification(TOUCH_TYPE type, float x, float y)
{
    // Listeners may add or remove listeners while being told; the length is read at every step.
    for (size_t i = 0; i < observer.size();) {
        const Listener& l = observer[i];
        if (l.isComponent && !l.owner) {
            // The next listener moves into this slot, so i stays where it is.
            observer.erase(observer.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The pointer is copied out and i advanced before the call, because a listener that calls
        // Add can make the vector reallocate and leave l dangling.
        TouchObserver* o = l.o;
        ++i;
        o->OnTouchEvent(TouchData(x, y, type));
    }
}

void TouchManager::Update()
{
    // A touch that begins on a button of the immediate GUI (the developer menu, an advert's close
    // button) is that button's: the game hears none of it.
    if (zb::Input::touchCount() > 0 && zb::Input::GetTouch(0).phase == zb::TouchPhase::Began)
        m_guiTouch = zb::GUI::ButtonAt(zb::Input::GetTouch(0).position);
    if (m_guiTouch) {
        const bool over = zb::Input::touchCount() == 0 || zb::Input::GetTouch(0).phase == zb::TouchPhase::Ended ||
                          zb::Input::GetTouch(0).phase == zb::TouchPhase::Canceled;
        // The frame that ends the touch returns as well, so the game gets no release for a press
        // it never heard of.
        if (over) m_guiTouch = false;
        return;
    }
    if (zb::Input::touchCount() > 0) {
        const zb::Touch t = zb::Input::GetTouch(0);
        switch (t.phase) {
            case zb::TouchPhase::Began:
                isTouchStart = true;
                zb::Log::Info("TouchPhase Began!");
                Notification(PRESS, t.position.x, t.position.y);
                oldMousePos = {t.position.x, t.position.y, 0};
                break;
            case zb::TouchPhase::Moved:
                zb::Log::Info("TouchPhase Moved!");
                Notification(MOVE, t.position.x, t.position.y);
                oldMousePos = {t.position.x, t.position.y, 0};
                break;
            case zb::TouchPhase::Stationary:
                zb::Log::Info("TouchPhase Stationary!");
                break;
            case zb::TouchPhase::Ended:
            case zb::TouchPhase::Canceled:
                if (isTouchStart) {
                    isTouchStart = false;
                    Notification(RELEASE, t.position.x, t.position.y);
                }
                break;
        }
    } else if (isTouchStart) {
        // The touch is gone without an ended phase and has no position any more, so the release
        // goes out at the last press or move.
        isTouchStart = false;
        Notification(RELEASE, oldMousePos.x, oldMousePos.y);
    }
}

const zb::OperationTable& TouchManager::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<TouchManager>({
        {"init", &TouchManager::init},
        {"Notification", &TouchManager::Notification},
        {"observerCount", &TouchManager::observerCount},
    });
    return table;
}
