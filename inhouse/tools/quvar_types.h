#pragma once

#include <vector>

// The shared buffer and enumeration types of the in-house library, kept apart from the
// global values so that numerics and smoothing can use them without anything else.

// Rounding direction of the power-of-two search: to the nearer, the upper or the lower candidate.
enum class Tstate
{
    zero,
    posi,
    nega
};

// Buffer of every signal, spectrum and filter, indexed from 0.
using Arrsingle = std::vector<float>;
using pArrsingle = Arrsingle *;
