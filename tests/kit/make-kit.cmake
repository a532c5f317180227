# Lays out the test kit in STAGE (cmake -P, from the testkit target of cmake/TestKit.cmake):
# PROGRAMS into bin/, every program of BUILT and every fixture below TESTS into tests/ less
# the programs that LEFT_OUT names, RUNNER into tools/, the files of FILES at the top, an
# empty results/; the kit's lists for its runner: tests/kit-programs.txt, the test programs
# it runs, and bin-SHA256SUMS, the digests of bin/'s programs with RELEASE_SIGNED (the
# release's signing kind, empty when unsigned); into TO_SIGN the kit's own programs, those
# outside bin/; and THIRD-PARTY-NOTICES.txt from the link maps of its programs (MAPS,
# through PYTHON, NOTICES_WRITER and NOTICES_TABLE; BUILD_DIR holds the build's own files,
# VERSION_TEXT).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/bin ${STAGE}/tests ${STAGE}/tools ${STAGE}/results)
file(COPY ${PROGRAMS} DESTINATION ${STAGE}/bin)
# bin/'s programs as the release lists them (its SHA256SUMS, in the form that `sha256sum -c`
# reads from the kit's folder), and whether the release signs them: the runner tests these
# files, or says plainly which others it was asked to test.
set(release_sums "")
foreach(program ${PROGRAMS})
    get_filename_component(name ${program} NAME)
    file(SHA256 ${STAGE}/bin/${name} digest)
    string(APPEND release_sums "${digest}  bin/${name}\n")
endforeach()
if(RELEASE_SIGNED)
    string(APPEND release_sums "# signed\n")
endif()
file(WRITE ${STAGE}/bin-SHA256SUMS "${release_sums}")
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
set(kit_test_programs "")
foreach(program ${test_programs})
    get_filename_component(name ${program} NAME)
    if(program MATCHES "(^|/)CMakeFiles/" OR name IN_LIST left_out
       OR NOT "${TESTS}/${program}" IN_LIST built)
        continue()
    endif()
    get_filename_component(folder ${program} DIRECTORY)
    file(COPY ${TESTS}/${program} DESTINATION ${STAGE}/tests/${folder})
    if(name MATCHES "_tests\\.exe$")
        string(REPLACE "/" "\\" listed "${program}")
        list(APPEND kit_test_programs "${listed}")
    endif()
endforeach()
# The test programs of this kit, one path below tests/ a line: the runner runs these, fails
# for one that is missing and runs no other (a program of an older kit unzipped over it).
list(SORT kit_test_programs)
list(JOIN kit_test_programs "\n" kit_test_list)
file(WRITE ${STAGE}/tests/kit-programs.txt
     "# The test programs of this kit, below tests\\; run-tests.cmd runs these.\n${kit_test_list}\n")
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

# THIRD-PARTY-NOTICES.txt: the parts of other projects that the kit's programs link, from the
# linker's map of every program in the kit (MAPS/NAME.exe.map), written by NOTICES_WRITER.
set(maps "")
foreach(program ${kit_programs})
    get_filename_component(name ${program} NAME)
    if(NOT EXISTS ${MAPS}/${name}.map)
        message(FATAL_ERROR "${program} of the kit has no link map ${MAPS}/${name}.map, so its "
                            "third-party notices cannot be written")
    endif()
    list(APPEND maps ${MAPS}/${name}.map)
endforeach()
list(REMOVE_DUPLICATES maps)
execute_process(COMMAND ${PYTHON} ${NOTICES_WRITER} --table ${NOTICES_TABLE} --build-dir ${BUILD_DIR}
                        --title "Third-party notices of the isp-tools ${VERSION_TEXT} test kit"
                        --notices ${STAGE}/THIRD-PARTY-NOTICES.txt ${maps}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "The test kit's third-party notices could not be written (see above)")
endif()
