# Authenticode signing of the shipped programs, when a certificate is given:
#   cmake --preset windows -DSIGNING_CERTIFICATE=provider.pfx [-DSIGNING_TIMESTAMP_URL=URL]
#   cmake --preset windows -DSIGNING_PKCS11_MODULE=/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so \
#         -DSIGNING_KEY="pkcs11:token=Release;object=signing" \
#         -DSIGNING_CERTIFICATE=provider.pem        (or a pkcs11: URI of it on the token)
# The .pfx's password, or the token's PIN, is read from the environment variable
# SIGNING_PASSWORD when the programs are built, by cmake/sign-program; it is never passed to
# CMake, so neither the cache, the generated build files nor the command lines that the build
# echoes hold it. Every other step of the build runs without it in its environment.
include(${CMAKE_CURRENT_LIST_DIR}/ProviderChecks.cmake)

# The password belongs in the environment only: a -D would keep it in CMakeCache.txt.
if(DEFINED CACHE{SIGNING_PASSWORD} OR DEFINED SIGNING_PASSWORD)
    unset(SIGNING_PASSWORD CACHE)
    unset(SIGNING_PASSWORD)
    message(FATAL_ERROR
            "SIGNING_PASSWORD was given to CMake, which would keep it in CMakeCache.txt; it has "
            "been removed from the cache. Give it in the environment of the build instead:\n"
            "  IFS= read -rs SIGNING_PASSWORD && export SIGNING_PASSWORD")
endif()

set(SIGNING_CERTIFICATE "" CACHE STRING
    "Certificate to sign with: a .pfx with its key, a PEM or DER file, or a pkcs11: URI")
set(SIGNING_KEY "" CACHE STRING
    "pkcs11: URI of the signing key on the token of SIGNING_PKCS11_MODULE")
