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

# The version resources' texts (company, copyright, product): any UTF-8 text of 1 to 100
# UTF-16 units without control characters or a blank at either end.
string(REPEAT "x" 100 text100)
string(REPEAT "x" 101 text101)
string(REPEAT "日" 100 cjk100)
string(REPEAT "日" 101 cjk101)
string(REPEAT "𠀋" 50 beyond50) # beyond U+FFFF: two units each
string(REPEAT "x" 99 text99)
string(ASCII 1 control1)
string(ASCII 27 escape)
string(ASCII 127 delete)
# Bytes that are no UTF-8, and UTF-8's forms of what it must not carry.
string(ASCII 128 x80)
string(ASCII 143 x8F)
string(ASCII 175 xAF)
string(ASCII 191 xBF)
string(ASCII 192 xC0)
string(ASCII 193 xC1)
string(ASCII 194 xC2)
string(ASCII 195 xC3)
string(ASCII 224 xE0)
string(ASCII 237 xED)
string(ASCII 240 xF0)
string(ASCII 244 xF4)
string(ASCII 245 xF5)
string(ASCII 255 xFF)
string(ASCII 144 x90)
string(ASCII 160 xA0)
string(ASCII 133 x85)
string(ASCII 159 x9F)
foreach(good "Example Provider" "ISP tools" "Copyright (C) 2026 Nordlicht-Netz GmbH & Co. KG" "a"
             "It's <100%> [a] {b} ~^|`#*!?=+-_.,:/@$" "a;b" "${text100}" "Nord \"Licht\""
             "Nord\\Licht" "Müller & Söhne Internet GmbH" "© 2026 Müller & Söhne – Łódź"
             "Straße" "€" "ß" "北光ネット 接続ツール" "${cjk100}" "${beyond50}" "𠀋" "Ω𝄞"
             "Nord\\x00fcLicht" "@PROVIDER_COPYRIGHT@ \${x}" "${xC2}${xA0}Nord" # a no-break space
             "${xF4}${x8F}${xBF}${xBF}") # U+10FFFF, the last code point
    expect(version_text "${good}" "")
endforeach()
expect(version_text "" "empty")
expect(version_text "Nord\nLicht" "line break \\(character 5\\)")
expect(version_text "Nord\rLicht" "line break")
expect(version_text "Nord\tLicht" "tab")
expect(version_text "Nord${control1}Licht" "control character U\\+0001 \\(character 5\\)")
expect(version_text "Nördlich${escape}" "control character U\\+001B \\(character 9\\)")
expect(version_text "Nord${delete}Licht" "control character U\\+007F")
expect(version_text "Nord${xC2}${x85}Licht" "control character U\\+0085") # next line, C1
expect(version_text "${xC2}${x9F}" "control character U\\+009F")
expect(version_text " Nordlicht" "begins or ends with a blank")
expect(version_text "Nordlicht " "begins or ends with a blank")
expect(version_text "${text101}" "101 characters long; at most 100$")
expect(version_text "${cjk101}" "101 characters long; at most 100$")
expect(version_text "${beyond50}x" "101 characters long \\(each character beyond U\\+FFFF counts as two\\)")
expect(version_text "${text99}𠀋" "101 characters long \\(each")
# Not UTF-8: a byte in another code page, stray continuation bytes, a character cut short or
# at the text's end, overlong forms, surrogates and what lies beyond U+10FFFF.
expect(version_text "M${xFF}ller" "not valid UTF-8: the byte 0xFF at byte 2 begins no character")
expect(version_text "Nord${x80}" "not valid UTF-8: the byte 0x80 at byte 5 begins")
expect(version_text "${xBF}" "byte 0xBF at byte 1 begins no character")
expect(version_text "K${xC3}ln" "not valid UTF-8: the character at byte 2 is cut short")
expect(version_text "K${xC3}" "not valid UTF-8: the text ends inside the character at byte 2")
expect(version_text "${xF0}${x90}${x80}" "ends inside the character at byte 1")
expect(version_text "${xC0}${xAF}" "byte 0xC0 at byte 1 begins no character") # overlong "/"
expect(version_text "${xC1}${xBF}" "byte 0xC1")
expect(version_text "${xE0}${x80}${xAF}" "character at byte 1 is written in more bytes than it takes")
expect(version_text "${xF0}${x80}${x80}${xAF}" "more bytes than it takes")
expect(version_text "a${xED}${xA0}${x80}" "bytes at byte 2 stand for a UTF-16 surrogate")
expect(version_text "${xF4}${x90}${x80}${x80}" "character at byte 1 lies beyond U\\+10FFFF")
expect(version_text "${xF5}${x80}${x80}${x80}" "byte 0xF5 at byte 1 begins no character")

# The wide strings that the resource script and program_version.h get: every UTF-16 unit as
# \x and four digits, a character beyond U+FFFF as its two surrogates, so that a letter after
# an escape is never read as one more digit of it.
function(expect_escapes text expected)
    provider_version_text_escapes("${text}" escapes)
    if(NOT escapes STREQUAL expected)
        message(SEND_ERROR "\"${text}\" as escapes: ${escapes}, expected ${expected}")
    endif()
endfunction()
expect_escapes("a" "\\x0061")
expect_escapes("üb" "\\x00FC\\x0062")
expect_escapes("\"\\" "\\x0022\\x005C")
expect_escapes("© –Ł" "\\x00A9\\x0020\\x2013\\x0141")
expect_escapes("日𠀋" "\\x65E5\\xD840\\xDC0B")
expect_escapes("${xF4}${x8F}${xBF}${xBF}" "\\xDBFF\\xDFFF")
