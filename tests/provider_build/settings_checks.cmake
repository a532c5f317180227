# The checks of the provider's texts on a table of values: those that pass, and those that
# do not with what the message must say.
#   cmake -P tests/provider_build/settings_checks.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ProviderChecks.cmake)

# expect(KIND VALUE PROBLEM): KIND mail_domain, start_page, web_address or version_text; PROBLEM a regular expression
# that the problem must match, or "" when the value must pass.
function(expect kind value expected)
    cmake_language(CALL provider_${kind}_problem "${value}" problem)
    # A message is one text: a ";" after a blank is where two pieces of it were joined as a
    # list.
    if(problem MATCHES " ;")
        message(SEND_ERROR "${kind} \"${value}\": the message \"${problem}\" holds a \";\"")
    endif()
    if(expected STREQUAL "")
        if(NOT problem STREQUAL "")
            message(SEND_ERROR "${kind} \"${value}\" refused: ${problem}")
        endif()
    elseif(problem STREQUAL "")
        message(SEND_ERROR "${kind} \"${value}\" passed; expected: ${expected}")
    elseif(NOT problem MATCHES "${expected}")
        message(SEND_ERROR "${kind} \"${value}\": \"${problem}\" does not say ${expected}")
    endif()
endfunction()

string(REPEAT "a" 63 label63)
string(REPEAT "a" 64 label64)
string(REPEAT "a" 62 label62)
set(domain190 "${label63}.${label63}.${label62}") # the longest mail domain taken
set(domain191 "${label63}.${label63}.${label63}")
set(host255 "${label63}.${label63}.${label63}.${label63}") # over the host-name limit
# A start page of 255 characters: "https://" (8) and a host of 247.
string(REPEAT "b" 55 label55)
set(page255 "https://${label63}.${label63}.${label63}.${label55}")
set(page256 "https://${label63}.${label63}.${label63}.${label55}b")

# Mail domains that pass.
foreach(good example.com mail.example-provider.de EXAMPLE.COM xn--mnchen-3ya.example a.b
             localhost mail.123example.net "${domain190}")
    expect(mail_domain "${good}" "")
endforeach()

# Mail domains that do not, and what the message says.
expect(mail_domain "" "empty")
expect(mail_domain "example .com" "blank")
expect(mail_domain " example.com" "blank")
expect(mail_domain "example.com " "blank")
expect(mail_domain "user@example.com" "\"@\"")
expect(mail_domain "@example.com" "\"@\"")
expect(mail_domain "ex_ample.com" "\"_\".*letters A-Z, digits")
expect(mail_domain "münchen.example" "letters A-Z.*xn--")
expect(mail_domain "example.com;x" "\";\"")
expect(mail_domain "exa\"mple.com" "\"\"\"")
expect(mail_domain "exa\\mple.com" "\"\\\\\"")
expect(mail_domain "example.com\n" "line break")
expect(mail_domain "example\tcom" "tab")
expect(mail_domain ".example.com" "empty label")
expect(mail_domain "example.com." "empty label")
expect(mail_domain "example..com" "empty label")
expect(mail_domain "-example.com" "label \"-example\".*begins or ends")
expect(mail_domain "example-.com" "label \"example-\"")
expect(mail_domain "${label64}.com" "label of 64 characters; at most 63")
expect(mail_domain "${domain191}" "191 characters long; at most 190.*64 characters")
expect(mail_domain "${host255}" "255 characters long; a host name has at most 253")
expect(mail_domain "192.168.1.1" "number.*not an IP address")
expect(mail_domain "example.42" "number")

# Start pages that pass.
foreach(good http://www.example.com https://www.example.com http://www.example.com/
             https://start.example-provider.de:8443 http://localhost:1 http://example.com:65535/
             "${page255}")
    expect(start_page "${good}" "")
endforeach()

# Start pages that do not.
expect(start_page "" "does not begin with http:// or https://")
expect(start_page "www.example.com" "does not begin")
expect(start_page "ftp://www.example.com" "does not begin")
expect(start_page "HTTP://www.example.com" "does not begin")
expect(start_page "http:/www.example.com" "does not begin")
expect(start_page "http://" "host name that is empty")
expect(start_page "http:///" "host name that is empty")
expect(start_page "http://www.example.com/start.html" "has a path")
expect(start_page "http://www.example.com//" "has a path")
expect(start_page "http://www.example.com/?" "query or fragment")
expect(start_page "http://www.example.com#top" "query or fragment")
expect(start_page "http://user:secret@www.example.com" "user name or password")
expect(start_page "http://www.example.com:0" "port \"0\".*1 to 65535")
expect(start_page "http://www.example.com:65536" "port \"65536\"")
expect(start_page "http://www.example.com:http" "port \"http\"")
expect(start_page "http://www.example.com:" "port \"\"")
expect(start_page "http://www.example.com:80:81"
       "more than one \":\" after the host \\(\"www.example.com:80:81\"\\)")
