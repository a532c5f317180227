# BUILDINFO.txt in the release: what a customer needs to build the same programs again, as
# Debian's .buildinfo does for a package. The repository and commit, the release's version,
# SOURCE_DATE_EPOCH, the build's architecture, distribution and locale, every provider option
# as given (the artwork and the bitmap by their SHA-256, never their paths), the SHA-256 of
# each program unsigned and as shipped, and the Debian packages, with their exact versions
# and where they came from, of every tool and library that made the bytes (and the
# libraries those tools load). Written when the release folder is filled
# (cmake/write-build-record.cmake, run by an install rule), from nothing that depends on the
# build's folder or time, so that the same commit and options give the same file.
# Packaging.cmake calls build_record_install_rules() before its SHA256SUMS step.

set(RELEASE_REPOSITORY "" CACHE STRING
    "the repository that BUILDINFO.txt names for a rebuild to clone (empty: git's origin)")
if(RELEASE_REPOSITORY MATCHES "[\n\r]")
    message(FATAL_ERROR "RELEASE_REPOSITORY: a line break is no part of a repository's address")
endif()

# Writes the configure step's values that the record takes into build_record_dir, in a
# function, so that none of its variables reaches the scope that includes this module.
function(build_record_values build_record_dir)
    release_python(RELEASE_PYTHON) # Packaging.cmake
    # The provider's options, one "NAME=value" line each, as given to the configure step; the
    # pictures' paths are replaced by the files' digests when the record is written.
    set(options "")
    foreach(option PROVIDER_MAIL_DOMAIN PROVIDER_START_PAGE PROVIDER_COMPANY_NAME
                   PROVIDER_COPYRIGHT PROVIDER_PRODUCT_NAME)
        string(APPEND options "${option}=${${option}}\n")
    endforeach()

    # The files of the tools and libraries that the bytes come from, one path a line; the record
    # names the packages that own them. The cross compilers with their compilers proper, the
    # assembler, the linker and windres; libgcc and mingw-w64's start-up objects, libraries and
    # headers; CMake and CPack, which lay out the archive; the Python and zlib that write it.
    find_program(BUILD_RECORD_WINDRES NAMES ${CMAKE_RC_COMPILER} REQUIRED
                 DOC "the resource compiler, by its full path for the build record")
    set(tools ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${BUILD_RECORD_WINDRES} ${CMAKE_LINKER}
              ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${RELEASE_PYTHON}
              ${CMAKE_FIND_ROOT_PATH}/include/windows.h)
    foreach(query -print-prog-name=cc1 -print-prog-name=cc1plus -print-prog-name=as
                  -print-prog-name=collect2 -print-prog-name=ld
                  -print-libgcc-file-name -print-file-name=crt2.o -print-file-name=libmingw32.a
                  -print-file-name=libmingwex.a -print-file-name=libmsvcrt.a
                  -print-file-name=libstdc++.a -print-file-name=libwinpthread.a)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${query} OUTPUT_VARIABLE file
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND tools "${file}")
    endforeach()
    # The deflate library behind Python's zipfile: the zlib that the interpreter has loaded.
    execute_process(COMMAND ${RELEASE_PYTHON} -c [[
import zipfile, zlib
print(zipfile.__file__)
for line in open("/proc/self/maps"):
    if "/libz.so" in line:
        print(line.split()[-1])
        break
]] OUTPUT_VARIABLE python_files OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" python_files "${python_files}")
    list(APPEND tools ${python_files})
    if(SIGNING_CERTIFICATE)
        list(APPEND tools ${OSSLSIGNCODE})
    endif()
    # The artwork converter: the host's compiler and C++ and C libraries, libpng, libjpeg-turbo
    # and stb, with their headers.
    if(NOT BACKDROP_ARTWORK STREQUAL "")
        list(APPEND tools ${BACKDROP_HOST_CXX} ${BACKDROP_STB_INCLUDE_DIR}/stb_image_resize.h
             ${BACKDROP_PNG_INCLUDE_DIR}/png.h ${BACKDROP_JPEG_INCLUDE_DIR}/jpeglib.h)
        foreach(query -print-prog-name=cc1plus -print-prog-name=as -print-prog-name=ld
                      -print-file-name=libstdc++.so -print-file-name=libm.so.6
                      -print-file-name=libc.so.6 -print-file-name=libpng.so
                      -print-file-name=libjpeg.so)
            execute_process(COMMAND ${BACKDROP_HOST_CXX} ${query} OUTPUT_VARIABLE file
                            OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${file}") # a program that the driver finds on PATH
                unset(found)
                find_program(found NAMES "${file}" NO_CACHE REQUIRED)
                set(file "${found}")
            endif()
            list(APPEND tools "${file}")
        endforeach()
    endif()
    # make, which runs the build, and the shell that runs its commands; the GPL-3 text that
    # the notices carry.
    list(APPEND tools ${CMAKE_MAKE_PROGRAM} /bin/sh /usr/share/common-licenses/GPL-3)
    # The shared libraries that each of these programs loads (the compilers proper load GMP,
    # MPFR, MPC and ISL, which take part in what they compute), as ldd names them.
    set(loaded "")
    foreach(tool IN LISTS tools)
        execute_process(COMMAND ldd "${tool}" OUTPUT_VARIABLE libraries RESULT_VARIABLE not_elf
                        ERROR_QUIET)
        if(not_elf) # a script or a header: it loads nothing itself
            continue()
        endif()
        string(REGEX MATCHALL "(=> )?/[^ \n\t]+ [(]0x" found "${libraries}")
        foreach(entry IN LISTS found)
            string(REGEX REPLACE "^(=> )?(/[^ ]+) [(]0x$" "\\2" library "${entry}")
            list(APPEND loaded "${library}")
        endforeach()
    endforeach()
    list(APPEND tools ${loaded})
    list(REMOVE_DUPLICATES tools)
    list(JOIN tools "\n" tools)

    # The unsigned programs: those that the signing keeps, or the shipped ones when unsigned.
    set(unsigned "")
    if(SIGNING_CERTIFICATE)
        set(unsigned ${PROJECT_BINARY_DIR}/unsigned)
    endif()
    get_property(picture TARGET backdrop PROPERTY BACKDROP_PICTURE)
    set(source ${PROJECT_SOURCE_DIR})
    set(version ${PROGRAM_VERSION_TEXT})
    set(artwork "${BACKDROP_ARTWORK}")
    set(bitmap "${BACKDROP_BITMAP}")
    # The repository that a rebuild clones: RELEASE_REPOSITORY, or else git's origin when the
    # record is written.
    # A user name and password in its address are left out (write-build-record.cmake says why).
    string(REGEX REPLACE "^([A-Za-z][A-Za-z0-9+.-]*://)[^/@]*@" "\\1" repository
           "${RELEASE_REPOSITORY}")

    # Each value in a file of its own, read as it stands by the script, rewritten only when it
    # changes.
    foreach(part options tools unsigned picture source version artwork bitmap repository)
        set(file ${build_record_dir}/${part}.txt)
        set(written "")
        if(EXISTS ${file})
            file(READ ${file} written)
        endif()
        if(NOT written STREQUAL "${${part}}" OR NOT EXISTS ${file})
            file(WRITE ${file} "${${part}}")
        endif()
    endforeach()
endfunction()

# The record's values, and its install rules, which write BUILDINFO.txt into the release folder.
function(build_record_install_rules)
    set(build_record_dir ${PROJECT_BINARY_DIR}/build-record)
    build_record_values(${build_record_dir})

    # The signing step lays out the release again when a recorded value or the writer changes.
    foreach(part options tools unsigned picture source version artwork bitmap repository)
        set_property(GLOBAL APPEND PROPERTY RELEASE_FILE_DEPENDS ${build_record_dir}/${part}.txt)
    endforeach()
    set(writer ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write-build-record.cmake)
    set_property(GLOBAL APPEND PROPERTY RELEASE_FILE_DEPENDS ${writer})
    install(CODE "set(build_record_dir [==[${build_record_dir}]==])" COMPONENT shipped)
    install(SCRIPT ${writer} COMPONENT shipped)
endfunction()
