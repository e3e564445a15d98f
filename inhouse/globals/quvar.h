#pragma once

#include "quvar_types.h"

#include <array>

// The shared values of the in-house library.

// The brand the program presents itself as.
enum class firmen
{
    Quarn,
    _7K,
    Ostrel,
    Marvint
};
extern firmen firma;

// Expert mode: switched from the about box and the main window's menu.
extern bool is_koenner;

// Zeros copied over buffers to clear them.
inline constexpr int zero_doubles_count = 16385;
extern const std::array<double, zero_doubles_count> zero_doubles;

// Quantum of the number entries and the near-zero limit of the program.
inline constexpr double epsilon = 1e-10;
// Bytes per 32-bit float, for buffer moves and fills.
inline constexpr int single_size = 4;
static_assert(single_size == sizeof(float));
