// The help text, as the end-to-end tests expect it byte for byte.
#pragma once

namespace bardolex {

inline constexpr const char* kHelpText =
    "Bardolex\n"
    "Version 1.00   Aug 30 2006\n"
    "\n"
    "Syntax: quillan <filename> options\n"
    "\n"
    "Options can any of the following:\n"
    "    -Wnn  Set Characters per line to nn (default 60)\n"
    "    -Snn  Set random number seed to nn. Normaly its set\n"
    "          according to the current time\n"
    "    -Lnn  Set lines per poem to nn (default 6)\n"
    "    ?     Show this help screen\n"
    "\n"
    "filename is the name of the file containing the poetry data.\n"
    "If it isnt specified then the program will attempt to load\n"
    "a file called poet.txt\n"
    "\n";

}  // namespace bardolex
