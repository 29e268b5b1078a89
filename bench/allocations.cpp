#include <cstdio>

#include "allocation_counter.h"
#include "batch.h"
#include "direct.h"
#include "host.h"
#include "initializer.h"
#include "meters.h"

namespace bench {
namespace {

struct Allocations {
    void on() { countAllocations(true); }
    void off() { countAllocations(false); }
};

}  // namespace

int countAllocationsOfRows(int argc, char** argv) {
    startWithTheLibrary(argc, argv);

    for (const Row& row : rows()) {
        for (int pass = 0; pass < 2; ++pass) {
            for (auto [name, side] :
                 {std::pair{"library", &row.library}, {"direct", &row.direct}}) {
                if (!side->operate) continue;
                const long before = allocationsCounted();
                const std::string complaint = pass == 0 ? runBatch(*side, row.batch, Unmetered{})
                                                        : runBatch(*side, row.batch, Allocations{});
                if (!complaint.empty()) refuse(row.name + " (" + name + ")", complaint);
                if (pass == 1) {
                    std::printf(
                        "{\"row\": \"%s\", \"side\": \"%s\", \"operations\": %ld, "
                        "\"allocations\": %ld}\n",
                        row.name.c_str(), name, row.batch, allocationsCounted() - before);
                }
                if (row.tidy) row.tidy();
            }
        }
    }
    return 0;
}

}  // namespace bench
