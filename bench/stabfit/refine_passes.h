// refine_passes.h: the compute passes of the benchmarks' REFINE session, recorded and replayed
// through the plain transcription and the program's own pass.
#pragma once

namespace bench {

// Runs the session once, recording the log beta values of every pass and the fit it gave.
void record_refine_passes();

// The replay by each side once (for counting instructions).
void replay_once();

// Replays the passes through both and stops the benchmark with a message unless every fit is
// the session's and the two agree to the bit.
void check_refine_passes();

}  // namespace bench
