#pragma once
// The engine's callback object and the application's callback slots,
// through which the game plugs itself into the engine.
#include <cstdint>
#include <string>

namespace KEL {

class KCCallback {
public:
    // The argument and the user value are pointer-wide, so that a callback
    // can carry an object's address on 64-bit systems.
    using Function = int32_t (*)(uintptr_t argument);

    // A new callback on the heap; the holder deletes it. The name may be null.
    static KCCallback* Create(Function function, const char* name, uintptr_t userValue);

    // A null callback yields -108, a callback without a function 0;
    // otherwise the function's result, called with the argument, or with
    // the user value when the argument is 0.
    static int32_t Invoke(const KCCallback* callback, uintptr_t argument = 0);

    KCCallback(Function function, const char* name, uintptr_t userValue);

    Function GetFunction() const { return function_; }
    const std::string& GetName() const { return name_; }
    uintptr_t GetUserValue() const { return userValue_; }
    void SetUserValue(uintptr_t value) { userValue_ = value; }

private:
    uintptr_t userValue_ = 0;
    std::string name_;
    Function function_ = nullptr;
};

// Result of invoking an empty slot.
constexpr int32_t kNoCallbackObject = -108;

// The fourteen application slots, each null until filled.
extern KCCallback* AppMain;          // EngineMain, once; result = exit code
extern KCCallback* AppInit;          // end of KCApplication::Create; result = Create's result
extern KCCallback* AppUpdate;        // update step
extern KCCallback* AppDraw;          // draw step, inside the frame
extern KCCallback* AppKeyDown;       // virtual-key code, or 1/2/4 for mouse buttons
extern KCCallback* AppKeyUp;         // as AppKeyDown
extern KCCallback* AppMouseMove;     // user value
extern KCCallback* AppFocusGained;   // user value
extern KCCallback* AppFocusLost;     // user value
extern KCCallback* AppClose;         // close request
extern KCCallback* AppExit;          // after the loop
extern KCCallback* AppRunStart;      // before the loop
extern KCCallback* AppDeviceReset;   // after a device reset
extern KCCallback* AppResourceError; // Resources folder created, main folder mounted, raw data failed

// Calls a slot's function the way the window procedure and the message
// pump do: nothing for a null slot or a null function; the argument, or
// the user value when the argument is 0.
void FireSlot(const KCCallback* slot, uintptr_t argument = 0);

} // namespace KEL
