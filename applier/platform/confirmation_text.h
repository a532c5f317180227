// The box that tells the customer the changes were made: "Die Änderungen wurden durchgeführt." /
// "Bitte trennen Sie die Verbindung und melden " / "sich mit Ihrem neuen Benutzernamen an.",
// in Windows-1252 bytes, which ShowMessage shows as Unicode text. The tests and the benchmark's
// yardstick show the very same box from it.
#pragma once

const char *const ConfirmationText = "Die \xC4nderungen wurden durchgef\xFChrt.\n"
                                     "Bitte trennen Sie die Verbindung und melden \n"
                                     "sich mit Ihrem neuen Benutzernamen an.";
const char *const ConfirmationCaption = "Info";
