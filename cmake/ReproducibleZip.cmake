# Run by CPack after it has written the release archive (CPACK_POST_BUILD_SCRIPTS): makes
# the archive the same bytes from the same commit, whatever the folder, the time, the file
# system and the user (cmake/reproducible-zip). The entries' time is SOURCE_DATE_EPOCH from
# the environment when it is set, otherwise the time of the source's last commit.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git -C "${CPACK_RELEASE_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_failed ERROR_QUIET)
    if(git_failed)
        message(FATAL_ERROR "The release archive's time comes from SOURCE_DATE_EPOCH or from "
                            "the last commit, but ${CPACK_RELEASE_SOURCE_DIR} is no git checkout: "
                            "set SOURCE_DATE_EPOCH")
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH \"${epoch}\" is not a number of seconds")
endif()
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND "${CPACK_RELEASE_PYTHON}"
                            "${CPACK_RELEASE_SOURCE_DIR}/cmake/reproducible-zip" "${archive}"
                            "${epoch}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot rewrite ${archive} reproducibly")
    endif()
endforeach()
