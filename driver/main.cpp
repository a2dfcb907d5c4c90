#include "driver/run.h"

int main(int argc, char** argv) { runBardolex(argc, argv); }
