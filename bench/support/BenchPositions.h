#pragma once

namespace BenchSupport {

// The starting position and three middle games reached by computer play,
// in the project's makruk FEN; the rules, search and engine benchmarks all
// measure these, so that their figures compare.
inline constexpr const char* kPositions[] = {
    "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1",
    "2rk1sn1/3smr2/3ppppp/pp6/1p2PP1P/2PP2PN/R1SK4/1N2MS1R w - - 0 13",
    "sn1m1knr/5s2/3ppp1p/1p4p1/3P4/1P1KPPPP/2SM1S2/1N4NR w - - 0 13",
    "4ks2/3sm3/3p1npp/8/5P1P/2SP3N/3K1S2/4M2R w - - 0 21",
};

}  // namespace BenchSupport
