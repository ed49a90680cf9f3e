// Ondulo: a two-channel oscilloscope on the sound card's input.
#include "shell/startup.h"

int main(int argc, char** argv) { return ondulo_main(argc, argv); }
