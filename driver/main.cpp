#include "driver/run.h"

int main(int argc, char** argv) { bardolex::runBardolex(argc, argv); }
