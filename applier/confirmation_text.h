// The box that tells the customer the changes were made: "Die Änderungen wurden durchgeführt." /
// "Bitte trennen Sie die Verbindung und melden " / "sich mit Ihrem neuen Benutzernamen an.",
// in Unicode: the ANSI bytes would show other letters on every system whose code page is not
// 1252. A header of its own, so that the benchmark's yardstick shows the very same box.
#pragma once

const wchar_t *const ConfirmationText = L"Die \u00C4nderungen wurden durchgef\u00FChrt.\n"
                                        L"Bitte trennen Sie die Verbindung und melden \n"
                                        L"sich mit Ihrem neuen Benutzernamen an.";
const wchar_t *const ConfirmationCaption = L"Info";
