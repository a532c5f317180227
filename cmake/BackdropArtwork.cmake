# backdrop's picture: the built-in lake (resources/backdrop.bmp, from make_picture.cpp), or a
# provider's artwork converted at build time:
#   cmake --preset windows -DBACKDROP_ARTWORK=picture.png
# The picture (PNG, JPEG, BMP or GIF, any size) is scaled to 1024 x 768 and dithered into the
# fixed 3-3-2 colours by convert_artwork, a host program built here with the host's C++
# compiler and Debian's stb headers (libstb-dev). A picture that cannot be read stops the
# build with a message naming it. Included by backdrop/CMakeLists.txt once the target exists.
set(BACKDROP_ARTWORK "" CACHE FILEPATH
    "Picture to build into backdrop.exe as bitmap 101 in place of the lake (PNG, JPEG, BMP, GIF)")

set(backdrop_resources ${CMAKE_CURRENT_SOURCE_DIR}/resources)
# The picture file that backdrop.rc builds in, also for the tests that compare it.
set(BACKDROP_PICTURE ${backdrop_resources}/backdrop.bmp)
set_property(TARGET backdrop PROPERTY BACKDROP_PICTURE ${BACKDROP_PICTURE})
if(BACKDROP_ARTWORK STREQUAL "")
    return()
endif()

if(NOT EXISTS "${BACKDROP_ARTWORK}")
    message(FATAL_ERROR "BACKDROP_ARTWORK \"${BACKDROP_ARTWORK}\" does not exist.\n"
                        "Name a picture file (PNG, JPEG, BMP or GIF), or leave the option out "
                        "for the built-in lake.")
elseif(IS_DIRECTORY "${BACKDROP_ARTWORK}")
    message(FATAL_ERROR "BACKDROP_ARTWORK \"${BACKDROP_ARTWORK}\" is a folder, not a picture.")
endif()

# The converter runs on the build machine, so it is built with the host's compiler, not the
# cross compiler, and finds stb among the host's headers.
find_program(BACKDROP_HOST_CXX NAMES g++ c++ DOC "the host's C++ compiler, for convert_artwork")
find_path(BACKDROP_STB_INCLUDE_DIR NAMES stb_image.h stb_image_resize.h
          PATHS /usr/include/stb /usr/local/include/stb NO_CMAKE_FIND_ROOT_PATH
          DOC "folder of stb_image.h and stb_image_resize.h (Debian: libstb-dev)")
if(NOT BACKDROP_HOST_CXX OR NOT BACKDROP_STB_INCLUDE_DIR)
    message(FATAL_ERROR "BACKDROP_ARTWORK needs the host's C++ compiler and the stb headers "
                        "(Debian: g++ and libstb-dev; scripts/setup installs them).")
endif()

set(converter_sources ${backdrop_resources}/convert_artwork.cpp
                      ${backdrop_resources}/dither_332.cpp ${backdrop_resources}/bitmap_file.cpp)
set(converter ${CMAKE_CURRENT_BINARY_DIR}/convert_artwork)
# The scaling works in floating point: no fused multiply-adds, so that hosts that have them
# give the same picture as those that do not.
add_custom_command(OUTPUT ${converter}
    COMMAND ${BACKDROP_HOST_CXX} -std=c++17 -O2 -ffp-contract=off -fno-exceptions -fno-rtti
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror
            -isystem ${BACKDROP_STB_INCLUDE_DIR}
            -o ${converter} ${converter_sources} -lm
    DEPENDS ${converter_sources} ${backdrop_resources}/picture_332.h
    COMMENT "Building the host program convert_artwork"
    VERBATIM)

# The converted picture takes the lake's file name in a folder that the resource compiler
# searches first, so backdrop.rc builds it in unchanged.
set(artwork_folder ${CMAKE_CURRENT_BINARY_DIR}/artwork)
set(BACKDROP_PICTURE ${artwork_folder}/backdrop.bmp)
set_property(TARGET backdrop PROPERTY BACKDROP_PICTURE ${BACKDROP_PICTURE})
add_custom_command(OUTPUT ${BACKDROP_PICTURE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${artwork_folder}
    COMMAND ${converter} "${BACKDROP_ARTWORK}" ${BACKDROP_PICTURE}
    DEPENDS ${converter} "${BACKDROP_ARTWORK}"
    COMMENT "Converting ${BACKDROP_ARTWORK} into backdrop's picture"
    VERBATIM)
# Converted by a target of its own, so that backdrop's own custom command is the signing
# alone (see Signing.cmake); backdrop/CMakeLists.txt compiles the resource script again when
# the picture changes.
add_custom_target(backdrop_artwork DEPENDS ${BACKDROP_PICTURE})
add_dependencies(backdrop backdrop_artwork)
target_include_directories(backdrop BEFORE PRIVATE $<$<COMPILE_LANGUAGE:RC>:${artwork_folder}>)
