/*
 * Sends a message to the first outlet that applies: the capture if one is set, standard error if
 * the environment variable exists, otherwise an SDL box, with standard error again when SDL cannot
 * show it. One mutex guards the capture, so it can be set and used from different threads.
 */
#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace KEL::Platform {

namespace {
std::mutex gCaptureLock;
MessageCapture gCapture;

void PrintToStderr(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}
} // namespace

void SetMessageCapture(MessageCapture capture)
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    gCapture = std::move(capture);
}

void ShowMessageBox(NativeWindowHandle owner, const std::string& caption,
                    const std::string& text, MessageKind kind)
{
    {
        std::lock_guard<std::mutex> lock(gCaptureLock);
        if (gCapture) {
            // Called with the lock held, so a capture must not show a box or set a capture itself:
            // the mutex is not recursive.
            gCapture(caption, text);
            return;
        }
    }
    if (std::getenv("KEL_MESSAGES_TO_STDERR")) {
        PrintToStderr(caption, text);
        return;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (kind == MessageKind::Warning)
        flags = SDL_MESSAGEBOX_WARNING;
    else if (kind == MessageKind::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(),
                                 static_cast<SDL_Window*>(owner)) != 0)
        PrintToStderr(caption, text);
}

} // namespace KEL::Platform
