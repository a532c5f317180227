# Authenticode signing of the shipped programs, when a certificate is given:
#   cmake --preset windows -DSIGNING_CERTIFICATE=provider.pfx [-DSIGNING_TIMESTAMP_URL=URL]
#   cmake --preset windows -DSIGNING_PKCS11_MODULE=/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so \
#         -DSIGNING_KEY="pkcs11:token=Release;object=signing" \
#         -DSIGNING_CERTIFICATE=provider.pem        (or a pkcs11: URI of it on the token)
# The .pfx's password, or the token's PIN, is read from the environment variable
# SIGNING_PASSWORD by the signing step of the build (target sign, below), by cmake/sign-program;
# it is never passed to CMake, so neither the cache, the generated build files nor the command
# lines that the build echoes hold it. The configure step needs it not and takes it from the
# environment of what it starts (CMakeLists.txt). The targets that the build is started with
# the secret for (sign, release, testkit) depend on no target that compiles, links or converts
# anything: each first builds what it needs with signing_fenced_build(), a build of its own in
# which neither secret is in the environment, then runs its signing commands, each with the
# secret it needs or none.
# The test kit's own programs (its runner, the test programs and their helpers) are never
# signed with that certificate: only with a test certificate of their own, given by the same
# options named TESTKIT_SIGNING_CERTIFICATE, _KEY, _PKCS11_MODULE and _TIMESTAMP_URL, its
# secret in TESTKIT_SIGNING_PASSWORD (cmake/TestKit.cmake); without one they stay unsigned.
# Besides the programs, the same key makes detached CMS signatures (signing_detached_command):
# of the release's SHA256SUMS, of the release archive and, with the test certificate, of the
# kit archive, each with the certificate's chain and, with a time-stamp server, a time stamp.

# The passwords belong in the environment only: a -D would keep them in CMakeCache.txt.
foreach(secret SIGNING_PASSWORD TESTKIT_SIGNING_PASSWORD)
    if(DEFINED CACHE{${secret}} OR DEFINED ${secret})
        unset(${secret} CACHE)
        unset(${secret})
        message(FATAL_ERROR
                "${secret} was given to CMake, which would keep it in CMakeCache.txt; it has "
                "been removed from the cache. Give it in the environment of the build instead:\n"
                "  (IFS= read -rs ${secret} && export ${secret} && "
                "exec cmake --build --preset windows --target release)")
    endif()
endforeach()

foreach(prefix SIGNING TESTKIT_SIGNING)
    set(whose "the shipped programs")
    if(prefix STREQUAL TESTKIT_SIGNING)
        set(whose "the test kit's own programs (a test certificate)")
    endif()
    set(${prefix}_CERTIFICATE "" CACHE STRING "Certificate to sign ${whose} with: a .pfx with its key, a PEM or DER file, or a pkcs11: URI")
    set(${prefix}_KEY "" CACHE STRING
        "pkcs11: URI of the signing key on the token of ${prefix}_PKCS11_MODULE")
    set(${prefix}_PKCS11_MODULE "" CACHE FILEPATH
        "PKCS#11 module (.so) of the token holding the key")
    set(${prefix}_TIMESTAMP_URL "" CACHE STRING
        "RFC 3161 time-stamp server for the signatures; empty: no time stamp")
    # A relative path is taken from the folder that cmake is started in, and kept absolute, so
    # that the build's own re-run of the configure step finds the same file.
    set_property(CACHE ${prefix}_CERTIFICATE PROPERTY TYPE STRING)
endforeach()

