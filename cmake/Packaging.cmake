# The release archive: cmake --build --preset windows --target release writes
# build/isp-tools-VERSION-win32.zip with the two programs, signed, every other file that the
# install rules below put in the release folder, SHA256SUMS, their digests in the form that
# `sha256sum -c` reads, and SHA256SUMS.p7s, its detached signature (cmake/Signing.cmake); and
# beside it build/isp-tools-VERSION-win32.zip.p7s, the archive's own detached signature.
# Without a certificate it is build/isp-tools-VERSION-win32-unsigned.zip, without the
# signatures. Included by the root CMakeLists.txt once the shipped programs' targets exist.

# Sets out_var to the Python that rewrites the archive: Debian's own, whose zipfile and zlib
# make its bytes and BUILDINFO.txt names, never another python3 that comes first on PATH.
function(release_python out_var)
    set(python /usr/bin/python3)
    if(NOT EXISTS ${python})
        message(FATAL_ERROR "${python} is missing: the release archive is rewritten by "
                            "Debian's Python 3 (python3; scripts/setup installs it)")
    endif()
    set(${out_var} ${python} PARENT_SCOPE)
endfunction()
release_python(release_python_checked) # stops the configure step at once when it is missing
shipped_programs(shipped_programs) # ShippedProgram.cmake
install(TARGETS ${shipped_programs} RUNTIME DESTINATION . COMPONENT shipped)
set(program_files "")
foreach(program ${shipped_programs})
    list(APPEND program_files "$<TARGET_FILE_NAME:${program}>")
endforeach()
install(CODE "set(shipped_files \"${program_files}\")" COMPONENT shipped)
# The project's own papers: LICENSE as it stands, CHANGES.txt (the section of CHANGES.md for
# the source's version) and README.txt (release/README.txt.in with the release's version and
# the provider's start page and mail domain), both with Windows line ends.
function(release_papers out_files)
    set(folder ${PROJECT_BINARY_DIR}/release-papers)
    set(changes_md ${PROJECT_SOURCE_DIR}/CHANGES.md)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${changes_md})
    file(READ ${changes_md} changes)
    string(REPLACE "\r\n" "\n" changes "\n${changes}")
    set(heading "\n## ${SOURCE_VERSION_TEXT}\n")
    string(FIND "${changes}" "${heading}" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "CHANGES.md has no section \"## ${SOURCE_VERSION_TEXT}\" for the "
                            "source's version (project VERSION in CMakeLists.txt): write it")
    endif()
    math(EXPR start "${start} + 1")
    string(SUBSTRING "${changes}" ${start} -1 section)
    string(FIND "${section}" "\n## " end)
    if(NOT end EQUAL -1)
        string(SUBSTRING "${section}" 0 ${end} section)
    endif()
    string(REGEX REPLACE "\n+$" "" section "${section}")
    # Written only when it changes, compared byte for byte (file(READ) as text drops the CRs).
    string(REPLACE "\n" "\r\n" section "isp-tools changes\n\n${section}\n")
    string(HEX "${section}" wanted)
    set(written "")
    if(EXISTS ${folder}/CHANGES.txt)
        file(READ ${folder}/CHANGES.txt written HEX)
    endif()
    if(NOT written STREQUAL wanted)
        file(WRITE ${folder}/CHANGES.txt "${section}")
    endif()
    set(RELEASE_VERSION ${PROGRAM_VERSION_TEXT})
    configure_file(${PROJECT_SOURCE_DIR}/release/README.txt.in ${folder}/README.txt @ONLY
                   NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${folder}/LICENSE COPYONLY)
    set(${out_files} ${folder}/CHANGES.txt ${folder}/LICENSE ${folder}/README.txt PARENT_SCOPE)
