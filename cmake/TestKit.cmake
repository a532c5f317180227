# The test kit: cmake --build --preset windows --target testkit writes
# build/isp-tools-VERSION-testkit.zip, to run the tests on a Windows machine:
#   bin\          acctapply.exe and backdrop.exe, the files that the release archive holds
#   tests\        the test programs, their helper programs and fixtures, laid out as in
#                 build/tests/, less those in tests/kit-leaves-out.txt
#   tools\        run-kit.exe, the runner
#   results\      empty: where run-tests.cmd writes unless given another folder
#   run-tests.cmd, README.txt, test-in-sandbox.wsb
#   THIRD-PARTY-NOTICES.txt  the notices of what the kit's programs link (ThirdPartyNotices.cmake)
# bin\ carries the release's programs as they are, with their production signature when the
# build signs. The kit's own programs (tools\, tests\) are signed only with the test
# certificate of TESTKIT_SIGNING_CERTIFICATE (cmake/Signing.cmake), or not at all.
set(testkit_sources ${PROJECT_SOURCE_DIR}/tests/kit)
set(testkit_files ${PROJECT_BINARY_DIR}/testkit-files)
foreach(name README.txt run-tests.cmd test-in-sandbox.wsb)
    configure_file(${testkit_sources}/${name} ${testkit_files}/${name} @ONLY NEWLINE_STYLE CRLF)
endforeach()
file(MAKE_DIRECTORY ${testkit_files}/results)
configure_file(${testkit_sources}/CPackTestKitConfig.cmake.in
               ${PROJECT_BINARY_DIR}/CPackTestKitConfig.cmake @ONLY)

set(testkit_programs "")
foreach(program ${SHIPPED_PROGRAMS})
    list(APPEND testkit_programs "$<TARGET_FILE:${program}>")
endforeach()
set(testkit_stage ${PROJECT_BINARY_DIR}/testkit)
set(testkit_to_sign ${PROJECT_BINARY_DIR}/testkit-programs.txt)
# Each step of the kit runs with no secret in its environment, but for the signing of its own
# programs, which holds the test certificate's secret only.
set(testkit_no_secret ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
    --unset=TESTKIT_SIGNING_PASSWORD)
set(testkit_signing "")
if(testkit_signing_kind)
    signing_program_options(TESTKIT_SIGNING how)
    set(testkit_signing COMMAND ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
        ${PROJECT_SOURCE_DIR}/cmake/sign-program ${OSSLSIGNCODE} --list ${testkit_to_sign}
        ${testkit_stage} ${PROJECT_BINARY_DIR}/unsigned/testkit
        --password-variable TESTKIT_SIGNING_PASSWORD ${how})
endif()
add_custom_target(testkit
    COMMAND ${testkit_no_secret} ${CMAKE_COMMAND} -DSTAGE=${testkit_stage}
            "-DPROGRAMS=${testkit_programs}" -DTESTS=${PROJECT_BINARY_DIR}/tests
            -DRUNNER=$<TARGET_FILE:run_kit> -DFILES=${testkit_files}
            -DLEFT_OUT=${PROJECT_SOURCE_DIR}/tests/kit-leaves-out.txt
            -DBUILT=${PROJECT_BINARY_DIR}/testkit-built-programs.txt -DTO_SIGN=${testkit_to_sign}
            -DMAPS=${LINK_MAP_DIR} -DPYTHON=${THIRD_PARTY_PYTHON}
            -DNOTICES_WRITER=${third_party_writer} -DNOTICES_TABLE=${THIRD_PARTY_TABLE}
            -DBUILD_DIR=${PROJECT_BINARY_DIR} -DVERSION_TEXT=${PROGRAM_VERSION_TEXT}
            -P ${testkit_sources}/make-kit.cmake
    ${testkit_signing}
    COMMAND ${testkit_no_secret} ${CMAKE_CPACK_COMMAND}
            --config ${PROJECT_BINARY_DIR}/CPackTestKitConfig.cmake
    COMMENT "Packing the test kit"
    VERBATIM)
# The launcher would take the secret from the signing step too: each step says its own.
set_property(TARGET testkit PROPERTY RULE_LAUNCH_CUSTOM "")

# The kit holds every program built into build/tests/: it is made after all of them.
function(testkit_after_programs_of directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            add_dependencies(testkit ${target})
            link_map_of(${target}) # the kit's notices come from its programs' maps
            set_property(GLOBAL APPEND PROPERTY TESTKIT_BUILT_PROGRAMS "$<TARGET_FILE:${target}>")
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        testkit_after_programs_of(${subdirectory})
    endforeach()
endfunction()
function(testkit_after_all_programs)
    testkit_after_programs_of(${PROJECT_SOURCE_DIR}/tests)
    add_dependencies(testkit ${SHIPPED_PROGRAMS})
    if(TARGET sign)
        add_dependencies(testkit sign) # bin\ holds the signed programs
    endif()
    # Only these go into the kit: not a program that an earlier build left in build/tests/
    # under a name no target has any more.
    get_property(built GLOBAL PROPERTY TESTKIT_BUILT_PROGRAMS)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/testkit-built-programs.txt
         CONTENT "$<JOIN:${built},\n>\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL testkit_after_all_programs)