# A PIN belongs in the environment of the signing only: a pkcs11: URI that carries one
# (pin-value) or names where to read it (pin-source) would put it in the cache, the build
# files and the output. Such a value is taken out of the cache, unshown.
foreach(prefix SIGNING TESTKIT_SIGNING)
    foreach(option ${prefix}_KEY ${prefix}_CERTIFICATE)
        string(TOLOWER "${${option}}" value)
        if(value MATCHES "^pkcs11:" AND value MATCHES "[:;?&][ \t]*pin-(value|source)[ \t]*=")
            unset(${option} CACHE)
            message(FATAL_ERROR
                    "${option} holds a pin-${CMAKE_MATCH_1} in its pkcs11: URI, which would keep "
                    "the token's PIN in CMakeCache.txt, the build files and their output; it has "
                    "been removed from the cache. Give the URI without it, and the PIN in the "
                    "environment of the build that signs:\n"
                    "  (IFS= read -rs ${prefix}_PASSWORD && export ${prefix}_PASSWORD && "
                    "exec cmake --build --preset windows --target release)")
        endif()
    endforeach()
    # The signing settings file quotes each value as [==[...]==], which this text would end.
    foreach(option CERTIFICATE KEY PKCS11_MODULE TIMESTAMP_URL)
        if("${${prefix}_${option}}" MATCHES "]==]")
            message(FATAL_ERROR "${prefix}_${option} \"${${prefix}_${option}}\" holds \"]==]\", "
                                "which the build's signing settings cannot hold: rename the file "
                                "or give the value without it")
        endif()
    endforeach()
endforeach()

