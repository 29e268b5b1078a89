// The 10 ms tick of the loaded library on hostkit: what it allocates, and what
// it costs beside the toolkit calls it cannot avoid.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "allocation_counter.h"
#include "hostkit/hostkit.h"

namespace {

constexpr char appPath[] =
    "/var/containers/Bundle/Application/9A0B1C2D-3E4F-4A5B-8C6D-7E8F9A0B1C2D/Bench.app/Bench";
constexpr int allocationTicks = 10000;

id list = nullptr;
SEL autoScroll, contentOffset, contentSize, frame, setContentOffset;
// The tick's implementation, looked up once: what is measured is the tick's
// own work, not the timer's dispatch to it.
void (*tickImplementation)(id, SEL);

template <typename R, typename... A>
R call(id receiver, SEL sel, A... args) {
    auto f = reinterpret_cast<R (*)(id, SEL, A...)>(objc_msg_lookup(receiver, sel));
    return f(receiver, sel, args...);
}

void tick() { tickImplementation(list, autoScroll); }

// The toolkit calls one tick makes, made directly.
void bareCalls() {
    hk::Point offset = call<hk::Point>(list, contentOffset);
    double height = call<hk::Rect>(list, frame).size.height;
    double y2 = call<hk::Point>(list, contentOffset).y;
    double contentHeight = call<hk::Size>(list, contentSize).height;
    benchmark::DoNotOptimize(height + y2 + contentHeight);
    call<void>(list, setContentOffset, hk::Point{offset.x, offset.y + 0.5},
               static_cast<unsigned char>(0));
}

void BM_Tick(benchmark::State& state) {
    for (auto _ : state) tick();
}
BENCHMARK(BM_Tick);

void BM_BareToolkitCalls(benchmark::State& state) {
    for (auto _ : state) bareCalls();
}
BENCHMARK(BM_BareToolkitCalls);

void setUp(int argc, char** argv) {
    hk::relaunchAsUserApp(argc, argv, appPath);
    hk::start({argv, argv + argc}, "com.tovalin.bench");
    if (!dlopen(TOVALIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {
        std::fprintf(stderr, "tick_bench: %s\n", dlerror());
        std::exit(1);
    }
    // Content far taller than any run scrolls, so no tick reaches an end.
    static hk::Ref view = hk::newScrollView({{0, 0}, {390, 844}}, {390, 1e15});
    list = view;
    hk::turn();
    autoScroll = sel_registerName("autoScroll");
    contentOffset = sel_registerName("contentOffset");
    contentSize = sel_registerName("contentSize");
    frame = sel_registerName("frame");
    setContentOffset = sel_registerName("setContentOffset:animated:");
    tickImplementation =
        reinterpret_cast<void (*)(id, SEL)>(objc_msg_lookup(list, autoScroll));
}

}  // namespace

int main(int argc, char** argv) {
    setUp(argc, argv);
    tick();  // selectors and method caches warm, as after the first tick on a phone

    bench::countAllocations(true);
    for (int i = 0; i < allocationTicks; ++i) tick();
    bench::countAllocations(false);
    std::printf("allocations over %d ticks: %ld\n", allocationTicks, bench::allocationsCounted());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
