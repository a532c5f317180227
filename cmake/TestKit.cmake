# The test kit: cmake --build --preset windows --target testkit writes
# build/isp-tools-VERSION-testkit.zip, to run the tests on a Windows machine:
#   bin\          acctapply.exe and backdrop.exe, the files that the release archive holds
#   tests\        the test programs, their helper programs and fixtures, laid out as in
#                 build/tests/, less those in tests/kit-leaves-out.txt
#   tools\        run-kit.exe, the runner
#   results\      empty: where run-tests.cmd writes unless given another folder
#   run-tests.cmd, README.txt, test-in-sandbox.wsb
# When the build signs, every program in the kit is signed with the same certificate.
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
# When the build signs, the kit's programs are signed as the shipped ones are, with the
# signing's settings as cmake/Signing.cmake writes them.
set(testkit_signing "")
if(signing_kind)
    set(testkit_signing -DSIGN_PROGRAM=${PROJECT_SOURCE_DIR}/cmake/sign-program
        -DOSSLSIGNCODE=${OSSLSIGNCODE} -DSIGNING_SETTINGS=${signing_settings})
endif()
add_custom_target(testkit
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${PROJECT_BINARY_DIR}/testkit
            "-DPROGRAMS=${testkit_programs}" -DTESTS=${PROJECT_BINARY_DIR}/tests
            -DRUNNER=$<TARGET_FILE:run_kit> -DFILES=${testkit_files}
            -DLEFT_OUT=${PROJECT_SOURCE_DIR}/tests/kit-leaves-out.txt
            -DUNSIGNED=${PROJECT_BINARY_DIR}/unsigned/testkit ${testkit_signing}
            -P ${testkit_sources}/make-kit.cmake
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackTestKitConfig.cmake
    COMMENT "Packing the test kit"
    VERBATIM)
if(signing_kind)
    # Its signing needs the secret that the other build steps are kept from.
    set_property(TARGET testkit PROPERTY RULE_LAUNCH_CUSTOM "")
endif()

# The kit holds every program built into build/tests/: it is made after all of them.
function(testkit_after_programs_of directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            add_dependencies(testkit ${target})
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
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL testkit_after_all_programs)
