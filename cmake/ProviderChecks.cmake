# Checks of the provider's built-in texts. Each function sets out_var to what is wrong with
# the value, as a sentence that follows the value in a message, or to "" when nothing is.
# Used by ProviderSettings.cmake and by the tests (cmake -P).

# The applier forms "user@domain" in 255 characters. A domain of at most 190 leaves room for
# user names of up to 64 characters, the most that a mail address's local part may have.
set(PROVIDER_MAIL_DOMAIN_MAX_LENGTH 190)
set(PROVIDER_START_PAGE_MAX_LENGTH 255) # the longest text the applier writes to the registry

# A host name in DNS form: labels of 1 to 63 letters A-Z, digits and "-", not beginning or
# ending with "-", joined by single dots, at most 253 characters.
function(provider_host_name_problem host out_var)
    set(problem "")
    string(LENGTH "${host}" length)
    string(REGEX MATCH "[^A-Za-z0-9.-]" bad "${host}")
    if(host STREQUAL "")
        set(problem "is empty")
    elseif(bad STREQUAL " ")
        set(problem "contains a blank")
    elseif(bad STREQUAL "@")
        set(problem "contains \"@\"")
    elseif(bad MATCHES "[\t\r\n]")
        set(problem "contains a tab or line break")
    elseif(NOT bad STREQUAL "")
        string(CONCAT problem "contains \"${bad}\"; only letters A-Z, digits, \"-\" and \".\" "
                      "may stand in a host name (an international name in its xn-- form)")
    elseif(host MATCHES "^[.]|[.][.]|[.]$")
        set(problem "has an empty label: a \".\" at its start or end, or two in a row")
    elseif(length GREATER 253)
        set(problem "is ${length} characters long; a host name has at most 253")
    else()
        string(REPLACE "." ";" labels "${host}")
        foreach(label IN LISTS labels)
            string(LENGTH "${label}" label_length)
            if(label_length GREATER 63)
                string(CONCAT problem "has a label of ${label_length} characters; at most 63 "
                              "may stand between two dots")
                break()
            elseif(label MATCHES "^-|-$")
                set(problem "has the label \"${label}\", which begins or ends with \"-\"")
                break()
            endif()
        endforeach()
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# The mail domain behind the "@" of the customers' addresses.
function(provider_mail_domain_problem domain out_var)
    provider_host_name_problem("${domain}" problem)
    string(LENGTH "${domain}" length)
    if(problem STREQUAL "" AND length GREATER PROVIDER_MAIL_DOMAIN_MAX_LENGTH)
        string(CONCAT problem "is ${length} characters long; at most "
                      "${PROVIDER_MAIL_DOMAIN_MAX_LENGTH} leave room for user names of up to 64 "
                      "characters in the 255 characters of an e-mail address")
    elseif(problem STREQUAL "" AND domain MATCHES "(^|[.])[0-9]+$")
        set(problem "ends in a number; a mail domain is a name, not an IP address")
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# A port after the host: a number from 1 to 65535, written without leading zeros.
function(provider_port_problem port out_var)
    set(problem "")
    if(NOT port MATCHES "^[1-9][0-9]*$" OR port GREATER 65535)
        string(CONCAT problem "has the port \"${port}\"; a port is a number from 1 to 65535, "
                      "with no leading zeros")
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# Whether host is an IPv4 address in any form that a browser or resolver reads as one: its
# last label a decimal or hexadecimal number (192.168.0.1, 0x7f.1, 2130706433).
function(provider_is_ip_address host out_var)
    set(ip FALSE)
    if(host MATCHES "(^|[.])([0-9]+|0[xX][0-9A-Fa-f]*)[.]?$")
        set(ip TRUE)
    endif()
    set(${out_var} ${ip} PARENT_SCOPE)
endfunction()

