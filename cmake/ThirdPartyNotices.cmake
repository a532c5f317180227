# THIRD-PARTY-NOTICES.txt and the SBOM isp-tools.cdx.json of the release archive, written when
# the release folder is filled (so that the SBOM's digests are those of the programs as
# shipped, signed when the build signs) by cmake/third-party-notices from the linker's maps of
# the shipped programs (ShippedProgram.cmake). Each third-party part that a map names must
# have an entry in cmake/third-party-parts.json, which says which paragraphs of its Debian
# package's copyright file cover the members linked; the build stops on a part or a member
# that has none. The GPL-3 text that the GCC notices point to is taken from base-files'
# /usr/share/common-licenses/GPL-3. Packaging.cmake calls third_party_notices_install_rules()
# where the release folder's rules need them.

# Debian's own Python, whatever python3 comes first on PATH.
find_program(THIRD_PARTY_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED
             DOC "the system's Python 3, which writes the third-party notices and the SBOM")
# Sets out_writer and out_table to the notices' writer and its table of third-party parts,
# which the test kit's notices are written with too (TestKit.cmake).
function(third_party_notices_tools out_writer out_table)
    set(${out_writer} ${PROJECT_SOURCE_DIR}/cmake/third-party-notices PARENT_SCOPE)
    set(${out_table} ${PROJECT_SOURCE_DIR}/cmake/third-party-parts.json PARENT_SCOPE)
endfunction()

# The check of every build, and the install rules that write the release's notices and SBOM.
function(third_party_notices_install_rules)
    third_party_notices_tools(third_party_writer THIRD_PARTY_TABLE)
    shipped_programs(shipped)
    link_map_folder(maps) # ShippedProgram.cmake
    set(release_maps "")
    foreach(program ${shipped})
        list(APPEND release_maps "${maps}/$<TARGET_FILE_NAME:${program}>.map")
    endforeach()
    set(release_notices_title "Third-party notices of isp-tools ${PROGRAM_VERSION_TEXT}")
    # The SBOM's supplier is the provider's company, given to the writer in a file of its
    # own (any text a version resource takes), rewritten only when it changes.
    set(supplier_file ${PROJECT_BINARY_DIR}/third-party/supplier.txt)
    set(written "")
    if(EXISTS ${supplier_file})
        file(READ ${supplier_file} written)
    endif()
    if(NOT written STREQUAL PROVIDER_COMPANY_NAME OR NOT EXISTS ${supplier_file})
        file(WRITE ${supplier_file} "${PROVIDER_COMPANY_NAME}")
    endif()

    # Written on every build too, so that a part without an entry stops the build as soon as it is
    # linked, not only when the release is packed. The table describes the packages of the
    # distribution that the release is built on: a tree built on another one only to run the
    # tests there (tests/next_wine/run) turns this off, and its papers are never shipped.
    option(THIRD_PARTY_NOTICES_ON_EVERY_BUILD
           "check the link maps against the table of third-party parts on every build" ON)
    set(every_build "")
    if(THIRD_PARTY_NOTICES_ON_EVERY_BUILD)
        set(every_build ALL)
    endif()
    add_custom_target(third_party_notices ${every_build}
        COMMAND ${THIRD_PARTY_PYTHON} ${third_party_writer} --table ${THIRD_PARTY_TABLE}
                --build-dir ${PROJECT_BINARY_DIR} --title ${release_notices_title}
                --notices ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt ${release_maps}
        COMMENT "Checking the shipped programs' link maps against the table of third-party parts"
        VERBATIM)
    add_dependencies(third_party_notices ${shipped})
    # The signing step lays out the release after the check, and again when the table changes.
    set_property(GLOBAL APPEND PROPERTY RELEASE_FILE_DEPENDS third_party_notices ${THIRD_PARTY_TABLE}
                 ${third_party_writer} ${supplier_file})

    install(CODE "set(third_party_command [==[${THIRD_PARTY_PYTHON};${third_party_writer};--table;${THIRD_PARTY_TABLE};--build-dir;${PROJECT_BINARY_DIR};--title;${release_notices_title};--version;${PROGRAM_VERSION_TEXT};--source-version;${SOURCE_VERSION_TEXT};--supplier-file;${supplier_file};--picture;$<TARGET_PROPERTY:backdrop,BACKDROP_PICTURE>]==])
                  set(third_party_maps [==[${release_maps}]==])
                  set(third_party_source [==[${PROJECT_SOURCE_DIR}]==])"
            COMPONENT shipped)
    install(CODE [[
        set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        # The SBOM's time is the archive's (cmake/ReproducibleZip.cmake): SOURCE_DATE_EPOCH, or the
        # last commit's time; without either it has none.
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        if(epoch STREQUAL "")
            execute_process(COMMAND git -C "${third_party_source}" log -1 --format=%ct
                            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                            RESULT_VARIABLE git_failed ERROR_QUIET)
            if(git_failed)
                set(epoch "")
            endif()
        endif()
        set(epoch_option "")
        if(NOT epoch STREQUAL "")
            set(epoch_option --epoch "${epoch}")
        endif()
        execute_process(COMMAND ${third_party_command} --notices "${folder}/THIRD-PARTY-NOTICES.txt"
                                --sbom "${folder}/isp-tools.cdx.json" --release-folder "${folder}"
                                ${epoch_option} ${third_party_maps}
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "The release's third-party notices and SBOM could not be written "
                                "(see the message above)")
        endif()
    ]] COMPONENT shipped)
endfunction()
