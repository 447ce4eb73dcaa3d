// The date and time built-ins: daily dates from their parts and back,
// period dates, clock values with and without leap seconds, their parts,
// and durations, element-wise over real matrices.  Each hands the engine's
// date or clock kernel, the command language's own, to a helper of the frame.
#pragma once
#include "tovi/compiler/vm/builtins.h"

template <int K>
void tovi_bi_dates(int argc);

inline constexpr tovi_builtin_reg tovi_dates_builtins[] = {
    {330, tovi_bi_dates<330>}, {331, tovi_bi_dates<331>}, {332, tovi_bi_dates<332>},
    {333, tovi_bi_dates<333>}, {334, tovi_bi_dates<334>}, {335, tovi_bi_dates<335>},
    {336, tovi_bi_dates<336>}, {337, tovi_bi_dates<337>}, {338, tovi_bi_dates<338>},
    {339, tovi_bi_dates<339>}, {340, tovi_bi_dates<340>}, {341, tovi_bi_dates<341>},
    {342, tovi_bi_dates<342>}, {343, tovi_bi_dates<343>}, {344, tovi_bi_dates<344>},
    {345, tovi_bi_dates<345>}, {346, tovi_bi_dates<346>}, {347, tovi_bi_dates<347>},
    {348, tovi_bi_dates<348>}, {349, tovi_bi_dates<349>}, {350, tovi_bi_dates<350>},
    {351, tovi_bi_dates<351>}, {352, tovi_bi_dates<352>}, {364, tovi_bi_dates<364>},
    {365, tovi_bi_dates<365>}, {369, tovi_bi_dates<369>}, {370, tovi_bi_dates<370>},
    {371, tovi_bi_dates<371>}, {372, tovi_bi_dates<372>}, {373, tovi_bi_dates<373>},
    {374, tovi_bi_dates<374>}, {375, tovi_bi_dates<375>}, {376, tovi_bi_dates<376>},
    {377, tovi_bi_dates<377>}, {378, tovi_bi_dates<378>}, {379, tovi_bi_dates<379>},
    {380, tovi_bi_dates<380>}, {381, tovi_bi_dates<381>}, {386, tovi_bi_dates<386>},
    {387, tovi_bi_dates<387>}, {388, tovi_bi_dates<388>}, {389, tovi_bi_dates<389>},
    {390, tovi_bi_dates<390>}, {391, tovi_bi_dates<391>}, {392, tovi_bi_dates<392>},
    {405, tovi_bi_dates<405>}, {406, tovi_bi_dates<406>},
};
