#pragma once
// What the engine asks of the desktop besides the window: the screen size,
// the user's data folder and opening a file or address.
#include <filesystem>
#include <string>

namespace KEL::Platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The size of the primary display's desktop in pixels (0 x 0 when no video
// driver starts).
ScreenSize GetDesktopSize();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share. The
// folder is not created here.
std::filesystem::path GetUserDataFolder();

// Opens a file or an address with the desktop's handler ("xdg-open",
// started with an argument vector; the target is one argument and never
// passes through a shell). True when the handler was started.
bool OpenWithDesktop(const std::string& target);

} // namespace KEL::Platform
