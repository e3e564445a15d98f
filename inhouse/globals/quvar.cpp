/*
 * Defines the shared brand, expert-mode flag and zero array.
 */
#include "quvar.h"

firmen firma = firmen::Quarn;
bool is_koenner = false;
const std::array<double, zero_doubles_count> zero_doubles{};
