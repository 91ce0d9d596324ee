#pragma once
// The sound device as the application needs it: opened at start-up,
// updated by the sound thread, shut down at the end.
namespace KEL {

class KCSoundDevice {
public:
    KCSoundDevice();
    ~KCSoundDevice();

    int Open();    // 1, or -1 when no device opens
    void Update(); // the sound thread's work
    void Shutdown();

private:
    void* device_ = nullptr;
};

extern KCSoundDevice* gSoundDevice;

} // namespace KEL
