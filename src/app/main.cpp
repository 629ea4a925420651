// glide: the configuration application for the mouse.
#include "app/startup.h"

int main(int argc, char** argv) {
    return glide::app::runGlide(argc, argv);
}
