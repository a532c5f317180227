# Lays out the test kit (cmake -P, from the testkit target of cmake/TestKit.cmake): takes the
# programs' paths from PATHS, which the configure step wrote, and runs MAKE_KIT with them and
# the other -D values.
cmake_minimum_required(VERSION 3.25)
include(${PATHS})
include(${MAKE_KIT})