set(SIGNING_PKCS11_MODULE "" CACHE FILEPATH "PKCS#11 module (.so) of the token holding the key")
set(SIGNING_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server for the signatures; empty: no time stamp")
# A relative path is taken from the folder that cmake is started in, and kept absolute, so
# that the build's own re-run of the configure step finds the same file.
set_property(CACHE SIGNING_CERTIFICATE PROPERTY TYPE STRING)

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

set(signing_kind "")
if(SIGNING_CERTIFICATE MATCHES "^pkcs11:")
    set(signing_kind token-certificate)
    signing_require_pkcs11_uri(SIGNING_CERTIFICATE "${SIGNING_CERTIFICATE}")
elseif(SIGNING_CERTIFICATE)
    if(NOT IS_ABSOLUTE "${SIGNING_CERTIFICATE}")
        signing_absolute_path("${SIGNING_CERTIFICATE}" absolute)
        set_property(CACHE SIGNING_CERTIFICATE PROPERTY VALUE "${absolute}")
    endif()
    signing_require_file(SIGNING_CERTIFICATE "${SIGNING_CERTIFICATE}")
    if(SIGNING_CERTIFICATE MATCHES "[.]([pP][fF][xX]|[pP]12)$")
        set(signing_kind pkcs12)
    else()
        set(signing_kind certificate-file)
    endif()
endif()

if(SIGNING_PKCS11_MODULE AND NOT SIGNING_KEY)
    message(FATAL_ERROR "SIGNING_PKCS11_MODULE is set but SIGNING_KEY is not: give the key on "
                        "the token as a pkcs11: URI")
elseif(SIGNING_KEY AND NOT SIGNING_PKCS11_MODULE)
    message(FATAL_ERROR "SIGNING_KEY is set but SIGNING_PKCS11_MODULE is not: name the token's "
                        "PKCS#11 module (.so)")
elseif(SIGNING_KEY)
    signing_require_pkcs11_uri(SIGNING_KEY "${SIGNING_KEY}")
    signing_require_file(SIGNING_PKCS11_MODULE "${SIGNING_PKCS11_MODULE}")
    if(signing_kind STREQUAL "")
        message(FATAL_ERROR "SIGNING_KEY is set but SIGNING_CERTIFICATE is not: give the key's "
                            "certificate as a file (PEM or DER) or a pkcs11: URI")
    elseif(signing_kind STREQUAL pkcs12)
        message(FATAL_ERROR "SIGNING_CERTIFICATE is a PKCS#12 file, which holds its own key, "
                            "but SIGNING_KEY names one on a token: give the token's certificate")
    endif()
elseif(signing_kind STREQUAL token-certificate)
    message(FATAL_ERROR "SIGNING_CERTIFICATE is a pkcs11: URI but SIGNING_KEY and "
                        "SIGNING_PKCS11_MODULE are not set")
elseif(signing_kind STREQUAL certificate-file)
    message(FATAL_ERROR "SIGNING_CERTIFICATE is a certificate without its key: give the key "
                        "on its token with SIGNING_KEY and SIGNING_PKCS11_MODULE, or a .pfx")
endif()

# What sign-program is given, by its option names.
set(signing_certificate "${SIGNING_CERTIFICATE}")
set(signing_module "${SIGNING_PKCS11_MODULE}")
set(signing_key "${SIGNING_KEY}")
set(signing_timestamp "${SIGNING_TIMESTAMP_URL}")

if(signing_kind)
    if(NOT SIGNING_TIMESTAMP_URL STREQUAL "")
        provider_web_address_problem("${SIGNING_TIMESTAMP_URL}" timestamp_problem)
        if(NOT timestamp_problem STREQUAL "")
            message(FATAL_ERROR "SIGNING_TIMESTAMP_URL \"${SIGNING_TIMESTAMP_URL}\" "
                                "${timestamp_problem}.\nGive an address such as "
                                "http://timestamp.example.com: http:// or https://, a host, "
                                "perhaps a port and a path.")
        endif()
    endif()
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    if(NOT DEFINED ENV{SIGNING_PASSWORD})
        message(WARNING "SIGNING_CERTIFICATE is set but SIGNING_PASSWORD is not: set it in the "
                        "environment of the build, or signing will fail")
    endif()
    if(SIGNING_KEY)
        message(STATUS "Signing the programs with ${SIGNING_KEY} through ${SIGNING_PKCS11_MODULE}")
    else()
        message(STATUS "Signing the programs with ${SIGNING_CERTIFICATE}")
    endif()
    # No compiler, linker, resource compiler or build-time converter sees the secret: only
    # the signing step below. It is the one custom command of a shipped program's target
    # (BackdropArtwork.cmake converts the picture in a target of its own), which therefore
    # runs its custom commands without the launcher.
    set(without_secret "${CMAKE_COMMAND} -E env --unset=SIGNING_PASSWORD")
    set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${without_secret}")
    set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${without_secret}")
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${without_secret}")
endif()

# The signing's settings (never the secret), rewritten only when they change, so that a
# program is signed again when they do. A CMake file of SIGN_CERTIFICATE, SIGN_MODULE,
# SIGN_KEY and SIGN_TIMESTAMP, which the test kit's signing reads too: a pkcs11: URI holds
# ";", which a -D list would split.
if(signing_kind)
    set(signing_settings ${PROJECT_BINARY_DIR}/signing-settings.cmake)
    set(settings "")
    foreach(option certificate module key timestamp)
        string(TOUPPER ${option} name)
        string(APPEND settings "set(SIGN_${name} [==[${signing_${option}}]==])\n")
    endforeach()
    set(written "")
    if(EXISTS ${signing_settings})
        file(READ ${signing_settings} written)
    endif()
    if(NOT written STREQUAL settings)
        file(WRITE ${signing_settings} "${settings}")
    endif()
endif()

# Signs the program in place right after its link, keeping the unsigned file, which is the
# same from build to build, as unsigned/NAME.exe in the build folder. A failed signing
# removes the program, so that the next build links and signs it again.
function(sign_shipped_program target)
    if(NOT signing_kind OR NOT target IN_LIST SHIPPED_PROGRAMS)
        return()
    endif()
    set(script ${PROJECT_SOURCE_DIR}/cmake/sign-program)
    # A pkcs11: URI's ";" must stay inside its argument, not split the list.
    set(how "")
    foreach(option certificate module key timestamp)
        set(value "${signing_${option}}")
        if(NOT value STREQUAL "")
            string(REPLACE ";" "\\;" value "${value}")
            list(APPEND how --${option} "${value}")
        endif()
    endforeach()
    set(depends ${script} ${signing_settings})
    if(NOT signing_kind STREQUAL token-certificate)
        list(APPEND depends "${SIGNING_CERTIFICATE}")
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${script} ${OSSLSIGNCODE} $<TARGET_FILE:${target}> ${PROJECT_BINARY_DIR}/unsigned
                ${how}
        COMMENT "Signing ${target}.exe"
        VERBATIM)
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_CUSTOM "")
    # A new certificate, setting or signing script signs again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${depends})
endfunction()
