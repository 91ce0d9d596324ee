#pragma once
// The renderer's textures: KCTexture and the table of live ones.
//
// A texture may be made, loaded or released on any thread. Its pixels are
// decoded on the calling thread; the device texture is made on the main
// thread (the thread that attached the device), at once when the call runs
// there, otherwise before the texture's first use. A texture released off
// the main thread leaves the table at once and is deleted by the main
// thread later (the renderer collects them at each frame start and end).
//
//   KCTextureTable table;
//   table.Attach(device, window);          // on the main thread
//   KCTexture* t = table.Load("a.png");    // any thread
//   Platform::DeviceTexture* d = table.DeviceTextureFor(t); // main thread
#include "engine/platform/PlatformTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace KEL::Platform {
class DrawDevice;
class DeviceTexture;
struct Image;
} // namespace KEL::Platform

namespace KEL {

class KCTextureTable;

// A texture of the renderer. Its pixels may be given on any thread; the
// device texture exists once the main thread has used or made it.
class KCTexture {
public:
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Replaces all width x height pixels (ARGB words, 4 bytes each, rows
    // without padding). 1, or -1 for null pixels.
    int SetPixels(const void* argb);
    // Whether the device texture has been made (and holds the last pixels).
    bool IsOnDevice() const;

    KCTexture(const KCTexture&) = delete;
    KCTexture& operator=(const KCTexture&) = delete;

private:
    friend class KCTextureTable;
    KCTexture(KCTextureTable* owner, int width, int height);
    ~KCTexture() = default;

    KCTextureTable* owner_;
    int width_;
    int height_;
    Platform::DeviceTexture* device_ = nullptr; // main thread only
    mutable std::mutex pendingLock_;
    std::vector<uint32_t> pending_;   // pixels waiting for the main thread
    std::atomic<bool> dirty_{false};  // pending_ holds pixels to upload
    bool failed_ = false;             // the device refused it: drawn with the default texture
};

class KCTextureTable {
public:
    // Larger textures are refused rather than risking an overflowing size.
    static constexpr int kMaxTextureSide = 16384;

    // What Remove did with a texture.
    enum class Removal {
        NotFound, // not in the table (or null)
        Now,      // out of the table; the caller destroys it (main thread)
        Later,    // out of the table; queued for the main thread
    };

    KCTextureTable();
    ~KCTextureTable();
    KCTextureTable(const KCTextureTable&) = delete;
    KCTextureTable& operator=(const KCTextureTable&) = delete;

    // The device textures are made on, and the window that owns the
    // message box of a missing default texture. The calling thread becomes
    // the main thread.
    void Attach(Platform::DrawDevice* device, Platform::NativeWindowHandle window);
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // Makes the default texture: size x size opaque white. False when the
    // device refuses it.
    bool MakeDefault(int size);
    KCTexture* GetDefault() const { return default_; }

    // An empty (transparent black) texture; null when the size is not
    // positive or too large, or the device refuses it.
    KCTexture* Create(int width, int height);
    // From an image file; the default texture for an empty name and for a
    // file that cannot be read or decoded, or null with the message box
    // "defaultTexture not exist!!!" when there is none.
    KCTexture* Load(const std::string& fileName);
    // The same from a file held in memory; typeHint is its extension.
    KCTexture* LoadFromMemory(const void* data, size_t size, const std::string& typeHint);

    // Takes a texture out of the table (never the default texture).
    Removal Remove(KCTexture* texture);
    // The textures released off the main thread since the last call.
    std::vector<KCTexture*> TakeReleased();
    // Every texture, the default one and the queued ones included; the
    // table is empty afterwards.
    std::vector<KCTexture*> TakeAll();
    // Deletes a texture taken out of the table, with its device texture.
    void Destroy(KCTexture* texture);

    // Live textures, the default texture included.
    size_t Count() const;

    // The device texture to draw a texture with (main thread): made or
    // refreshed from its pending pixels first; the default texture's when
    // the device refused it; null for null.
    Platform::DeviceTexture* DeviceTextureFor(KCTexture* texture);

private:
    friend class KCTexture;

    bool Upload(KCTexture& texture);
    KCTexture* Add(int width, int height, std::vector<uint32_t> pixels);
    // A decoded image as a texture; the default one when it was not decoded.
    KCTexture* FromImage(bool decoded, Platform::Image& image);
    KCTexture* Fallback();

    Platform::DrawDevice* device_ = nullptr;
    Platform::NativeWindowHandle window_ = nullptr;
    std::thread::id mainThread_;
    KCTexture* default_ = nullptr;
    mutable std::mutex lock_;
    std::unordered_set<KCTexture*> textures_;
    std::vector<KCTexture*> released_; // released off the main thread, deleted by it
};

} // namespace KEL
