# The provider's built-in texts, set when the build is configured:
#   cmake --preset windows -DPROVIDER_MAIL_DOMAIN=mail.example.net \
#                          -DPROVIDER_START_PAGE=https://www.example.net \
#                          -DPROVIDER_COMPANY_NAME="Example Net GmbH"
# They are checked here; the values that do not pass are named all at once and stop the
# configure step, so nothing is built with them. applier/CMakeLists.txt compiles the mail domain and start page into acctapply
# from provider.cpp.in; the company, copyright and product stand in both programs' version
# resources (program_version.h.in, ShippedProgram.cmake). Nothing is read at run time.
include_guard(GLOBAL)

set(PROVIDER_MAIL_DOMAIN "example.com" CACHE STRING
    "Mail domain of the customers' e-mail addresses (user@domain), a host name")
set(PROVIDER_START_PAGE "http://www.example.com" CACHE STRING
    "The browser's start page that acctapply sets: http:// or https://, a host, no path")

set(PROVIDER_COMPANY_NAME "Example Provider" CACHE STRING
    "CompanyName of both programs' version resources: any text in UTF-8, at most 100 characters")
set(PROVIDER_COPYRIGHT "Copyright (C) Example Provider" CACHE STRING
    "LegalCopyright of both programs' version resources: any text in UTF-8, at most 100 characters")
set(PROVIDER_PRODUCT_NAME "ISP tools" CACHE STRING
    "ProductName of both programs' version resources: any text in UTF-8, at most 100 characters")

# Every value that fails its check is named, each in a paragraph of its own, and only then
# does the configure step stop: a provider mends them all in one go.
set(provider_refusals "")
function(refuse_provider_value setting value problem advice)
    # A version text is shown as it came only when it holds nothing that a terminal would act
    # on or could not show; the problem then says where the character or byte is.
    set(shown " \"${value}\"")
    if(problem MATCHES "^(is not valid UTF-8|contains the control character|contains a tab)")
        set(shown "")
    endif()
    set(refusals "${provider_refusals}")
    string(APPEND refusals "${setting}${shown} ${problem}.\n${advice}\n\n")
    set(provider_refusals "${refusals}" PARENT_SCOPE)
endfunction()

provider_mail_domain_problem("${PROVIDER_MAIL_DOMAIN}" mail_domain_problem)
if(NOT mail_domain_problem STREQUAL "")
    refuse_provider_value(PROVIDER_MAIL_DOMAIN "${PROVIDER_MAIL_DOMAIN}" "${mail_domain_problem}"
        "Give the domain behind the \"@\" of the customers' addresses, such as example.com: letters, digits, \"-\" and \".\" in DNS form, at most ${PROVIDER_MAIL_DOMAIN_MAX_LENGTH} characters.")
endif()

provider_start_page_problem("${PROVIDER_START_PAGE}" start_page_problem)
if(NOT start_page_problem STREQUAL "")
    refuse_provider_value(PROVIDER_START_PAGE "${PROVIDER_START_PAGE}" "${start_page_problem}"
        "Give an address such as https://www.example.com: http:// or https://, a host name, perhaps a port, no path, at most ${PROVIDER_START_PAGE_MAX_LENGTH} characters.")
endif()

foreach(setting PROVIDER_COMPANY_NAME PROVIDER_COPYRIGHT PROVIDER_PRODUCT_NAME)
    provider_version_text_problem("${${setting}}" version_text_problem)
    if(NOT version_text_problem STREQUAL "")
        refuse_provider_value(${setting} "${${setting}}" "${version_text_problem}"
            "Give a text in UTF-8 of 1 to ${PROVIDER_VERSION_TEXT_MAX_LENGTH} characters without control characters or a blank at either end, such as \"© 2026 Müller & Söhne GmbH\".")
    endif()
endforeach()

if(NOT provider_refusals STREQUAL "")
    string(REGEX REPLACE "\n+$" "" provider_refusals "${provider_refusals}")
    message(FATAL_ERROR "${provider_refusals}")
endif()

# The version texts as the escapes of wide strings, for program_version.h.in.
provider_version_text_escapes("${PROVIDER_COMPANY_NAME}" PROVIDER_COMPANY_NAME_UTF16)
provider_version_text_escapes("${PROVIDER_COPYRIGHT}" PROVIDER_COPYRIGHT_UTF16)
provider_version_text_escapes("${PROVIDER_PRODUCT_NAME}" PROVIDER_PRODUCT_NAME_UTF16)
