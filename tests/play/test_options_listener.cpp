// The option-event listener: events 0 to 5 reach its six operations, event
// 4 the card-back one and event 5 the card-faces one, in a derived class's
// overrides; a derived class's own handlers for other ids add to them.
#include "game/play/progress/OptionsListener.h"
#include "engine/foundation/core/EventHub.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Recorder : public gOptionsListener {
public:
    Recorder()
    {
        AddMethodHandler<&Recorder::OnOther>(KEL::kEventLevelStarted, this);
        // The first handler stored for an id stays.
        AddMethodHandler<&Recorder::OnOther>(KEL::kEventCardBackChanged, this);
    }
    void OnSoundVolumeChanged() override { calls += "sound "; }
    void OnMusicVolumeChanged() override { calls += "music "; }
    void OnFullscreenChanged() override { calls += "fullscreen "; }
    void OnCursorChanged() override { calls += "cursor "; }
    void OnCardFacesChanged() override { calls += "faces "; }
    void OnCardBackChanged() override { calls += "back "; }
    void OnOther() { calls += "other "; }
    std::string calls;
};

} // namespace

TEST(OptionsListener, EachOptionEventCallsItsOperation)
{
    KEL::KCEventHub hub;
    Recorder recorder;
    hub.AddListener(&recorder);
    // The order in which the game posts them when it selects a player.
    for (int32_t id : {0, 1, 4, 5, 2, 3, 11})
        hub.Post(id, false);
    EXPECT_EQ(recorder.calls, "sound music back faces fullscreen cursor other ");
}
