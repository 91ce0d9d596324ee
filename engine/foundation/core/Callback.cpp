/*
 * Defines the global application slots and the two ways to call a callback: Invoke hands back a
 * result code, while FireSlot returns nothing and passes over an empty slot.
 */
#include "engine/foundation/core/Callback.h"

#include <new>

namespace KEL {

KCCallback* AppMain = nullptr;
KCCallback* AppInit = nullptr;
KCCallback* AppUpdate = nullptr;
KCCallback* AppDraw = nullptr;
KCCallback* AppKeyDown = nullptr;
KCCallback* AppKeyUp = nullptr;
KCCallback* AppMouseMove = nullptr;
KCCallback* AppFocusGained = nullptr;
KCCallback* AppFocusLost = nullptr;
KCCallback* AppClose = nullptr;
KCCallback* AppExit = nullptr;
KCCallback* AppRunStart = nullptr;
KCCallback* AppDeviceReset = nullptr;
KCCallback* AppResourceError = nullptr;

// A null name is stored as empty text, because a std::string must not be built from a null
// pointer.
KCCallback::KCCallback(Function function, const char* name, uintptr_t userValue)
    : userValue_(userValue), name_(name ? name : ""), function_(function)
{
}

KCCallback* KCCallback::Create(Function function, const char* name, uintptr_t userValue)
{
    return new (std::nothrow) KCCallback(function, name, userValue);
}

int32_t KCCallback::Invoke(const KCCallback* callback, uintptr_t argument)
{
    if (!callback)
        return kNoCallbackObject;
    if (!callback->function_)
        return 0;
    // With user value 7, argument 3 calls the function with 3 and argument 0 calls it with 7.
    return callback->function_(argument != 0 ? argument : callback->userValue_);
}

void FireSlot(const KCCallback* slot, uintptr_t argument)
{
    if (slot && slot->GetFunction())
        KCCallback::Invoke(slot, argument);
}

} // namespace KEL