# Sets out_var to the absolute form of path, relative to the folder cmake was started in.
function(signing_absolute_path path out_var)
    execute_process(COMMAND pwd OUTPUT_VARIABLE start_folder OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(absolute "${path}" ABSOLUTE BASE_DIR "${start_folder}")
    set(${out_var} "${absolute}" PARENT_SCOPE)
endfunction()

# Stops the configure step unless path names an existing file; option names it.
function(signing_require_file option path)
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
        message(FATAL_ERROR "${option}: no such file: ${path}")
    endif()
endfunction()

# Stops the configure step unless value is a PKCS#11 URI (RFC 7512) that names an object;
# its ";" separates the URI's attributes and must reach osslsigncode as one argument.
function(signing_require_pkcs11_uri option value)
    if(NOT value MATCHES "^pkcs11:[^\t\r\n ]+$")
        message(FATAL_ERROR "${option} \"${value}\" is not a pkcs11: URI; name the object on "
                            "the token, as in pkcs11:token=Release;object=signing")
    endif()
endfunction()

# Checks the options PREFIX_CERTIFICATE, _KEY, _PKCS11_MODULE and _TIMESTAMP_URL (PREFIX is
# SIGNING or TESTKIT_SIGNING) and sets out_kind to how they sign: "" (not at all), pkcs12,
# token-certificate or certificate-file (with a key on a token). Stops the configure step,
# naming the option, on any that does not fit.
function(signing_check_options prefix out_kind)
    set(certificate "${${prefix}_CERTIFICATE}")
    set(key "${${prefix}_KEY}")
    set(module "${${prefix}_PKCS11_MODULE}")
    set(kind "")
    if(certificate MATCHES "^pkcs11:")
        set(kind token-certificate)
        signing_require_pkcs11_uri(${prefix}_CERTIFICATE "${certificate}")
    elseif(certificate)
        if(NOT IS_ABSOLUTE "${certificate}")
            signing_absolute_path("${certificate}" certificate)
            set_property(CACHE ${prefix}_CERTIFICATE PROPERTY VALUE "${certificate}")
        endif()
        signing_require_file(${prefix}_CERTIFICATE "${certificate}")
        if(certificate MATCHES "[.]([pP][fF][xX]|[pP]12)$")
            set(kind pkcs12)
        else()
            set(kind certificate-file)
        endif()
    endif()

    if(module AND NOT key)
        message(FATAL_ERROR "${prefix}_PKCS11_MODULE is set but ${prefix}_KEY is not: give the "
                            "key on the token as a pkcs11: URI")
    elseif(key AND NOT module)
        message(FATAL_ERROR "${prefix}_KEY is set but ${prefix}_PKCS11_MODULE is not: name the "
                            "token's PKCS#11 module (.so)")
    elseif(key)
        signing_require_pkcs11_uri(${prefix}_KEY "${key}")
        signing_require_file(${prefix}_PKCS11_MODULE "${module}")
        if(kind STREQUAL "")
            message(FATAL_ERROR "${prefix}_KEY is set but ${prefix}_CERTIFICATE is not: give the "
                                "key's certificate as a file (PEM or DER) or a pkcs11: URI")
        elseif(kind STREQUAL pkcs12)
            message(FATAL_ERROR "${prefix}_CERTIFICATE is a PKCS#12 file, which holds its own "
                                "key, but ${prefix}_KEY names one on a token: give the token's "
                                "certificate")
        endif()
    elseif(kind STREQUAL token-certificate)
        message(FATAL_ERROR "${prefix}_CERTIFICATE is a pkcs11: URI but ${prefix}_KEY and "
                            "${prefix}_PKCS11_MODULE are not set")
    elseif(kind STREQUAL certificate-file)
        message(FATAL_ERROR "${prefix}_CERTIFICATE is a certificate without its key: give the "
                            "key on its token with ${prefix}_KEY and ${prefix}_PKCS11_MODULE, "
                            "or a .pfx")
    endif()

    set(url "${${prefix}_TIMESTAMP_URL}")
    if(kind AND NOT url STREQUAL "")
        provider_web_address_problem("${url}" timestamp_problem)
        if(NOT timestamp_problem STREQUAL "")
            message(FATAL_ERROR "${prefix}_TIMESTAMP_URL \"${url}\" ${timestamp_problem}.\n"
                                "Give an address such as http://timestamp.example.com: http:// "
                                "or https://, a host, perhaps a port and a path.")
        endif()
    endif()
    set(${out_kind} "${kind}" PARENT_SCOPE)
endfunction()

# Sets out_options to sign-program's options for the PREFIX_ options, a list whose items keep
# a pkcs11: URI's ";" inside their argument.
function(signing_program_options prefix out_options)
    set(options "")
    foreach(pair CERTIFICATE:certificate PKCS11_MODULE:module KEY:key TIMESTAMP_URL:timestamp)
        string(REPLACE ":" ";" pair "${pair}")
        list(GET pair 0 setting)
        list(GET pair 1 option)
        set(value "${${prefix}_${setting}}")
        if(NOT value STREQUAL "")
            string(REPLACE ";" "\\;" value "${value}")
            list(APPEND options --${option} "${value}")
        endif()
    endforeach()
    set(${out_options} "${options}" PARENT_SCOPE)
endfunction()

signing_check_options(SIGNING signing_kind)
signing_check_options(TESTKIT_SIGNING testkit_signing_kind)
set_property(GLOBAL PROPERTY SIGNING_KIND "${signing_kind}")
set_property(GLOBAL PROPERTY TESTKIT_SIGNING_KIND "${testkit_signing_kind}")
# Sets out_var to how the PREFIX_ options sign (SIGNING: the shipped programs, TESTKIT_SIGNING:
# the test kit's own), as signing_check_options found it: "" when they do not.
function(signing_kind prefix out_var)
    get_property(kind GLOBAL PROPERTY ${prefix}_KIND)
    set(${out_var} "${kind}" PARENT_SCOPE)
endfunction()

if(signing_kind OR testkit_signing_kind)
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    find_program(SIGNING_OPENSSL openssl REQUIRED
                 DOC "OpenSSL, which makes the detached signatures of the sums and the archives")
endif()

# Sets out_var to whether the build may be started with a secret: when it signs the shipped
# programs or the test kit's. The targets that sign then build what they sign in a fenced build.
function(signing_fenced out_var)
    signing_kind(SIGNING production)
    signing_kind(TESTKIT_SIGNING kit)
    if(production OR kit)
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Sets out_var to a COMMAND that builds target of this tree in a build of its own, with neither
# secret in the environment of the build tool or of anything that it starts (compilers,
# linkers, windres, the artwork converter, every custom command), at the parallel level of the
# build that runs it (cmake/fenced-build.cmake). A target that the build is started with a
# secret for depends on no target but sign, and builds what it needs this way first, so that
# the only steps that the secret's build runs are its own commands.
function(signing_fenced_build out_var target)
    set(${out_var} COMMAND ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
        --unset=TESTKIT_SIGNING_PASSWORD ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DTARGET=${target} -P ${PROJECT_SOURCE_DIR}/cmake/fenced-build.cmake PARENT_SCOPE)
endfunction()
if(signing_kind)
    if(SIGNING_KEY)
        message(STATUS "Signing the programs with ${SIGNING_KEY} through ${SIGNING_PKCS11_MODULE}")
    else()
        message(STATUS "Signing the programs with ${SIGNING_CERTIFICATE}")
    endif()
endif()
if(testkit_signing_kind)
    if(TESTKIT_SIGNING_KEY)
        message(STATUS "Signing the test kit's own programs with ${TESTKIT_SIGNING_KEY} through "
                       "${TESTKIT_SIGNING_PKCS11_MODULE}")
    else()
        message(STATUS "Signing the test kit's own programs with ${TESTKIT_SIGNING_CERTIFICATE}")
    endif()
endif()

# The release archive's name says whether its programs are signed. A tree that no longer signs
# keeps no signed archive of its earlier configuration, which its programs no longer match.
set(RELEASE_ARCHIVE_NAME isp-tools-${PROGRAM_VERSION_TEXT}-win32)
if(NOT signing_kind)
    file(REMOVE ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_NAME}.zip
         ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_NAME}.zip.p7s)
    string(APPEND RELEASE_ARCHIVE_NAME -unsigned)
