#pragma once

// The forms and drawings name Windows font families (Tahoma, MS Sans Serif, Times New Roman,
// Arial, Courier New) that a Linux desktop rarely has. Left to the platform, fontconfig picks a
// stand-in by the script of the user's language, so in Burmese or Japanese the Latin texts of
// the about box come out in a Myanmar or CJK font with much taller lines. This names, for each
// of those families, the installed fonts that stand in for it, the same in every language;
// a family that is installed itself is still used as it is.
void map_windows_families();
