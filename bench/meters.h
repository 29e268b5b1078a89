// The three ways of measuring the rows, each a mode of tovalin_bench.
#pragma once

namespace bench {

// Under callgrind (valgrind --tool=callgrind --collect-atstart=no): collects
// the instructions of each batch, dumping one profile per batch, named
// "what|side|operations|each or batch[|function]". "each": collection went on
// around each operation, after its prepare; "batch": around the whole batch.
// A fifth field names the function whose inclusive cost is the figure.
int measureInstructions(int argc, char** argv);

// The tick alone, with the probe (TovalinProbe) loaded after the library.
int measureProbeInstructions(int argc, char** argv);

// The same for the initializer alone, in a process outside the app container,
// where the library stays inert.
int measureInertInstructions(int argc, char** argv);

// What loading the library writes of its data: one JSON object, for a process
// outside the app container ("inert") or, started again as one, inside ("app").
int measurePagesWritten(int argc, char** argv);

// Counts the heap allocations of each batch, one JSON object a line.
int countAllocationsOfRows(int argc, char** argv);

// Times each side with Google Benchmark; its flags follow the mode.
int timeRows(int argc, char** argv);

}  // namespace bench
