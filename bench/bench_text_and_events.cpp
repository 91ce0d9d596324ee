// layer: kel_foundation
// The cost of the wide formatter (what every HUD label pays per change) and
// of one event delivery through the hub (what every card move pays per
// listener).
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/TextUtils.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void BM_FormatWideIntegers(benchmark::State& state)
{
    wchar_t buffer[128];
    int32_t score = 0;
    for (auto _ : state) {
        // The score goes up by one each iteration, so the formatted digits keep changing;
        // DoNotOptimize keeps the call's result alive.
        benchmark::DoNotOptimize(KEL::FormatWide(buffer, 128, L"Score: %06d  Level %d/%d", score++, 7, 10));
        // Makes the compiler assume memory is read here, so the writes into the buffer cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatWideIntegers);

void BM_FormatWideTextAndFloat(benchmark::State& state)
{
    wchar_t buffer[128];
    const std::wstring name = L"Player One";
    for (auto _ : state) {
        benchmark::DoNotOptimize(KEL::FormatWide(buffer, 128, L"%s: %.1f%% done", name, 42.25));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatWideTextAndFloat);

void BM_FormatWString(benchmark::State& state)
{
    // Declared outside the loop, so storage the string gains in one iteration can serve the next,
    // and its construction is not timed.
    std::wstring out;
    const std::wstring text(static_cast<size_t>(state.range(0)), L'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(KEL::FormatWString(out, L"%s = %d", text, 12345));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
// The argument is the length of the text; " = 12345" adds 8 characters, so the results are 16, 108
// and 1008 characters long.
BENCHMARK(BM_FormatWString)->Arg(8)->Arg(100)->Arg(1000);

// The handlers only bump a counter, so the time measured is nearly all delivery.
struct Counter : KEL::gListener {
    int64_t heard = 0;
    void OnPlain() { ++heard; }
    void OnPair(gcCard*, gcCard*) { ++heard; }
};

// Listeners of which every `every`-th one handles the event, as in the game
// where most listeners ignore most ids.
std::vector<std::unique_ptr<Counter>> MakeListeners(KEL::KCEventHub& hub, int count, int every)
{
    std::vector<std::unique_ptr<Counter>> listeners;
    for (int i = 0; i < count; ++i) {
        auto listener = std::make_unique<Counter>();
        // Gives a listener that skips the block below a handler too, so it ignores the posted id
        // with a handler registered rather than with none.
        listener->AddMethodHandler<&Counter::OnPlain>(KEL::kEventAddDeckEmpty + 100, listener.get());
        // With count 10 and every 2, listeners 0, 2, 4, 6 and 8 handle the events; index 0 passes
        // for any count, and every must not be 0.
        if (i % every == 0) {
            listener->AddMethodHandler<&Counter::OnPlain>(KEL::kEventAddDeckEmpty, listener.get());
            listener->AddMethodHandler<&Counter::OnPair>(KEL::kEventPairRemoved, listener.get());
        }
        // The hub is given a raw pointer: unique_ptr keeps the address fixed while the vector
        // grows, and the caller must hold the returned vector while it posts.
        hub.AddListener(listener.get());
        listeners.push_back(std::move(listener));
    }
    return listeners;
}

void BM_HubPostAtOnce(benchmark::State& state)
{
    KEL::KCEventHub hub;
    auto listeners = MakeListeners(hub, static_cast<int>(state.range(0)), 2);
    for (auto _ : state)
        hub.Post(KEL::kEventAddDeckEmpty, false);
    // One post is one item however many listeners there are, so time per item grows with the
    // listener count.
    state.SetItemsProcessed(state.iterations());
    state.counters["listeners"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HubPostAtOnce)->Arg(1)->Arg(10)->Arg(30);

void BM_HubCardPairEvent(benchmark::State& state)
{
    KEL::KCEventHub hub;
    auto listeners = MakeListeners(hub, static_cast<int>(state.range(0)), 2);
    // OnPair never looks at its cards, so null pointers are enough here.
    gcCard* first = nullptr;
    gcCard* second = nullptr;
    for (auto _ : state)
        hub.DispatchCardPairEvent(KEL::kEventPairRemoved, false, first, second);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HubCardPairEvent)->Arg(1)->Arg(10)->Arg(30);

// Queue 16 ids and flush them: the cost per queued event.
void BM_HubQueueAndFlush(benchmark::State& state)
{
    KEL::KCEventHub hub;
    auto listeners = MakeListeners(hub, static_cast<int>(state.range(0)), 2);
    constexpr int kQueued = 16;
    for (auto _ : state) {
        for (int i = 0; i < kQueued; ++i)
            hub.Post(KEL::kEventAddDeckEmpty, true);
        // Flushed in every iteration, so that each one starts without the ids queued by the one
        // before.
        hub.FlushQueue();
    }
    // Counts queued ids, not flushes: 1000 iterations make 16000 items, and each item carries a
    // sixteenth of the flush.
    state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_HubQueueAndFlush)->Arg(10);

} // namespace

KEL_BENCH_MAIN()
