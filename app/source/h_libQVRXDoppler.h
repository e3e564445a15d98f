#pragma once

// Import unit of the device library libQVRXDoppler_1.0: the only place where the program
// sees the library's interface.
#include <libQVRXDoppler.h>
