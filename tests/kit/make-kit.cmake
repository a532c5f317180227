# Lays out the test kit in STAGE (cmake -P, from the testkit target of cmake/TestKit.cmake):
# PROGRAMS into bin/, every program of BUILT and every fixture below TESTS into tests/ less
# the programs that LEFT_OUT names, RUNNER into tools/, the files of FILES at the top, an
# empty results/; and into TO_SIGN the kit's own programs, those outside bin/.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/bin ${STAGE}/tests ${STAGE}/tools ${STAGE}/results)
file(COPY ${PROGRAMS} DESTINATION ${STAGE}/bin)
file(COPY ${RUNNER} DESTINATION ${STAGE}/tools)
file(GLOB top_files ${FILES}/*)
file(COPY ${top_files} DESTINATION ${STAGE})
file(COPY ${LEFT_OUT} DESTINATION ${STAGE}/tests)

file(STRINGS ${LEFT_OUT} left_out_lines REGEX "^[^# \t]")
set(left_out "")
foreach(line ${left_out_lines})
    string(REGEX REPLACE "[ \t].*" "" name "${line}")
    list(APPEND left_out ${name})
endforeach()
# The build's own files (CMakeFiles, Makefiles, CTest's lists) stay out, and so does a
# program that no target of this build makes (BUILT lists their files).
file(STRINGS ${BUILT} built)
file(GLOB_RECURSE test_programs RELATIVE ${TESTS} ${TESTS}/*.exe)
foreach(program ${test_programs})
    get_filename_component(name ${program} NAME)
    if(program MATCHES "(^|/)CMakeFiles/" OR name IN_LIST left_out
       OR NOT "${TESTS}/${program}" IN_LIST built)
        continue()
    endif()
    get_filename_component(folder ${program} DIRECTORY)
    file(COPY ${TESTS}/${program} DESTINATION ${STAGE}/tests/${folder})
endforeach()
if(EXISTS ${TESTS}/fixtures)
    file(COPY ${TESTS}/fixtures DESTINATION ${STAGE}/tests)
endif()

# The kit's own programs, which cmake/sign-program signs when the kit has a test certificate:
# every program outside bin/, one path relative to STAGE a line.
file(GLOB_RECURSE kit_programs RELATIVE ${STAGE} ${STAGE}/*.exe)
list(SORT kit_programs)
set(to_sign "")
foreach(program ${kit_programs})
    if(NOT program MATCHES "^bin/")
        string(APPEND to_sign "${program}\n")
    endif()
endforeach()
file(WRITE ${TO_SIGN} "${to_sign}")
