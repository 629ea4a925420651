// glide: the configuration application for the mouse.
#include "app/startup.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // One heap for every thread. The device, link and loader threads allocate little and
    // rarely at the same time, while a heap of their own each would keep its own free memory
    // and peak: a megabyte and a half more memory for no speed the window could show.
    mallopt(M_ARENA_MAX, 1);
    return glide::app::runGlide(argc, argv);
}
