// The game's main function, registered with the engine before the process
// entry runs. For now it opens the empty black window at the design size
// and runs it until the window is closed.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/render/Renderer.h"

namespace {

using KEL::KCApplication;
using KEL::KCCallback;

int32_t OnAppInit(uintptr_t)
{
    KCApplication* app = KCApplication::Get();
    app->SetUpdateCap(60);
    app->SetDrawCap(60);
    if (KEL::gRenderer)
        KEL::gRenderer->SetClearColor(0xFF000000u);
    return 1;
}

int32_t OnAppCloseRequest(uintptr_t)
{
    KCApplication::Get()->SetRunning(false);
    return 1;
}

int32_t OnAppExit(uintptr_t)
{
    KCApplication::Get()->Shutdown();
    return 1;
}

void Install(KCCallback*& slot, KCCallback::Function function)
{
    delete slot;
    slot = KCCallback::Create(function, nullptr, 0);
}

void Remove(KCCallback*& slot)
{
    delete slot;
    slot = nullptr;
}

int32_t GameMain(uintptr_t)
{
    KCApplication* app = KCApplication::Get();
    Install(KEL::AppInit, &OnAppInit);
    Install(KEL::AppExit, &OnAppExit);
    Install(KEL::AppClose, &OnAppCloseRequest);
    int32_t result = 100500;
    if (app->Create("") < 0)
        result = -100500;
    else
        app->Run();
    for (KCCallback** slot : {&KEL::AppInit, &KEL::AppExit, &KEL::AppClose, &KEL::AppMain})
        Remove(*slot);
    return result;
}

const KEL::KCAppRegistrar gRegistrar(&GameMain);

} // namespace
