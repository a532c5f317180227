# backdrop's picture: the built-in lake (resources/backdrop.bmp, from make_picture.cpp), or a
# provider's artwork converted at build time:
#   cmake --preset windows -DBACKDROP_ARTWORK=picture.png
# The picture (PNG or JPEG, at most 250 million pixels, 40 million for a progressive JPEG; see
# backdrop/resources/artwork_read.h) is scaled to 1024 x 768 and dithered
# into the fixed 3-3-2 colours by convert_artwork, a host program built here with the host's
# C++ compiler, libpng, libjpeg-turbo and Debian's stb headers (libstb-dev) for the scaling.
# A picture that cannot be read whole stops the build with a message naming it. Included by
# the root CMakeLists.txt; backdrop/CMakeLists.txt calls backdrop_artwork() once the target
# exists, which sets BACKDROP_PICTURE there to the picture file that backdrop.rc builds in.

# Builds picture, which a custom command of the caller writes into folder, into backdrop in
# place of the lake: a target of its own makes it before backdrop, and the resource compiler
# searches folder before resources/, so backdrop.rc builds it in unchanged under the lake's
# name (backdrop/CMakeLists.txt compiles the script again when the picture changes).
function(backdrop_builds_in folder picture)
    set_property(TARGET backdrop PROPERTY BACKDROP_PICTURE ${picture})
    add_custom_target(backdrop_artwork DEPENDS ${picture})
    add_dependencies(backdrop backdrop_artwork)
    target_include_directories(backdrop BEFORE PRIVATE $<$<COMPILE_LANGUAGE:RC>:${folder}>)
endfunction()

