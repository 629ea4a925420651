// Holds a precompiled header for the targets that share it (cmake/GlidePch.cmake).
