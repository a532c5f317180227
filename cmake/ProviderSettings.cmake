# The provider's built-in texts, set when the build is configured:
#   cmake --preset windows -DPROVIDER_MAIL_DOMAIN=mail.example.net \
#                          -DPROVIDER_START_PAGE=https://www.example.net \
#                          -DPROVIDER_COMPANY_NAME="Example Net GmbH"
# They are checked here; a value that does not pass stops the configure step, so nothing is
# built with it. applier/CMakeLists.txt compiles the mail domain and start page into acctapply
# from provider.cpp.in; the company, copyright and product stand in both programs' version
# resources (program_version.h.in, ShippedProgram.cmake). Nothing is read at run time.
include_guard(GLOBAL)

set(PROVIDER_MAIL_DOMAIN "example.com" CACHE STRING
    "Mail domain of the customers' e-mail addresses (user@domain), a host name")
set(PROVIDER_START_PAGE "http://www.example.com" CACHE STRING
    "The browser's start page that acctapply sets: http:// or https://, a host, no path")

provider_mail_domain_problem("${PROVIDER_MAIL_DOMAIN}" mail_domain_problem)
if(NOT mail_domain_problem STREQUAL "")
    message(FATAL_ERROR
        "PROVIDER_MAIL_DOMAIN \"${PROVIDER_MAIL_DOMAIN}\" ${mail_domain_problem}.\n"
        "Give the domain behind the \"@\" of the customers' addresses, such as example.com: "
        "letters, digits, \"-\" and \".\" in DNS form, at most "
        "${PROVIDER_MAIL_DOMAIN_MAX_LENGTH} characters.")
endif()

provider_start_page_problem("${PROVIDER_START_PAGE}" start_page_problem)
if(NOT start_page_problem STREQUAL "")
    message(FATAL_ERROR
        "PROVIDER_START_PAGE \"${PROVIDER_START_PAGE}\" ${start_page_problem}.\n"
        "Give an address such as https://www.example.com: http:// or https://, a host name, "
        "perhaps a port, no path, at most ${PROVIDER_START_PAGE_MAX_LENGTH} characters.")
endif()

set(PROVIDER_COMPANY_NAME "Example Provider" CACHE STRING
    "CompanyName of both programs' version resources: printable ASCII, no quote or backslash")
set(PROVIDER_COPYRIGHT "Copyright (C) Example Provider" CACHE STRING
    "LegalCopyright of both programs' version resources: printable ASCII, no quote or backslash")
set(PROVIDER_PRODUCT_NAME "ISP tools" CACHE STRING
    "ProductName of both programs' version resources: printable ASCII, no quote or backslash")
foreach(setting PROVIDER_COMPANY_NAME PROVIDER_COPYRIGHT PROVIDER_PRODUCT_NAME)
    provider_version_text_problem("${${setting}}" version_text_problem)
    if(NOT version_text_problem STREQUAL "")
        message(FATAL_ERROR
            "${setting} \"${${setting}}\" ${version_text_problem}.\n"
            "Give a text of 1 to ${PROVIDER_VERSION_TEXT_MAX_LENGTH} printable ASCII characters "
            "without a quote or backslash, such as \"Copyright (C) 2026 Example Net GmbH\".")
    endif()
endforeach()
