// Writes the user name into the mail and news identity and the dial-up profile.
#include <windows.h>

#include "applier_platform.h"
#include "confirmation_text.h"

#include <string.h>

namespace {

const char MailAccountKey[] = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";
const char NewsAccountKey[] = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000002";
const char ServiceFile[] = ".\\ondrel.cms";
const char ProfileFile[] = "..\\ondrel.cmp";
const char ProfileSection[] = "Connection Manager";

// The registry identity, the companion's start and the confirmation.
void ApplyUserName(const char *userName, const char *address, const CompanionPath &companion) {
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Microsoft\\Outlook Express", "UserName",
                      userName);
    SetRegistryString(HKEY_CURRENT_USER, MailAccountKey, "POP3 User Name", userName);
    SetRegistryString(HKEY_CURRENT_USER, MailAccountKey, "SMTP Display Name", userName);
    SetRegistryString(HKEY_CURRENT_USER, MailAccountKey, "SMTP Email Address", address);
    SetRegistryString(HKEY_CURRENT_USER, NewsAccountKey, "NNTP Display Name", userName);
    SetRegistryString(HKEY_CURRENT_USER, NewsAccountKey, "NNTP Email Address", address);

    StartCompanion(companion);
    ShowMessage(ConfirmationText, ConfirmationCaption);
}

// The three dial-up profile entries. Each write reads the whole file and writes it anew, so
// two runs writing at once could lose what the other wrote: they take turns.
void WriteDialUpProfile(const char *userName) {
    void *lock = TakeProfileLock();
    WritePrivateProfileStringA("Connect Actions", "1", "iexplore.exe", ServiceFile);
    // A CR would end the line in the profile file and let the rest of the name stand there
    // as keys or sections of its own, so such a name is kept out of the profile.
    if (strchr(userName, '\r') == nullptr)
        WritePrivateProfileStringA(ProfileSection, "UserName", userName, ProfileFile);
    WritePrivateProfileStringA(ProfileSection, "RememberPassword", "", ProfileFile);
    ReleaseProfileLock(lock);
}

} // namespace

void ApplyUserNameLine(const char *userName, void *settings) {
    const ApplySettings *apply = static_cast<const ApplySettings *>(settings);
    // A user name whose address would exceed 255 characters is refused whole, silently: its
    // name without its address would have the mail client send under the address of whoever
    // was set up before.
    char address[TextBufferSize];
    if (!FormMailAddress(userName, address))
        return;
    ApplyUserName(userName, address, apply->companion);
    if (apply->withProfile)
        WriteDialUpProfile(userName);
}
