#pragma once
// A hub listener for the six option events (sound volume, music volume,
// full screen, cursor, card back, card faces). Each event calls one
// virtual operation, all empty here; the game object and the deck override
// the ones they care about. A derived class adds its own handlers after
// these and registers itself with the hub.
#include "engine/foundation/core/EventHub.h"

class gOptionsListener : public KEL::gListener {
public:
    // Stores the handlers of events 0 to 5; does not register.
    gOptionsListener();
    virtual ~gOptionsListener() = default;

    // Event 0, 1, 2 and 3 in this order.
    virtual void OnSoundVolumeChanged() {}
    virtual void OnMusicVolumeChanged() {}
    virtual void OnFullscreenChanged() {}
    virtual void OnCursorChanged() {}
    // Event 5 (card faces) is the fifth operation, event 4 (card back) the
    // sixth.
    virtual void OnCardFacesChanged() {}
    virtual void OnCardBackChanged() {}
};
