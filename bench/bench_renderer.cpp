// layer: kel_foundation SDL2::SDL2
// A frame of 2,000 textured quads through KCRenderer (each quad its own
// draw with its own world transform, as sprites draw) beside
// - a plain SDL program drawing the same sprites: the vertices built each
//   frame and handed to SDL_RenderGeometry in one call, which is what a
//   program on SDL alone would pick (this benchmark includes SDL for it,
//   as the property-list benchmark links libplist for its comparison);
// - the screen-space quads the renderer makes, recorded once and handed
//   straight to the draw device in one geometry call.
// All on SDL's software renderer offscreen. The ratios printed at the end
// are the renderer's CPU time per frame over each.
#include "engine/foundation/render/Renderer.h"
#include "engine/platform/DrawDevice.h"
#include "engine/platform/RecordingDrawDevice.h"
#include "bench/BenchSupport.h"

#include <SDL.h>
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

// The same sprites from a program on SDL alone: a software renderer on a
// hidden window, the 64 x 64 texture alpha-blended and linearly filtered as
// the renderer's quads are, and each frame's vertices handed to
// SDL_RenderGeometry in one call.
void BM_PlainSdlQuads(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                          SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STATIC, 64, 64)
                                    : nullptr;
    if (!texture) {
        state.SkipWithError("no software renderer");
    } else {
        const std::vector<uint32_t> pixels = TexturePixels();
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 64 * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        std::vector<SDL_Vertex> vertices(size_t(kQuads) * 4);
        std::vector<int> indices;
        for (int q = 0; q < kQuads; ++q)
            for (uint16_t i : kQuadIndices)
                indices.push_back(q * 4 + i);
        const float corners[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
        for (auto _ : state) {
            for (int q = 0; q < kQuads; ++q) {
                float x, y;
                Place(q, x, y);
                for (int k = 0; k < 4; ++k) {
                    SDL_Vertex& v = vertices[size_t(q) * 4 + size_t(k)];
                    v.position = {x + corners[k][0], y + corners[k][1]};
                    v.color = {255, 255, 255, 255};
                    v.tex_coord = {corners[k][0] / 16, corners[k][1] / 16};
                }
            }
            SDL_SetRenderDrawColor(renderer, 0x44, 0x44, 0x44, 0xFF);
            SDL_RenderClear(renderer);
            SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
            SDL_RenderPresent(renderer);
        }
        state.SetItemsProcessed(state.iterations() * kQuads);
    }
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_RendererQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSdlQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceQuads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    KelBench::gUseCpuTime = true;
    return KelBench::Run(argc, argv,
                         {{"BM_RendererQuads", "BM_PlainSdlQuads"}, {"BM_RendererQuads", "BM_DeviceQuads"}});
}
