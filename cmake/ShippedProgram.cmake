# What every shipped program file gets beyond an ordinary link: the project's version in its
# version resource, the loader's hardening marks, and bytes that do not depend on when or
# where it was built.

# The programs that a release holds, signed when the build signs. The benchmarks' yardsticks
# are linked as they are, but not shipped. shipped_programs(out_var) sets out_var to them.
set_property(GLOBAL PROPERTY SHIPPED_PROGRAMS acctapply backdrop)
function(shipped_programs out_var)
    get_property(programs GLOBAL PROPERTY SHIPPED_PROGRAMS)
    set(${out_var} ${programs} PARENT_SCOPE)
endfunction()

# The version: PROGRAM_VERSION_TEXT and PROJECT_VERSION_*, of the root CMakeLists.txt.
# The provider's texts of the version resources (ProviderSettings.cmake, included before).
set(PROGRAM_VERSION_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_version.h.in
               ${PROGRAM_VERSION_INCLUDE_DIR}/program_version.h @ONLY)

# Source paths stay out of the objects (__FILE__, debug info), whatever folder holds the tree.
target_compile_options(project_options INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)

# The linker's map of a program, build/link-maps/NAME.exe.map: what the link took from which
# archive, which cmake/ThirdPartyNotices.cmake turns into the notices that go with it.
# The linker writes the map's headings in the language of the locale that it runs in, and
# the notices' writer reads the English ones, so the link runs in the C locale, in which
# gettext passes over LANGUAGE too (unset all the same): the same map, and the same notices,
# whatever the builder's language. link_map_folder(out_var) sets out_var to their folder.
function(link_map_folder out_var)
    set(${out_var} ${PROJECT_BINARY_DIR}/link-maps PARENT_SCOPE)
endfunction()
link_map_folder(link_map_dir)
file(MAKE_DIRECTORY ${link_map_dir})
function(link_map_of target)
    link_map_folder(folder)
    target_link_options(${target} PRIVATE
        "LINKER:-Map=${folder}/$<TARGET_FILE_NAME:${target}>.map")
    set(in_c_locale ${CMAKE_COMMAND} -E env --unset=LANGUAGE LC_ALL=C)
    set_target_properties(${target} PROPERTIES C_LINKER_LAUNCHER "${in_c_locale}"
                                               CXX_LINKER_LAUNCHER "${in_c_locale}")
endfunction()

function(finish_shipped_program target)
    # The resource script includes program_version.h.
    target_include_directories(${target} PRIVATE ${PROGRAM_VERSION_INCLUDE_DIR})
    target_link_options(${target} PRIVATE
        # No link time in the header, so that the same source gives the same bytes.
        -Wl,--no-insert-timestamp
        # Loaded at a random base (its relocations are kept), data not executable, no SEH
        # handlers (the programs install none, so the loader's SafeSEH rule holds), and aware
        # of terminal server sessions.
        -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh -Wl,--tsaware)
    link_map_of(${target})
endfunction()