expect(start_page "http://www.example.com:080" "port \"080\".*no leading zeros")
expect(start_page "http://www.example.com:00443" "port \"00443\"")
expect(start_page "http://192.168.0.1" "host \"192.168.0.1\", which is an IP address")
expect(start_page "http://0x7f.1/" "host \"0x7f.1\", which is an IP address")
expect(start_page "http://2130706433" "IP address")
expect(start_page "http://127.0.0.1:8080" "IP address")
expect(start_page "http://www.example.com " "host name that contains a blank")
expect(start_page "http://www.exa mple.com" "host name that contains a blank")
expect(start_page "http://www.example.com\"" "host name that contains \"\"\"")
expect(start_page "http://www..example.com" "host name that has an empty label")
expect(start_page "http://-www.example.com" "host name that has the label \"-www\"")
expect(start_page "${page256}" "256 characters long; at most 255")

# Addresses of servers that the build hands to a tool (the time-stamp server): a host name or
# IPv4 address, a port, a path; nothing that splits or ends the command.
foreach(good http://timestamp.example.com https://ts.example.net/tsa/r6 http://127.0.0.1:8080/tsa
             http://timestamp.example.com/?td=sha256 http://ts.example.com:8443/a_b~c%20d)
    expect(web_address "${good}" "")
endforeach()
expect(web_address "timestamp.example.com" "does not begin with http:// or https://")
expect(web_address "http://ts.example.com/a b" "contains a blank")
expect(web_address "http://ts.example.com/\tx" "tab or line break")
expect(web_address "http://ts.example.com/\nall:" "tab or line break")
expect(web_address "http://ts.example.com/a;b" "contains \";\"")
expect(web_address "http://ts.example.com/\"x" "contains \"\"\"")
expect(web_address "http://ts.example.com/$(x)" "contains \"\\$\"")
expect(web_address "http://user@ts.example.com" "user name or password")
expect(web_address "http://ts.example.com:080/" "port \"080\"")
expect(web_address "http://ts.example.com:80:80/" "more than one \":\"")
expect(web_address "http://256.1.1.1/" "neither a host name nor an IPv4 address")
expect(web_address "http://0x7f.1/" "neither a host name nor an IPv4 address")
expect(web_address "http://ts..example.com/" "empty label")

# The version resources' texts (company, copyright, product): printable ASCII of 1 to 100
# characters, no quote or backslash, no blank at either end.
string(REPEAT "x" 100 text100)
string(REPEAT "x" 101 text101)
string(ASCII 1 control1)
string(ASCII 27 escape)
string(ASCII 127 delete)
foreach(good "Example Provider" "ISP tools" "Copyright (C) 2026 Nordlicht-Netz GmbH & Co. KG" "a"
             "It's <100%> [a] {b} ~^|`#*!?=+-_.,:/@$" "a;b" "${text100}")
    expect(version_text "${good}" "")
endforeach()
expect(version_text "" "empty")
expect(version_text "Nord \"Licht\"" "contains \"\"\".*end of the text or an escape")
expect(version_text "Nord\\Licht" "contains \"\\\\\".*escape")
expect(version_text "Nord\nLicht" "line break")
expect(version_text "Nord\rLicht" "line break")
expect(version_text "Nord\tLicht" "tab")
expect(version_text "Nord${control1}Licht" "control character")
expect(version_text "Nord${escape}Licht" "control character")
expect(version_text "Nord${delete}Licht" "control character")
expect(version_text "© 2026 Nordlicht" "beyond ASCII.*\\(C\\)")
expect(version_text "Nordlicht-Netz Köln" "beyond ASCII")
expect(version_text "€" "beyond ASCII")
expect(version_text " Nordlicht" "begins or ends with a blank")
expect(version_text "Nordlicht " "begins or ends with a blank")
expect(version_text "${text101}" "101 characters long; at most 100")
