#pragma once
// The one installed implementation of an interface through which a lower layer of the game asks
// something of a higher one; the higher layer installs it once, when the game's scene is built.
// The installed object outlives every engine (it keeps no state of its own). Nothing is installed
// at first: callers test Installed() before use.
//
//   class PlayScreens : public Installable<PlayScreens> { ... };
//   if (PlayScreens* screens = PlayScreens::Installed()) screens->ShowTitle();
template <class Interface>
class Installable {
public:
    static Interface* Installed() { return s_installed; }
    static void Install(Interface* implementation) { s_installed = implementation; }

protected:
    ~Installable() = default;

private:
    static inline Interface* s_installed = nullptr;
};
