#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "batch.h"
#include "direct.h"
#include "host.h"
#include "initializer.h"
#include "meters.h"
#include "rows.h"

namespace bench {
namespace {

bool refused = false;

// Batches as under the other meters: every `batch` operations the side is
// checked, the row tidied and the side begun again, with the clock stopped.
void timeSide(benchmark::State& state, const Row* row, const Side* side, const char* name) {
    auto check = [&](long operations) {
        const std::string complaint = side->check ? side->check(operations) : "";
        if (complaint.empty()) return true;
        std::fprintf(stderr, "tovalin_bench: %s (%s): %s\n", row->name.c_str(), name,
                     complaint.c_str());
        state.SkipWithError("the batch did not run the path it measures");
        refused = true;
        return false;
    };
    long inBatch = 0;
    if (side->begin) side->begin();
    for (auto _ : state) {
        if (side->prepare) {
            state.PauseTiming();
            side->prepare();
            state.ResumeTiming();
        }
        side->operate();
        if (++inBatch == row->batch) {
            state.PauseTiming();
            // After an error the clock must stay stopped.
            if (!check(inBatch)) return;
            if (row->tidy) row->tidy();
            if (side->begin) side->begin();
            inBatch = 0;
            state.ResumeTiming();
        }
    }
    if (inBatch > 0) check(inBatch);
    if (row->tidy) row->tidy();
}

}  // namespace

int timeRows(int argc, char** argv) {
    startWithTheLibrary(argc, argv);

    static const std::vector<Row> all = rows();
    for (const Row& row : all) {
        for (auto [name, side] : {std::pair{"library", &row.library}, {"direct", &row.direct}}) {
            if (!side->operate) continue;
            benchmark::RegisterBenchmark((row.name + "/" + name).c_str(), timeSide, &row, side,
                                         name);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return refused ? 1 : 0;
}

}  // namespace bench
