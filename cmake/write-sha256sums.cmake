# Writes FOLDER/SHA256SUMS: the SHA-256 of every file below FOLDER but SHA256SUMS itself and
# its signature SHA256SUMS.p7s, sorted by name, one "DIGEST  NAME" line each with "/" between
# folders, as `sha256sum -c` reads it. Included by the release's install rules
# (Packaging.cmake), which call write_sha256sums(); run as cmake -DFOLDER=... -P for the test
# kit (TestKit.cmake).

function(write_sha256sums folder)
    file(GLOB_RECURSE names RELATIVE "${folder}" "${folder}/*")
    list(REMOVE_ITEM names SHA256SUMS SHA256SUMS.p7s)
    list(SORT names)
    set(sums "")
    foreach(name ${names})
        # sha256sum -c would read a back-slash or a line break in a name as an escape.
        string(FIND "${name}" "\\" backslash)
        if(NOT backslash EQUAL -1 OR name MATCHES "[\n\r]")
            message(FATAL_ERROR "file \"${name}\" of ${folder}: a name with \\ or a line break")
        endif()
        file(SHA256 "${folder}/${name}" digest)
        string(APPEND sums "${digest}  ${name}\n")
    endforeach()
    file(WRITE "${folder}/SHA256SUMS" "${sums}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED FOLDER)
        message(FATAL_ERROR "write-sha256sums.cmake: give the folder as -DFOLDER=...")
    endif()
    write_sha256sums("${FOLDER}")
endif()
