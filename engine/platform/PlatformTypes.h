#pragma once
// Types the platform layer hands to the engine without exposing SDL.

namespace KEL::Platform {

// The native window as the engine sees it (the equivalent of a window
// handle). Inside the platform layer it is the SDL_Window*; elsewhere it is
// only passed on, never looked into.
using NativeWindowHandle = void*;

} // namespace KEL::Platform
