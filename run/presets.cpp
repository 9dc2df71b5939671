#include "run/presets.h"

#include <array>

namespace sudoku {
namespace {

// Eleven have several completions, few enough for the report to show them all; eight are unique.
// "Stalls at n": the basic technique ends with n cells filled and leaves the rest to the search.
constexpr std::array<TPreset, 19> kPresets = {{
    // 2 completions; the basic technique stalls at 77.
    {"10 1", "205000100006810023018620040000001600160480295750060480001040006000908314930070052"},
    // unique; the basic technique completes it.
    {"10 2", "400021850120086370685003900093250600008000042260010090900078030800005009000490100"},
    // 5 completions; the basic technique stalls at 71.
    {"10 3", "000608000059000000030009010000032467003980200060700000604803000000094070020000390"},
    // unique; the basic technique stalls at 39.
    {"10 4", "000090006100003400500000000006020010700000009001407260000900002020081054000004608"},
    // 15 completions; the basic technique stalls at 50.
    {"11 1", "000000060106503070300906000090030408031480692804000300945002730000000900003050046"},
    // unique; the basic technique completes it.
    {"11 2", "000040000065800013001903078000200080009087145004510002507030064006700900010000000"},
    // 44 completions; the basic technique places one digit and stalls at 30.
    {"11 3", "000000007710450000002003850007090305150600080809000000006040070000006504090307060"},
    // unique; the basic technique stalls at 27, and the search then tries about 900000 partial
    // grids (1.4 million from the givens alone).
    {"18 1", "000001000003004005046000900000400008000076040004000320009100800008503200020009016"},
    // 3 completions; the basic technique stalls at 72.
    {"19 1", "000000368800903004420600917005208406002067500300509701008100000504806002619000000"},
    // unique; the basic technique completes it from 27 givens.
    {"19 2", "003500060890100000400060000004305000010006200030070100060000010009004030540700092"},
    // 93 completions; the basic technique places one digit and stalls at 29.
    {"19 3", "800073000040851009005020000000000017000010296090000050000002100002106035003080900"},
    // unique; the basic technique stalls at 37.
    {"19 4", "340602080005081000680070009000807004807009032000023000008010600076008095400700010"},
    // 9 completions; the basic technique stalls at 40.
    {"24 1", "000000000000700008050802741000008170206000830000040600094065007700100056800000009"},
    // 205 completions; the basic technique stalls at 35.
    {"24 2", "803000160065000040901380000000001000100002300090800004000030002006000031009100700"},
    // unique; the basic technique completes it.
    {"24 3", "057004006030000008802000943789153064000006530003240890001000600000031480000400310"},
    // 133 completions; the basic technique stalls at 29, and the search then tries about a
    // million partial grids.
    {"24 4", "000000010000170000000089657009000000000006900070095126000040000200007080035002749"},
    // 29 completions; the basic technique stalls at 55.
    {"25 1", "509020000840100270000000510206305000950000003301074090620943107000510000005000000"},
    // unique; the basic technique stalls at 54.
    {"27 1", "000000060040030508708090000900300070000400900400001836320800150001000600600050087"},
    // 12 completions; the basic technique stalls at 63.
    {"27 2", "002100894004926001059304060000790020007800009090430070085200703001573082020000010"},
}};

}  // namespace

std::span<const TPreset> Presets() {
  return kPresets;
}

const TPreset* FindPreset(std::string_view caption) {
  for (const TPreset& preset : kPresets) {
    if (preset.caption == caption) return &preset;
  }
  return nullptr;
}

}  // namespace sudoku
