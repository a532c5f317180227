# Authenticode signing of the shipped programs, when a certificate is given:
#   cmake --preset windows -DSIGNING_CERTIFICATE=provider.pfx [-DSIGNING_TIMESTAMP_URL=URL]
# The certificate's password is read from the environment variable SIGNING_PASSWORD when the
# programs are built, by cmake/sign-program; it is never passed to CMake, so neither the
# cache, the generated build files nor the command lines that the build echoes hold it.
set(SIGNING_CERTIFICATE "" CACHE FILEPATH
    "PKCS#12 file (.pfx) to sign the programs with; empty: the programs stay unsigned")
set(SIGNING_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server for the signatures; empty: no time stamp")

if(SIGNING_CERTIFICATE)
    get_filename_component(signing_certificate "${SIGNING_CERTIFICATE}" ABSOLUTE
                           BASE_DIR "${PROJECT_SOURCE_DIR}")
    if(NOT EXISTS "${signing_certificate}" OR IS_DIRECTORY "${signing_certificate}")
        message(FATAL_ERROR "SIGNING_CERTIFICATE: no such file: ${signing_certificate}")
    endif()
    if(SIGNING_TIMESTAMP_URL AND NOT SIGNING_TIMESTAMP_URL MATCHES "^https?://[^ ]+$")
        message(FATAL_ERROR
                "SIGNING_TIMESTAMP_URL: not an http:// or https:// URL: ${SIGNING_TIMESTAMP_URL}")
    endif()
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    if(NOT DEFINED ENV{SIGNING_PASSWORD})
        message(WARNING "SIGNING_CERTIFICATE is set but SIGNING_PASSWORD is not: set it in the "
                        "environment of the build, or signing will fail")
    endif()
    message(STATUS "Signing the programs with ${signing_certificate}")
endif()

# Signs the program in place right after its link, keeping the unsigned file, which is the
# same from build to build, as unsigned/NAME.exe in the build folder. A failed signing
# removes the program, so that the next build links and signs it again.
function(sign_shipped_program target)
    if(NOT SIGNING_CERTIFICATE OR NOT target IN_LIST SHIPPED_PROGRAMS)
        return()
    endif()
    set(script ${PROJECT_SOURCE_DIR}/cmake/sign-program)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${script} ${OSSLSIGNCODE} $<TARGET_FILE:${target}> ${signing_certificate}
                ${PROJECT_BINARY_DIR}/unsigned ${SIGNING_TIMESTAMP_URL}
        COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
        VERBATIM)
    # A new certificate or signing script signs again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${signing_certificate} ${script})
endfunction()
