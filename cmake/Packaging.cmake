# The release archive: cmake --build --preset windows --target package writes
# build/isp-tools-VERSION-win32.zip with the two programs (signed when the build signs them)
# and SHA256SUMS, their digests in the form that `sha256sum -c` reads.
install(TARGETS ${SHIPPED_PROGRAMS} RUNTIME DESTINATION . COMPONENT shipped)
set(program_files "")
foreach(program ${SHIPPED_PROGRAMS})
    list(APPEND program_files "$<TARGET_FILE_NAME:${program}>")
endforeach()
install(CODE "set(shipped_files \"${program_files}\")" COMPONENT shipped)
# THIRD-PARTY-NOTICES.txt and isp-tools.cdx.json, before the sums are taken.
include(${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake)
# The archive is rewritten by Debian's own Python, whose zipfile and zlib make its bytes and
# BUILDINFO.txt names: never another python3 that comes first on PATH.
set(RELEASE_PYTHON /usr/bin/python3)
if(NOT EXISTS ${RELEASE_PYTHON})
    message(FATAL_ERROR "${RELEASE_PYTHON} is missing: the release archive is rewritten by "
                        "Debian's Python 3 (python3; scripts/setup installs it)")
endif()
include(${PROJECT_SOURCE_DIR}/cmake/BuildRecord.cmake) # BUILDINFO.txt
install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(sums "")
    foreach(name ${shipped_files})
        file(SHA256 "${folder}/${name}" digest)
        string(APPEND sums "${digest}  ${name}\n")
    endforeach()
    file(WRITE "${folder}/SHA256SUMS" "${sums}")
]] COMPONENT shipped)

# The same commit gives the same archive: CPack's own archive is rewritten after it is
# written, its entries in a fixed order, dated from the commit, without owner.
function(release_archive_reproducible)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake PARENT_SCOPE)
    set(CPACK_RELEASE_SOURCE_DIR ${PROJECT_SOURCE_DIR} PARENT_SCOPE)
    set(CPACK_RELEASE_PYTHON ${RELEASE_PYTHON} PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME isp-tools)
set(CPACK_PACKAGE_VERSION ${PROGRAM_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME isp-tools-${PROGRAM_VERSION_TEXT}-win32)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
# The three files at the top of the archive, and only this project's: not GoogleTest's.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};shipped;/")
release_archive_reproducible()
include(CPack)
include(${PROJECT_SOURCE_DIR}/cmake/TestKit.cmake) # the test kit, beside the release archive