endif()
set(RELEASE_ARCHIVE_FILE ${RELEASE_ARCHIVE_NAME}.zip)
set_property(GLOBAL PROPERTY RELEASE_ARCHIVE_NAME ${RELEASE_ARCHIVE_NAME})
# Sets out_name to the release archive's name without .zip and out_file to its file name.
function(release_archive_name out_name out_file)
    get_property(name GLOBAL PROPERTY RELEASE_ARCHIVE_NAME)
    set(${out_name} ${name} PARENT_SCOPE)
    set(${out_file} ${name}.zip PARENT_SCOPE)
endfunction()

# The production signing's settings (never the secret), rewritten only when they change, so
# that a program is signed again when they do.
if(signing_kind)
    set(signing_settings ${PROJECT_BINARY_DIR}/signing-settings.cmake)
    set(settings "")
    foreach(option CERTIFICATE PKCS11_MODULE KEY TIMESTAMP_URL)
        string(APPEND settings "set(SIGNING_${option} [==[${SIGNING_${option}}]==])\n")
    endforeach()
    set(written "")
    if(EXISTS ${signing_settings})
        file(READ ${signing_settings} written)
    endif()
    if(NOT written STREQUAL settings)
        file(WRITE ${signing_settings} "${settings}")
    endif()
endif()

# A shipped program's link, in a signing build, keeps its unsigned file, which is the same from
# build to build, as unsigned/NAME.exe in the build folder; the release step below then signs
# it into bin/NAME.exe. A new link makes the signed archive of the earlier one stale, so it
# removes it.
function(sign_shipped_program target)
    signing_kind(SIGNING signing_kind)
    shipped_programs(shipped)
    if(NOT signing_kind OR NOT target IN_LIST shipped)
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/unsigned
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${PROJECT_BINARY_DIR}/unsigned/
        COMMAND ${CMAKE_COMMAND} -E rm -f ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_FILE}
                ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_FILE}.p7s
        VERBATIM)
endfunction()

# Sets out_var to a COMMAND that writes FILE.p7s, a detached CMS signature of file with the
# PREFIX_ options' key (SIGNING or TESTKIT_SIGNING), carrying their certificate and its chain
# and, with a time-stamp server, a time stamp (cmake/sign-program). The command holds that
# prefix's secret only. program is a program that the same key has signed by then, from whose
# signature a certificate that is on the token is taken.
function(signing_detached_command out_var prefix file program)
    signing_kind(${prefix} kind)
    signing_program_options(${prefix} how)
    set(from "")
    if(kind STREQUAL token-certificate)
        set(from --certificate-from ${program})
    endif()
    if(prefix STREQUAL SIGNING)
        set(other TESTKIT_SIGNING_PASSWORD)
    else()
        set(other SIGNING_PASSWORD)
        list(APPEND how --password-variable TESTKIT_SIGNING_PASSWORD)
    endif()
    set(command COMMAND ${CMAKE_COMMAND} -E env --unset=${other}
        ${PROJECT_SOURCE_DIR}/cmake/sign-program ${OSSLSIGNCODE} --detached ${file}
        ${SIGNING_OPENSSL} ${from})
    # Joined as text, so that the "\;" inside a pkcs11: URI of how stays as it is.
    set(${out_var} "${command};${how}" PARENT_SCOPE)
endfunction()

