/*
 * Updates a shown block's RI and, at a refresh only, its pulse rate.
 */
#include "u_shown_block.h"

ShownValues ShownBlockStep::operator()(FmaxHistory &history, float fmax,
                                       std::optional<std::span<const float>> course, int size_limit)
{
    ShownValues shown;
    shown.ri = history.resistance_index(fmax);
    // Counted only after resistance_index, which sizes its scan by tc_count before this point.
    ++history.tc_count;
    if (course)
        shown.pulse = pulse_rate_.pulse_rate(*course, size_limit);
    return shown;
}
