# The test kit: cmake --build --preset windows --target testkit writes
# build/isp-tools-VERSION-testkit.zip, to run the tests on a Windows machine:
#   bin\          acctapply.exe and backdrop.exe, the files that the release archive holds
#   tests\        the test programs, their helper programs and fixtures, laid out as in
#                 build/tests/, less those in tests/kit-leaves-out.txt
#   tools\        run-kit.exe, the runner
#   results\      empty: where run-tests.cmd writes unless given another folder
#   run-tests.cmd, README.txt, test-in-sandbox.wsb
#   LICENSE       the project's licence (MIT), as in the release
#   bin-SHA256SUMS  the digests of bin\'s programs, as the release lists them, and whether
#                 the release signs them: what the runner checks the programs under test by
#   tests\kit-programs.txt  the test programs that the runner runs
#   THIRD-PARTY-NOTICES.txt  the notices of what the kit's programs link (ThirdPartyNotices.cmake)
#   SHA256SUMS    the SHA-256 of every other file, as `sha256sum -c` reads it
# and, when the kit has a test certificate, isp-tools-VERSION-testkit.zip.p7s beside the
# archive, its detached signature with that certificate.
# bin\ carries the release's programs as they are, with their production signature when the
# build signs. The kit's own programs (tools\, tests\) are signed only with the test
# certificate of TESTKIT_SIGNING_CERTIFICATE (cmake/Signing.cmake), or not at all. Where
# Smart App Control is on (Windows 11), it runs only programs that its cloud service knows or
# that carry a signature under a root it trusts, so it blocks these: the kit is run where it
# is off or in evaluation mode (which blocks nothing), such as a virtual machine.
# Included by the root CMakeLists.txt before the programs: each program of the kit is named
# to it with testkit_add_program(target) where it is added (tests/CMakeLists.txt,
# tests/kit/CMakeLists.txt).
set(testkit_sources ${PROJECT_SOURCE_DIR}/tests/kit)
release_archive_name(RELEASE_ARCHIVE_NAME RELEASE_ARCHIVE_FILE) # Signing.cmake; README.txt names it
set(testkit_files ${PROJECT_BINARY_DIR}/testkit-files)
foreach(name README.txt run-tests.cmd test-in-sandbox.wsb)
    configure_file(${testkit_sources}/${name} ${testkit_files}/${name} @ONLY NEWLINE_STYLE CRLF)
endforeach()
# The project's licence, the same file as in the release.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${testkit_files}/LICENSE COPYONLY)
file(MAKE_DIRECTORY ${testkit_files}/results)
configure_file(${testkit_sources}/CPackTestKitConfig.cmake.in
               ${PROJECT_BINARY_DIR}/CPackTestKitConfig.cmake @ONLY)

shipped_programs(testkit_shipped) # ShippedProgram.cmake
set(testkit_programs "")
foreach(program ${testkit_shipped})
    list(APPEND testkit_programs "$<TARGET_FILE:${program}>")
endforeach()
# The programs' paths, read by make-kit.cmake from this file: a target named in the kit's
# commands would be a dependency of the kit's target, which is built with the secrets.
set(testkit_paths ${PROJECT_BINARY_DIR}/testkit-paths.cmake)
file(GENERATE OUTPUT ${testkit_paths}
     CONTENT "set(PROGRAMS [==[${testkit_programs}]==])\nset(RUNNER [==[$<TARGET_FILE:run_kit>]==])\n")
# What the kit is made of: the shipped programs and the kit's programs (testkit_add_program).
add_custom_target(testkit_inputs)
add_dependencies(testkit_inputs ${testkit_shipped})
signing_fenced(testkit_fenced) # Signing.cmake
set(testkit_build_inputs "")
if(testkit_fenced)
    signing_fenced_build(testkit_build_inputs testkit_inputs)
endif()
set(testkit_stage ${PROJECT_BINARY_DIR}/testkit)
set(testkit_to_sign ${PROJECT_BINARY_DIR}/testkit-programs.txt)
# Each step of the kit runs with no secret in its environment, but for the signing of its own
# programs, which holds the test certificate's secret only.
set(testkit_no_secret ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
    --unset=TESTKIT_SIGNING_PASSWORD)
