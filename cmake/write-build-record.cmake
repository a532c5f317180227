# Writes BUILDINFO.txt into the release folder (run by the install rule of BuildRecord.cmake,
# which sets build_record_dir to the folder of the configure step's values). Fields in the
# manner of Debian's .buildinfo: "Name: value", a field of several lines with each line
# indented by one blank. Nothing in it depends on the build's folder, user or time: the
# pictures are named by their digests, the tools by their packages.
# Its work is done in a function, so that none of its variables reaches the install script
# that includes it (whose if() would read a variable named like a component).
function(record_value part out_var)
    file(READ "${build_record_dir}/${part}.txt" value)
    set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Runs a command without either signing secret in its environment, in one fixed language
# whatever the builder's (dpkg, for one, translates the lines it prints); out_var gets its
# output, failed_var whether it failed.
function(record_run out_var failed_var)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
                            --unset=TESTKIT_SIGNING_PASSWORD --unset=LANGUAGE LC_ALL=C.UTF-8
                            ${ARGN}
                    OUTPUT_VARIABLE output RESULT_VARIABLE failed ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out_var} "${output}" PARENT_SCOPE)
    set(${failed_var} "${failed}" PARENT_SCOPE)
endfunction()

function(write_build_record)
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    record_value(source source)
    record_value(version version)

    # The commit, and whether the tree held changes beyond it.
    record_run(commit no_git git -C "${source}" rev-parse HEAD)
    if(no_git)
        set(commit "none (not a git checkout)")
    else()
        record_run(changes failed git -C "${source}" status --porcelain --untracked-files=no)
        if(NOT changes STREQUAL "")
            string(APPEND commit " with changes that are not committed")
        endif()
    endif()

    # The repository to clone: RELEASE_REPOSITORY, or else git's origin. A user name and
    # password in an address (https://USER:TOKEN@host/...) are left out: the record is
    # published, and a clone needs neither.
    record_value(repository repository)
    if(repository STREQUAL "")
        record_run(repository no_origin git -C "${source}" remote get-url origin)
        if(no_origin OR repository STREQUAL "")
            set(repository "none (no RELEASE_REPOSITORY and no git origin)")
        endif()
    endif()
    string(REGEX REPLACE "^([A-Za-z][A-Za-z0-9+.-]*://)[^/@]*@" "\\1" repository "${repository}")

    # The build's architecture and distribution, as dpkg and os-release name them.
    record_run(architecture failed dpkg --print-architecture)
    if(failed)
        message(FATAL_ERROR "BUILDINFO.txt: dpkg cannot name the build's architecture")
    endif()
    file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_CODENAME)=")
    set(distribution "")
    foreach(key ID VERSION_CODENAME)
        foreach(line IN LISTS os_release)
            if(line MATCHES "^${key}=\"?([^\"]*)\"?$")
                string(APPEND distribution " ${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endforeach()
    string(STRIP "${distribution}" distribution)
    if(EXISTS /etc/debian_version)
        file(STRINGS /etc/debian_version debian_version LIMIT_COUNT 1)
        string(APPEND distribution " (${debian_version})")
    endif()

    # SOURCE_DATE_EPOCH as ReproducibleZip.cmake takes it for the archive's entries: from the
    # environment, otherwise the time of the last commit.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    else()
        record_run(epoch failed git -C "${source}" log -1 --format=%ct)
        if(failed)
            set(epoch "none")
        endif()
    endif()

    # The options as given, the pictures by their digests.
    record_value(options options)
    foreach(option artwork bitmap)
        record_value(${option} path)
        string(TOUPPER "BACKDROP_${option}" name)
        if(path STREQUAL "")
            string(APPEND options "${name}=\n")
        else()
            file(SHA256 "${path}" digest)
            string(APPEND options "${name}=sha256:${digest}\n")
        endif()
    endforeach()
    string(REGEX REPLACE "\n$" "" options "${options}")
    string(REPLACE "\n" "\n " options "${options}")
    record_value(picture picture)
    file(SHA256 "${picture}" picture_digest)

    # Each program as shipped (signed when the build signs) and unsigned.
    record_value(unsigned unsigned)
    set(shipped "")
    set(unsigned_sums "")
    set(signed "no")
    foreach(name ${shipped_files})
        file(SHA256 "${folder}/${name}" digest)
        file(SIZE "${folder}/${name}" size)
        string(APPEND shipped "\n ${digest} ${size} ${name}")
        set(original "${folder}/${name}")
        if(NOT unsigned STREQUAL "")
            set(original "${unsigned}/${name}")
            set(signed "yes (Authenticode, the unsigned file with the signature added)")
        endif()
        file(SHA256 "${original}" digest)
        file(SIZE "${original}" size)
        string(APPEND unsigned_sums "\n ${digest} ${size} ${name}")
    endforeach()

    # The packages that own the tools' files: each file as named (a link such as libpng.so is the
    # -dev package's) and the file it leads to (the library's own package). Debian 12 keeps /lib
    # and /bin under /usr, and dpkg knows each file under the name that its package gives it.
    record_value(tools tools)
    string(REPLACE "\n" ";" tools "${tools}")
    set(packages "")
    foreach(tool IN LISTS tools)
        if(NOT IS_ABSOLUTE "${tool}")
            message(FATAL_ERROR "BUILDINFO.txt: the tool ${tool} has no full path")
        endif()
        cmake_path(NORMAL_PATH tool OUTPUT_VARIABLE named)
        file(REAL_PATH "${tool}" resolved)
        foreach(file IN ITEMS "${named}" "${resolved}")
            set(owners "")
            set(candidates "${file}")
            if(file MATCHES "^/usr(/(lib|lib32|lib64|bin|sbin)/.*)$")
                list(APPEND candidates "${CMAKE_MATCH_1}")
            elseif(file MATCHES "^/(lib|lib32|lib64|bin|sbin)/")
                list(APPEND candidates "/usr${file}")
            endif()
            foreach(candidate IN LISTS candidates)
                record_run(found failed dpkg-query -S "${candidate}")
                # A diverted file (/bin/sh) is named by its diversion's lines first.
                string(REGEX REPLACE "(^|\n)diversion [^\n]*" "" found "${found}")
                string(STRIP "${found}" found)
                if(NOT failed AND found MATCHES "^([^:]+(:[a-z0-9]+)?(, [^:]+(:[a-z0-9]+)?)*): ")
                    string(REPLACE ", " ";" owners "${CMAKE_MATCH_1}")
                    break()
                endif()
            endforeach()
            if(owners STREQUAL "")
                message(FATAL_ERROR "BUILDINFO.txt names the Debian package of every tool that "
                                    "made the release, but ${file} belongs to none: build with "
                                    "Debian's packages (scripts/setup installs them)")
            endif()
            list(APPEND packages ${owners})
        endforeach()
    endforeach()
    # The packages that the cross compilers and binutils come with, at the versions they need
    # (gcc-mingw-w64-base among them).
    set(dependencies "")
    foreach(package IN LISTS packages)
        if(package MATCHES "^(gcc|g[+][+]|binutils)-mingw-w64-")
            record_run(depends failed dpkg-query -W "-f=\${Depends}" ${package})
            string(REGEX MATCHALL "(^|, )[a-z0-9][a-z0-9+.-]*" names "${depends}")
            foreach(name IN LISTS names)
                string(REGEX REPLACE "^, " "" name "${name}")
                record_run(status failed dpkg-query -W "-f=\${db:Status-Status}" ${name})
                if(NOT failed AND status STREQUAL "installed")
                    list(APPEND dependencies ${name})
                endif()
            endforeach()
        endif()
    endforeach()
    list(APPEND packages ${dependencies})
    list(REMOVE_DUPLICATES packages)
    record_run(versions failed dpkg-query -W "-f=\${binary:Package} (= \${Version})\n" ${packages})
    if(failed)
        message(FATAL_ERROR "cannot read the versions of the packages ${packages}")
    endif()
    string(REPLACE "\n" ";" versions "${versions}")
    list(SORT versions)
    list(REMOVE_DUPLICATES versions)
    list(JOIN versions ",\n " versions)

    # Where each package's installed version came from: the archives that apt-cache knows it
    # in, or "local" for one that only dpkg knows.
    record_run(policy failed env LC_ALL=C.UTF-8 apt-cache policy ${packages})
    if(failed)
        message(FATAL_ERROR "BUILDINFO.txt: apt-cache cannot say where the packages came from")
    endif()
    string(REPLACE ";" "\\;" policy "${policy}")
    string(REPLACE "\n" ";" policy "${policy}")
    set(origins "")
    set(installed_table FALSE)
    foreach(line IN LISTS policy)
        if(line MATCHES "^ \\*\\*\\* ")
            set(installed_table TRUE)
        elseif(line MATCHES "^([^ ]|     [^ ])") # the next package, or another version
            set(installed_table FALSE)
        elseif(installed_table AND line MATCHES "^ +-?[0-9]+ ([a-z]+://[^ ]+ [^ ]+) ")
            list(APPEND origins "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(SORT origins)
    list(REMOVE_DUPLICATES origins)
    if(origins STREQUAL "")
        set(origins "local (no package of an archive that apt knows)")
    endif()
    list(JOIN origins "\n " origins)

    file(WRITE "${folder}/BUILDINFO.txt" "Format: 1.0
Source: isp-tools
Version: ${version}
Repository: ${repository}
Commit: ${commit}
Source-Date-Epoch: ${epoch}
Build-Architecture: ${architecture}
Build-Distribution: ${distribution}
Build-Locale: C.UTF-8
Provider-Options:
 ${options}
Built-In-Picture-Sha256: ${picture_digest}
Signed: ${signed}
Checksums-Sha256:${shipped}
Unsigned-Checksums-Sha256:${unsigned_sums}
Installed-Build-Depends:
 ${versions}
Package-Origins:
 ${origins}
")
endfunction()

write_build_record()
