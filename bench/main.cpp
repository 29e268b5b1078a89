// tovalin_bench: the library's paths beside the toolkit calls they make, in
// instructions, heap allocations or time. bench/run runs all three and makes
// the table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "batch.h"
#include "meters.h"

namespace bench {

void refuse(const std::string& batch, const std::string& complaint) {
    std::fprintf(stderr, "tovalin_bench: %s: %s; no figures are reported\n", batch.c_str(),
                 complaint.c_str());
    std::exit(1);
}

}  // namespace bench

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "instructions") == 0) return bench::measureInstructions(argc, argv);
    if (std::strcmp(mode, "inert") == 0) return bench::measureInertInstructions(argc, argv);
    if (std::strcmp(mode, "probe") == 0) return bench::measureProbeInstructions(argc, argv);
    if (std::strcmp(mode, "pages") == 0) return bench::measurePagesWritten(argc, argv);
    if (std::strcmp(mode, "allocations") == 0) return bench::countAllocationsOfRows(argc, argv);
    if (std::strcmp(mode, "times") == 0) return bench::timeRows(argc, argv);
    std::fprintf(stderr,
                 "usage: tovalin_bench instructions   (under valgrind --tool=callgrind "
                 "--collect-atstart=no)\n"
                 "       tovalin_bench inert          (the same, outside the app container)\n"
                 "       tovalin_bench probe          (the same, the tick with the probe loaded)\n"
                 "       tovalin_bench pages inert|app\n"
                 "       tovalin_bench allocations\n"
                 "       tovalin_bench times [Google Benchmark flags]\n");
    return 2;
}