set(testkit_signing "")
signing_kind(TESTKIT_SIGNING testkit_signing_kind) # Signing.cmake
if(testkit_signing_kind)
    signing_program_options(TESTKIT_SIGNING how)
    set(testkit_signing COMMAND ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
        ${PROJECT_SOURCE_DIR}/cmake/sign-program ${OSSLSIGNCODE} --list ${testkit_to_sign}
        ${testkit_stage} ${PROJECT_BINARY_DIR}/unsigned/testkit
        --password-variable TESTKIT_SIGNING_PASSWORD ${how})
endif()
# The kit archive signed whole with the test certificate, when the kit has one
# (isp-tools-VERSION-testkit.zip.p7s beside it); the signature of an earlier kit goes first.
set(testkit_archive ${PROJECT_BINARY_DIR}/isp-tools-${PROGRAM_VERSION_TEXT}-testkit.zip)
set(testkit_archive_signing "")
if(testkit_signing_kind)
    signing_detached_command(testkit_archive_signing TESTKIT_SIGNING ${testkit_archive}
                             ${testkit_stage}/tools/run-kit.exe) # Signing.cmake
endif()
signing_kind(SIGNING testkit_release_signing_kind) # bin\'s programs signed or not
third_party_notices_tools(testkit_notices_writer testkit_notices_table) # ThirdPartyNotices.cmake
link_map_folder(testkit_maps) # ShippedProgram.cmake
add_custom_target(testkit
    ${testkit_build_inputs}
    COMMAND ${testkit_no_secret} ${CMAKE_COMMAND} -DPATHS=${testkit_paths}
            -DMAKE_KIT=${testkit_sources}/make-kit.cmake -DSTAGE=${testkit_stage}
            -DTESTS=${PROJECT_BINARY_DIR}/tests -DFILES=${testkit_files}
            -DLEFT_OUT=${PROJECT_SOURCE_DIR}/tests/kit-leaves-out.txt
            -DBUILT=${PROJECT_BINARY_DIR}/testkit-built-programs.txt -DTO_SIGN=${testkit_to_sign}
            -DMAPS=${testkit_maps} -DPYTHON=${THIRD_PARTY_PYTHON}
            -DNOTICES_WRITER=${testkit_notices_writer} -DNOTICES_TABLE=${testkit_notices_table}
            -DBUILD_DIR=${PROJECT_BINARY_DIR} -DVERSION_TEXT=${PROGRAM_VERSION_TEXT}
            -DRELEASE_SIGNED=${testkit_release_signing_kind}
            -P ${PROJECT_SOURCE_DIR}/cmake/testkit-make.cmake
    ${testkit_signing}
    # SHA256SUMS at the kit's top, of every file in it as it is packed: inside the kit, so
    # that an unpacked copy (a virtual machine's, the Sandbox's read-only view) can be checked
    # where the archive is not.
    COMMAND ${testkit_no_secret} ${CMAKE_COMMAND} -DFOLDER=${testkit_stage}
            -P ${PROJECT_SOURCE_DIR}/cmake/write-sha256sums.cmake
    COMMAND ${testkit_no_secret} ${CMAKE_COMMAND} -E rm -f ${testkit_archive}.p7s
    COMMAND ${testkit_no_secret} ${CMAKE_CPACK_COMMAND}
            --config ${PROJECT_BINARY_DIR}/CPackTestKitConfig.cmake
    ${testkit_archive_signing}
    COMMENT "Packing the test kit"
    VERBATIM)
# Without a secret, the kit depends on what it is made of; with one, on the signing alone.
if(NOT testkit_fenced)
    add_dependencies(testkit testkit_inputs)
endif()
if(testkit_release_signing_kind)
    add_dependencies(testkit sign) # bin\ holds the signed programs (signing_add_release_step)
endif()

# Names a program of build/tests/ (or the runner) to the kit, which is made after it and
# holds it, with its link map for the kit's notices. Only the programs so named go into the
# kit: not one that an earlier build left in build/tests/ under a name no target has any more.
function(testkit_add_program target)
    add_dependencies(testkit_inputs ${target})
    link_map_of(${target}) # ShippedProgram.cmake
    set_property(TARGET testkit APPEND PROPERTY TESTKIT_BUILT_PROGRAMS "$<TARGET_FILE:${target}>")
endfunction()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/testkit-built-programs.txt
     CONTENT "$<JOIN:$<GENEX_EVAL:$<TARGET_PROPERTY:testkit,TESTKIT_BUILT_PROGRAMS>>,\n>\n")
