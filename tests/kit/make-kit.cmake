# Lays out the test kit in STAGE (cmake -P, from the testkit target of cmake/TestKit.cmake):
# PROGRAMS into bin/, every program and fixture below TESTS into tests/ less the programs that
# LEFT_OUT names, RUNNER into tools/, the files of FILES at the top, an empty results/. With
# SIGN_PROGRAM set, each program there is signed as the shipped programs are.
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
# The build's own files (CMakeFiles, Makefiles, CTest's lists) stay out.
file(GLOB_RECURSE test_programs RELATIVE ${TESTS} ${TESTS}/*.exe)
foreach(program ${test_programs})
    get_filename_component(name ${program} NAME)
    if(program MATCHES "(^|/)CMakeFiles/" OR name IN_LIST left_out)
        continue()
    endif()
    get_filename_component(folder ${program} DIRECTORY)
    file(COPY ${TESTS}/${program} DESTINATION ${STAGE}/tests/${folder})
endforeach()
if(EXISTS ${TESTS}/fixtures)
    file(COPY ${TESTS}/fixtures DESTINATION ${STAGE}/tests)
endif()

if(SIGN_PROGRAM)
    include(${SIGNING_SETTINGS}) # SIGN_CERTIFICATE, SIGN_MODULE, SIGN_KEY, SIGN_TIMESTAMP
    file(GLOB_RECURSE kit_programs ${STAGE}/*.exe)
    foreach(program ${kit_programs})
        # The shipped programs come signed from their build.
        if(program MATCHES "^${STAGE}/bin/")
            continue()
        endif()
        file(RELATIVE_PATH relative ${STAGE} ${program})
        get_filename_component(folder ${UNSIGNED}/${relative} DIRECTORY)
        execute_process(COMMAND ${SIGN_PROGRAM} ${OSSLSIGNCODE} ${program} ${folder}
                                --certificate "${SIGN_CERTIFICATE}" --module "${SIGN_MODULE}"
                                --key "${SIGN_KEY}" --timestamp "${SIGN_TIMESTAMP}"
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "signing ${relative} for the test kit failed")
        endif()
    endforeach()
endif()
