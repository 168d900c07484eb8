#pragma once
// Turns the first touch on the screen into press, move and release events for its listeners.
// Only the touch the engine lists first counts; a release is reported once per press, also when
// the touch vanishes without an ended phase, and never without a press before it. A touch that
// begins on a button of the immediate GUI is left to that button.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

class TouchManager : public zb::Component {
    ZB_COMPONENT(TouchManager)
public:
    const zb::OperationTable& Operations() const override;
    enum TOUCH_TYPE : int32_t { PRESS = 0, MOVE = 1, RELEASE = 2 };

    class TouchData {
    public:
        TouchData(float _x, float _y, TOUCH_TYPE _type) : x(_x), y(_y), type(_type) {}
        float x;  // screen pixels, origin at the lower left
        float y;
        TOUCH_TYPE type;
    };

    static TouchManager* instance;  // the live dispatcher, set when its object is created
    static TouchManager* Get() { return instance; }

    void init();
    // A listener added twice is called twice. A listener that is a component is dropped from the
    // list once its component or object has been destroyed.
    void Add(class TouchObserver* o);
    void Remove(class TouchObserver* o);  // the first occurrence
    void Notification(TOUCH_TYPE type, float x, float y);
    size_t observerCount() const { return observer.size(); }

    zb::Vector3 oldMousePos;
    bool isTouchStart = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Listener {
        TouchObserver* o = nullptr;
        zb::Ref<zb::Component> owner;  // empty for listeners that are not components
        bool isComponent = false;
    };
    std::vector<Listener> observer;
    bool m_guiTouch = false;  // the current touch began on a button of the immediate GUI
};

class TouchObserver {
public:
    virtual ~TouchObserver() = default;
    virtual void OnTouchEvent(const TouchManager::TouchData& tdata) = 0;
};
