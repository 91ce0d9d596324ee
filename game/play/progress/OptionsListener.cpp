#include "game/play/progress/OptionsListener.h"

gOptionsListener::gOptionsListener()
{
    // Through the virtual operations, so an override in a derived class is
    // the one called.
    AddMethodHandler<&gOptionsListener::OnSoundVolumeChanged>(KEL::kEventSoundVolumeChanged, this);
    AddMethodHandler<&gOptionsListener::OnMusicVolumeChanged>(KEL::kEventMusicVolumeChanged, this);
    AddMethodHandler<&gOptionsListener::OnFullscreenChanged>(KEL::kEventFullscreenChanged, this);
    AddMethodHandler<&gOptionsListener::OnCursorChanged>(KEL::kEventCursorChanged, this);
    AddMethodHandler<&gOptionsListener::OnCardBackChanged>(KEL::kEventCardBackChanged, this);
    AddMethodHandler<&gOptionsListener::OnCardFacesChanged>(KEL::kEventCardFacesChanged, this);
}