endfunction()
release_papers(release_paper_files)
install(FILES ${release_paper_files} DESTINATION . COMPONENT shipped)
set_property(GLOBAL APPEND PROPERTY RELEASE_FILE_DEPENDS ${release_paper_files})
# THIRD-PARTY-NOTICES.txt and isp-tools.cdx.json, before the sums are taken.
third_party_notices_install_rules() # ThirdPartyNotices.cmake
build_record_install_rules() # BuildRecord.cmake: BUILDINFO.txt
# The signing step lays the release folder out here, writes SHA256SUMS and signs it. A file of
# the release that the build makes is named, or the target that makes it, before that step:
#   set_property(GLOBAL APPEND PROPERTY RELEASE_FILE_DEPENDS FILE-OR-TARGET)
# so that the signing comes after it, and again when it changes.
set(release_stage ${PROJECT_BINARY_DIR}/release)
release_archive_name(RELEASE_ARCHIVE_NAME RELEASE_ARCHIVE_FILE) # Signing.cmake
signing_kind(SIGNING release_signing_kind) # Signing.cmake
install(CODE "set(release_stage \"${release_stage}\")
              set(release_signed \"${release_signing_kind}\")
              set(release_archive \"${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_FILE}\")
              include(\"${PROJECT_SOURCE_DIR}/cmake/write-sha256sums.cmake\")"
        COMPONENT shipped)
# Every file of the release folder but SHA256SUMS itself and its signature, sorted by name.
install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    write_sha256sums("${folder}")
    file(READ "${folder}/SHA256SUMS" sums)
    # Outside the signing step, the signature that it made, when it signed these very sums.
    if(release_signed AND NOT folder STREQUAL release_stage)
        set(signed_sums "")
        if(EXISTS "${release_stage}/SHA256SUMS.p7s")
            file(READ "${release_stage}/SHA256SUMS" signed_sums)
        endif()
        if(NOT signed_sums STREQUAL sums)
            # which no longer match the files either
            file(REMOVE "${release_archive}" "${release_archive}.p7s")
            message(FATAL_ERROR "The release's files are not those that the signing step signed "
                                "(${release_stage}): sign them first, with "
                                "cmake --build --preset windows --target release")
        endif()
        file(COPY_FILE "${release_stage}/SHA256SUMS.p7s" "${folder}/SHA256SUMS.p7s")
    endif()
]] COMPONENT shipped)
# What the release is made of: the shipped programs and the targets that make its other files.
add_custom_target(release_inputs)
get_property(release_depends GLOBAL PROPERTY RELEASE_FILE_DEPENDS)
foreach(item ${shipped_programs} ${release_depends})
    if(TARGET ${item})
        add_dependencies(release_inputs ${item})
    endif()
endforeach()
signing_add_release_step(${release_stage} release_inputs)

# The same commit gives the same archive: CPack's own archive is rewritten after it is
# written, its entries in a fixed order, dated from the commit, without owner.
function(release_archive_reproducible)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake PARENT_SCOPE)
    set(CPACK_RELEASE_SOURCE_DIR ${PROJECT_SOURCE_DIR} PARENT_SCOPE)
    release_python(python)
    set(CPACK_RELEASE_PYTHON ${python} PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME isp-tools)
set(CPACK_PACKAGE_VERSION ${PROGRAM_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME ${RELEASE_ARCHIVE_NAME})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
# The files at the top of the archive, and only this project's: not GoogleTest's.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};shipped;/")
release_archive_reproducible()
include(CPack)
# Signs (when the build signs) and packs; CPack runs without a secret. When the build may be
# started with a secret, what the release is made of is built in a fenced build
# (Signing.cmake), and release depends on sign alone.
signing_fenced(release_fenced)
set(release_build_inputs "")
if(release_fenced)
    signing_fenced_build(release_build_inputs release_inputs)
endif()
# The archive signed whole when the programs are (RELEASE_ARCHIVE_FILE.p7s beside it), so
# that a file added to it, taken out or changed fails its check; the signature of the earlier
# archive goes before the new one is packed.
set(release_archive_path ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_FILE})
set(release_archive_signing "")
if(release_signing_kind)
    list(GET shipped_programs 0 release_first_program)
    signing_detached_command(release_archive_signing SIGNING ${release_archive_path} # Signing.cmake
        ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${release_first_program}${CMAKE_EXECUTABLE_SUFFIX})
endif()
add_custom_target(release
    ${release_build_inputs}
    COMMAND ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD --unset=TESTKIT_SIGNING_PASSWORD
            ${CMAKE_COMMAND} -E rm -f ${release_archive_path}.p7s
    COMMAND ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD --unset=TESTKIT_SIGNING_PASSWORD
            ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
    ${release_archive_signing}
    COMMENT "Packing ${RELEASE_ARCHIVE_FILE}"
    VERBATIM)
if(TARGET sign)
    add_dependencies(release sign)
elseif(NOT release_fenced)
    add_dependencies(release release_inputs)
endif()
