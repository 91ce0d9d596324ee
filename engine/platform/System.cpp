/*
 * Answers questions about the desktop from SDL, the environment and the user database, and starts
 * the desktop's opener as a separate process. The data folder falls back on the home folder, which
 * is taken from HOME, then the password entry, then the temporary folder.
 */
#include "engine/platform/System.h"

#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <thread>

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace KEL::Platform {

ScreenSize GetDesktopSize()
{
    if (!InitVideo())
        return {};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return {mode.w, mode.h};
}

namespace {

std::filesystem::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

} // namespace

std::filesystem::path GetUserDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    return HomeFolder() / ".local" / "share";
}

bool OpenWithDesktop(const std::string& target)
{
    std::string program = "xdg-open";
    // The argument list needs writable char pointers and a closing null.
    char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    // Success means only that the process was started; whether the target could be opened is not
    // reported.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The handler runs on its own; reap it when it ends so it leaves no
    // zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace KEL::Platform