# The release's one signing step, target "sign" (and "release", which packs after it): it
# first builds inputs, a target of the shipped programs and of what makes the release's other
# files, in a fenced build; then, in a build whose one rule is the signing (target
# signed_release, which depends on files only: no target, so its build tool starts nothing
# else), it signs the programs one after the other from their unsigned copies into bin/,
# stopping at the first refusal (so that a wrong PIN costs one login), lays out the release
# folder in STAGE with the install rules of the shipped component, which write SHA256SUMS, and
# signs SHA256SUMS there with the same key (SHA256SUMS.p7s, detached CMS, with the chain and
# the time stamp). Only the two signing commands hold the secret; the archive is signed by the
# release target once CPack has packed it (Packaging.cmake). It first removes the archive and
# its signature, so that a failed signing leaves neither behind under the release's name. The
# signing runs again when a program is linked again or a file of the release, the signing's
# settings or the certificate changes.
function(signing_add_release_step stage inputs)
    signing_kind(SIGNING signing_kind)
    if(NOT signing_kind)
        return()
    endif()
    shipped_programs(shipped)
    set(script ${PROJECT_SOURCE_DIR}/cmake/sign-program)
    signing_program_options(SIGNING how)
    # The programs by their paths, not through their targets: a target named in the signing's
    # commands or dependencies would be built by the build that holds the secret.
    set(names "")
    set(unsigned_files "")
    foreach(program ${shipped})
        get_target_property(output_name ${program} OUTPUT_NAME)
        get_target_property(output_folder ${program} RUNTIME_OUTPUT_DIRECTORY)
        if(output_name OR NOT output_folder STREQUAL CMAKE_RUNTIME_OUTPUT_DIRECTORY)
            message(FATAL_ERROR "${program}: the signing takes a shipped program as "
                                "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program}${CMAKE_EXECUTABLE_SUFFIX}")
        endif()
        list(APPEND names ${program}${CMAKE_EXECUTABLE_SUFFIX})
        list(APPEND unsigned_files
             ${PROJECT_BINARY_DIR}/unsigned/${program}${CMAKE_EXECUTABLE_SUFFIX})
    endforeach()
    # The files that make the release's other files (Packaging.cmake); their targets are
    # inputs' (Packaging.cmake).
    get_property(release_depends GLOBAL PROPERTY RELEASE_FILE_DEPENDS)
    set(depends ${unsigned_files} ${script} ${PROJECT_SOURCE_DIR}/cmake/cms-der
        ${signing_settings})
    foreach(item ${release_depends})
        if(NOT TARGET ${item})
            list(APPEND depends ${item})
        endif()
    endforeach()
    list(GET names 0 first)
    if(NOT signing_kind STREQUAL token-certificate)
        list(APPEND depends "${SIGNING_CERTIFICATE}")
    endif()
    # A certificate on the token as osslsigncode put it into the first program.
    signing_detached_command(sign_sums SIGNING ${stage}/SHA256SUMS
                             ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${first})
    set(no_secret ${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD
        --unset=TESTKIT_SIGNING_PASSWORD)
    # The production secret only: the test kit's is for the kit's programs.
    set(production ${CMAKE_COMMAND} -E env --unset=TESTKIT_SIGNING_PASSWORD)
    set(stamp ${PROJECT_BINARY_DIR}/signed-release.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${no_secret} ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_FILE}
                ${PROJECT_BINARY_DIR}/${RELEASE_ARCHIVE_FILE}.p7s ${stage}
        COMMAND ${production} ${script} ${OSSLSIGNCODE} --programs
                ${PROJECT_BINARY_DIR}/unsigned ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${names} -- ${how}
        COMMAND ${no_secret} --unset=DESTDIR ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR}
                --component shipped --prefix ${stage}
        ${sign_sums}
        COMMAND ${no_secret} ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${depends}
        COMMENT "Signing the release"
        VERBATIM)
    add_custom_target(signed_release DEPENDS ${stamp})
    # The make that runs this target runs its signing rule alone; MAKEFLAGS would name the
    # outer make's job server, which is closed to it.
    signing_fenced_build(build_inputs ${inputs})
    add_custom_target(sign
        ${build_inputs}
        COMMAND ${production} --unset=MAKEFLAGS ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR}
                --target signed_release
        VERBATIM)
endfunction()
