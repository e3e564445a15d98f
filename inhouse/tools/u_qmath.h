#pragma once

// Import unit of the vector-math library: the six QMath_ functions (C calling convention)
// that the convolution and the gate use. Their status results are QMATH_OK or negative.
#include <quarnmath.h>