# The host and port of a web address: a host name (or, with allow_ip, a dotted IPv4 address)
# and an optional port after a single ":".
function(provider_authority_problem authority allow_ip out_var)
    set(problem "")
    string(REGEX REPLACE ":.*$" "" host "${authority}")
    string(REGEX MATCH ":.*$" port "${authority}")
    string(REGEX REPLACE "^:" "" port "${port}")
    provider_is_ip_address("${host}" ip)
    if(port MATCHES ":")
        string(CONCAT problem "has more than one \":\" after the host (\"${authority}\"); a port "
                      "follows a single \":\"")
    elseif(NOT port STREQUAL "" OR authority MATCHES ":$")
        provider_port_problem("${port}" problem)
    endif()
    if(NOT problem STREQUAL "")
    elseif(ip AND allow_ip)
        string(REPLACE "." ";" numbers "${host}")
        list(LENGTH numbers count)
        set(dotted_quad TRUE)
        foreach(number IN LISTS numbers)
            if(NOT number MATCHES "^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$")
                set(dotted_quad FALSE)
            endif()
        endforeach()
        if(NOT count EQUAL 4 OR NOT dotted_quad)
            string(CONCAT problem "has the host \"${host}\", which is neither a host name nor "
                          "an IPv4 address of four numbers from 0 to 255")
        endif()
    elseif(ip)
        set(problem "has the host \"${host}\", which is an IP address; give the host's name")
    else()
        provider_host_name_problem("${host}" host_problem)
        if(NOT host_problem STREQUAL "")
            set(problem "has a host name that ${host_problem}")
        endif()
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# The browser's start page: http:// or https://, a host name, an optional port, and no path
# beyond a single "/".
function(provider_start_page_problem url out_var)
    set(problem "")
    string(LENGTH "${url}" length)
    string(REGEX REPLACE "^https?://" "" rest "${url}")
    string(REGEX REPLACE "/$" "" authority "${rest}")
    if(length GREATER PROVIDER_START_PAGE_MAX_LENGTH)
        set(problem "is ${length} characters long; at most ${PROVIDER_START_PAGE_MAX_LENGTH}")
    elseif(rest STREQUAL url)
        set(problem "does not begin with http:// or https://")
    elseif(rest MATCHES "[@]")
        set(problem "carries a user name or password (\"@\"); a start page names only the host")
    elseif(rest MATCHES "[?#]")
        set(problem "carries a query or fragment (\"?\" or \"#\"); give only the host")
    elseif(authority MATCHES "/")
        set(problem "has a path; give only the scheme and host, as in http://www.example.com")
    else()
        provider_authority_problem("${authority}" FALSE problem)
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# A server's address that the build hands to a tool, such as the time-stamp server:
# http:// or https://, a host name or IPv4 address, an optional port, and a path and query
# of letters, digits and - . _ ~ % / ? = & + only, so that nothing in it can split or end
# the command that takes it.
function(provider_web_address_problem url out_var)
    set(problem "")
    string(REGEX REPLACE "^https?://" "" rest "${url}")
    string(REGEX MATCH "[^A-Za-z0-9._~%/?=&+:-]" bad "${rest}")
    string(REGEX REPLACE "[/?].*$" "" authority "${rest}")
    string(LENGTH "${url}" length)
    if(length GREATER 2048)
        set(problem "is ${length} characters long; at most 2048")
    elseif(rest STREQUAL url)
        set(problem "does not begin with http:// or https://")
    elseif(bad STREQUAL " ")
        set(problem "contains a blank")
    elseif(bad MATCHES "[\t\r\n]")
        set(problem "contains a tab or line break")
    elseif(bad STREQUAL "@")
        set(problem "carries a user name or password (\"@\")")
    elseif(NOT bad STREQUAL "")
        string(CONCAT problem "contains \"${bad}\"; only letters A-Z, digits and "
                      "- . _ ~ % / ? = & + : may stand in it")
    else()
        provider_authority_problem("${authority}" TRUE problem)
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# The texts of the programs' version resources (company, copyright, product), which Explorer
# shows in a program's properties. windres reads them inside a quoted string of the resource
# script and stores them in UTF-16 taken from the script's code page, so only printable ASCII
# comes through the same on every build host and every Windows: no quote or backslash (the
# script's escapes), no control character, no letter beyond ASCII ("(C)" for the sign).
set(PROVIDER_VERSION_TEXT_MAX_LENGTH 100)
function(provider_version_text_problem text out_var)
    set(problem "")
    string(LENGTH "${text}" length)
    string(REGEX REPLACE "[ -~]" "" beyond "${text}") # all but printable ASCII
    if(text STREQUAL "")
        set(problem "is empty")
    elseif(beyond MATCHES "[\t\r\n]")
        set(problem "contains a tab or line break")
    elseif(NOT beyond STREQUAL "")
        string(CONCAT problem "contains a control character or one beyond ASCII; only "
                      "printable ASCII characters may stand in it (write (C) for the "
                      "copyright sign)")
    elseif(text MATCHES "[\"\\]")
        string(CONCAT problem "contains \"${CMAKE_MATCH_0}\", which the resource script "
                      "would read as the end of the text or an escape")
    elseif(text MATCHES "^ | $")
        set(problem "begins or ends with a blank")
    elseif(length GREATER PROVIDER_VERSION_TEXT_MAX_LENGTH)
        string(CONCAT problem "is ${length} characters long; at most "
                      "${PROVIDER_VERSION_TEXT_MAX_LENGTH}")
    endif()
    set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()
