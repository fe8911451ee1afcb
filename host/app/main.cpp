#include "app/startup.h"

int main(int argc, char** argv) { return velmora::run(argc, argv); }
