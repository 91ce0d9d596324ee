// layer: kel_foundation
// A frame of 2,000 textured quads through KCRenderer (each quad its own
// draw with its own world transform, as sprites draw) beside the same
// screen-space quads handed straight to the draw device in one geometry
// call, both on SDL's software renderer offscreen. The ratio printed at the
// end is the renderer's CPU cost per frame over the bare device.
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQuads = 2000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

std::vector<uint32_t> TexturePixels()
{
    std::vector<uint32_t> pixels(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return pixels;
}

// Where quad q sits on the design screen.
void Place(int q, float& x, float& y)
{
    x = float((q * 37) % (kWidth - 16));
    y = float((q * 53) % (kHeight - 16));
}

struct Scene {
    KEL::KS_VERTEX quad[4];
    uint32_t flags = KEL::RenderFlag::kTexturedQuads;

    Scene()
    {
        quad[1].SetPosition(16, 0, 0);
        quad[2].SetPosition(16, 16, 0);
        quad[3].SetPosition(0, 16, 0);
        quad[1].SetUV(1, 0);
        quad[2].SetUV(1, 1);
        quad[3].SetUV(0, 1);
        for (auto& v : quad)
            v.SetColor(0xFFFFFFFF);
    }

    // One frame's draws: each quad its own draw with its own transform.
    void Draw(KEL::KCRenderer& renderer, KEL::KCTexture* texture) const
    {
        KEL::KS_TRANSFORM3 transform;
        for (int q = 0; q < kQuads; ++q) {
            float x, y;
            Place(q, x, y);
            transform.SetPosition(x, y, 0);
            renderer.SetWorldTransform(transform);
            renderer.Draw(quad, texture, &flags, 4, kQuadIndices, 6);
        }
    }
};

void BM_RendererQuads(benchmark::State& state)
{
    KEL::KCRenderer renderer;
    if (renderer.Init(KEL::Platform::CreateOffscreenDrawDevice(kWidth, kHeight)) != 1) {
        state.SkipWithError("no offscreen device");
        return;
    }
    KEL::KCTexture* texture = renderer.CreateTexture(64, 64);
    texture->SetPixels(TexturePixels().data());
    const Scene scene;
    for (auto _ : state) {
        renderer.BeginFrame();
        scene.Draw(renderer, texture);
        renderer.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// The same screen-space quads as the renderer hands the device: recorded
// once, then drawn with one call per frame.
void BM_DeviceQuads(benchmark::State& state)
{
    std::vector<KEL::Platform::DrawVertex> vertices;
    std::vector<int32_t> indices;
    KEL::Platform::DrawState drawState;
    {
        KEL::KCRenderer recorder;
        auto recording = std::make_unique<KEL::Platform::RecordingDrawDevice>(kWidth, kHeight);
        auto* log = recording.get();
        recorder.Init(std::move(recording));
        KEL::KCTexture* texture = recorder.CreateTexture(64, 64);
        recorder.BeginFrame();
        Scene().Draw(recorder, texture);
        recorder.EndFrame();
        for (const auto& call : log->Calls()) {
            const auto base = int32_t(vertices.size());
            vertices.insert(vertices.end(), call.vertices.begin(), call.vertices.end());
            for (int32_t i : call.indices)
                indices.push_back(base + i);
            drawState = call.state;
        }
    }
    auto device = KEL::Platform::CreateOffscreenDrawDevice(kWidth, kHeight);
    if (!device || vertices.empty()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    const std::vector<uint32_t> pixels = TexturePixels();
    KEL::Platform::DeviceTexture* texture = device->CreateTexture(64, 64, pixels.data());
    for (auto _ : state) {
        device->Clear(0xFF444444);
        device->DrawTriangles(texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()),
                              drawState);
        device->Present();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

BENCHMARK(BM_RendererQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceQuads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    KelBench::gUseCpuTime = true;
    return KelBench::Run(argc, argv, {{"BM_RendererQuads", "BM_DeviceQuads"}});
}
