# The provider's built-in texts of acctapply, set when the build is configured:
#   cmake --preset windows -DPROVIDER_MAIL_DOMAIN=mail.example.net \
#                          -DPROVIDER_START_PAGE=https://www.example.net
# They are checked here; a value that does not pass stops the configure step, so nothing is
# built with it. applier/CMakeLists.txt compiles them into the program from provider.cpp.in:
# nothing is read at run time.
include(${CMAKE_CURRENT_LIST_DIR}/ProviderChecks.cmake)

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