# Sets the target property BACKDROP_PICTURE of backdrop, and adds the steps that make it.
function(backdrop_artwork_steps)
    # The path as given, before the cache entry below takes it for a file path: CMake would split
    # it into several names at a ";" and turn each "\" into a "/", and so look for another file.
    if(DEFINED CACHE{BACKDROP_ARTWORK})
        string(REGEX MATCH "[;\\\\]" artwork_bad_character "$CACHE{BACKDROP_ARTWORK}")
        if(artwork_bad_character)
            message(FATAL_ERROR "BACKDROP_ARTWORK \"$CACHE{BACKDROP_ARTWORK}\" holds "
                                "\"${artwork_bad_character}\", which the build cannot take as part of "
                                "a file name. Rename the picture or its folder, or move the picture "
                                "to a folder whose path has no \";\" and no \"\\\" (write folders "
                                "with \"/\").")
        endif()
    endif()
    set(BACKDROP_ARTWORK "" CACHE FILEPATH
        "Picture to build into backdrop.exe as bitmap 101 in place of the lake (PNG or JPEG)")
    # Or a picture already converted, such as the one taken out of a released backdrop.exe
    # (scripts/backdrop-picture), built in as it is once cmake/backdrop-bitmap.cmake finds it in
    # the lake's format: how a release with artwork is rebuilt from its own files.
    set(BACKDROP_BITMAP "" CACHE FILEPATH
        "Bitmap in backdrop's 3-3-2 format to build in as it is, in place of BACKDROP_ARTWORK")

    set(backdrop_resources ${CMAKE_CURRENT_SOURCE_DIR}/resources)
    # The picture file that backdrop.rc builds in, also for the tests that compare it.
    set(BACKDROP_PICTURE ${backdrop_resources}/backdrop.bmp)
    set_property(TARGET backdrop PROPERTY BACKDROP_PICTURE ${BACKDROP_PICTURE})
    set(artwork_folder ${CMAKE_CURRENT_BINARY_DIR}/artwork)
    if(NOT BACKDROP_BITMAP STREQUAL "")
        get_filename_component(bitmap "${BACKDROP_BITMAP}" ABSOLUTE)
        if(NOT BACKDROP_ARTWORK STREQUAL "")
            message(FATAL_ERROR "BACKDROP_BITMAP and BACKDROP_ARTWORK are both set: give one picture.")
        elseif(bitmap MATCHES "[$;]")
            message(FATAL_ERROR "BACKDROP_BITMAP \"${bitmap}\" holds \"$\" or \";\", which the build "
                                "would not read as part of a name. Rename the file or its folder.")
        endif()
        set(check ${PROJECT_SOURCE_DIR}/cmake/backdrop-bitmap.cmake)
        execute_process(COMMAND ${CMAKE_COMMAND} -DBITMAP=${bitmap} -DLAKE=${BACKDROP_PICTURE}
                                -P ${check} RESULT_VARIABLE refused ERROR_VARIABLE reason)
        if(refused)
            message(FATAL_ERROR "${reason}")
        endif()
        # Checked again when it is taken, into the folder that the resource compiler searches
        # first (as the converted artwork below).
        set(BACKDROP_PICTURE ${artwork_folder}/backdrop.bmp)
        add_custom_command(OUTPUT ${BACKDROP_PICTURE}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${artwork_folder}
            COMMAND ${CMAKE_COMMAND} -DBITMAP=${bitmap} -DLAKE=${backdrop_resources}/backdrop.bmp
                    -DOUTPUT=${BACKDROP_PICTURE} -P ${check}
            DEPENDS ${bitmap} ${check}
            COMMENT "Taking ${bitmap} as backdrop's picture"
            VERBATIM)
        backdrop_builds_in(${artwork_folder} ${BACKDROP_PICTURE})
        return()
    elseif(BACKDROP_ARTWORK STREQUAL "")
        return()
    endif()

    # In a custom command, "$<" starts a generator expression and "$(" a make variable: either
    # would make the build read another file than the one named.
    if(BACKDROP_ARTWORK MATCHES "[$]")
        message(FATAL_ERROR "BACKDROP_ARTWORK \"${BACKDROP_ARTWORK}\" holds \"$\", which the build "
                            "would read as an expression rather than a name. Rename the picture or "
                            "its folder.")
    endif()
    if(NOT EXISTS "${BACKDROP_ARTWORK}")
        message(FATAL_ERROR "BACKDROP_ARTWORK \"${BACKDROP_ARTWORK}\" does not exist.\n"
                            "Name a picture file (PNG or JPEG), or leave the option out "
                            "for the built-in lake.")
    elseif(IS_DIRECTORY "${BACKDROP_ARTWORK}")
        message(FATAL_ERROR "BACKDROP_ARTWORK \"${BACKDROP_ARTWORK}\" is a folder, not a picture.")
    endif()

    # The converter runs on the build machine, so it is built with the host's compiler, not the
    # cross compiler, and finds stb, libpng and libjpeg among the host's headers.
    find_program(BACKDROP_HOST_CXX NAMES g++ c++ DOC "the host's C++ compiler, for convert_artwork")
    find_path(BACKDROP_STB_INCLUDE_DIR NAMES stb_image_resize.h
              PATHS /usr/include/stb /usr/local/include/stb NO_CMAKE_FIND_ROOT_PATH
              DOC "folder of stb_image_resize.h (Debian: libstb-dev)")
    find_path(BACKDROP_PNG_INCLUDE_DIR NAMES png.h PATHS /usr/include /usr/local/include
              NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH DOC "folder of the host's png.h (libpng-dev)")
    find_path(BACKDROP_JPEG_INCLUDE_DIR NAMES jpeglib.h PATHS /usr/include /usr/local/include
              NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
              DOC "folder of the host's jpeglib.h (libjpeg62-turbo-dev)")
    if(NOT BACKDROP_HOST_CXX OR NOT BACKDROP_STB_INCLUDE_DIR OR NOT BACKDROP_PNG_INCLUDE_DIR
       OR NOT BACKDROP_JPEG_INCLUDE_DIR)
        message(FATAL_ERROR "BACKDROP_ARTWORK needs the host's C++ compiler, the stb headers, "
                            "libpng and libjpeg-turbo (Debian: g++, libstb-dev, libpng-dev and "
                            "libjpeg62-turbo-dev; scripts/setup installs them).")
    endif()

    set(converter_sources ${backdrop_resources}/convert_artwork.cpp
                          ${backdrop_resources}/artwork_read.cpp
                          ${backdrop_resources}/dither_332.cpp ${backdrop_resources}/bitmap_file.cpp)
    set(converter ${CMAKE_CURRENT_BINARY_DIR}/convert_artwork)
    project_warning_flags(warnings)
    # The scaling works in floating point: no fused multiply-adds, so that hosts that have them
    # give the same picture as those that do not.
    add_custom_command(OUTPUT ${converter}
        COMMAND ${BACKDROP_HOST_CXX} -std=c++17 -O2 -ffp-contract=off -fno-exceptions -fno-rtti
                ${warnings}
                -isystem ${BACKDROP_STB_INCLUDE_DIR} -isystem ${BACKDROP_PNG_INCLUDE_DIR}
                -isystem ${BACKDROP_JPEG_INCLUDE_DIR}
                -o ${converter} ${converter_sources} -lpng -ljpeg -lm
        DEPENDS ${converter_sources} ${backdrop_resources}/picture_332.h
                ${backdrop_resources}/artwork_read.h
        COMMENT "Building the host program convert_artwork"
        VERBATIM)

    # The converted picture takes the lake's file name in a folder that the resource compiler
    # searches first, so backdrop.rc builds it in unchanged.
    set(BACKDROP_PICTURE ${artwork_folder}/backdrop.bmp)
    add_custom_command(OUTPUT ${BACKDROP_PICTURE}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${artwork_folder}
        COMMAND ${converter} "${BACKDROP_ARTWORK}" ${BACKDROP_PICTURE}
        DEPENDS ${converter} "${BACKDROP_ARTWORK}"
        COMMENT "Converting ${BACKDROP_ARTWORK} into backdrop's picture"
        VERBATIM)
    backdrop_builds_in(${artwork_folder} ${BACKDROP_PICTURE})
endfunction()

function(backdrop_artwork)
    backdrop_artwork_steps()
    get_property(picture TARGET backdrop PROPERTY BACKDROP_PICTURE)
    set(BACKDROP_PICTURE ${picture} PARENT_SCOPE)
endfunction()
