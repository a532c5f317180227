# Takes a picture already in backdrop's format, such as the one taken out of a released
# backdrop.exe (scripts/backdrop-picture), in place of the converter's:
#   cmake -DBITMAP=FILE -DLAKE=backdrop/resources/backdrop.bmp [-DOUTPUT=FILE] \
#         -P backdrop-bitmap.cmake
# FILE must be a bitmap file of the lake's kind, byte for byte the lake's up to its pixels:
# its file header, its 1024 x 768 x 8-bit header and its 3-3-2 colour table, then its
# 786,432 indexes. Stops with the reason otherwise; copies it to OUTPUT when it passes.
file(SIZE "${LAKE}" lake_size)
if(NOT EXISTS "${BITMAP}" OR IS_DIRECTORY "${BITMAP}")
    message(FATAL_ERROR "BACKDROP_BITMAP \"${BITMAP}\" is no file.")
endif()
file(SIZE "${BITMAP}" size)
# The file header (14 bytes), the bitmap's header (40) and the colour table (1024).
set(before_pixels 1078)
file(READ "${LAKE}" lake_head LIMIT ${before_pixels} HEX)
file(READ "${BITMAP}" head LIMIT ${before_pixels} HEX)
if(NOT size EQUAL lake_size OR NOT head STREQUAL lake_head)
    message(FATAL_ERROR
        "BACKDROP_BITMAP \"${BITMAP}\" is not a picture in backdrop's format: a bitmap file of "
        "${lake_size} bytes whose headers and 3-3-2 colour table are those of the built-in "
        "picture (it is ${size} bytes long). Take it out of a backdrop.exe with "
        "scripts/backdrop-picture, or give a PNG or JPEG as BACKDROP_ARTWORK.")
endif()
if(DEFINED OUTPUT)
    file(COPY_FILE "${BITMAP}" "${OUTPUT}" ONLY_IF_DIFFERENT)
endif()
