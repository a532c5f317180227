// Reading a file whole, its SHA-256 and its identity, for the tests and the kit.
#include "whole_file.h"

#include <windows.h>

#include <stdio.h>

bool ReadWholeFile(const std::wstring &path, std::string *text) {
    text->clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text->append(buffer, read);
    CloseHandle(file);
    return true;
}

std::string Sha256Hex(const std::string &bytes) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return "";
    HCRYPTHASH hash = 0;
    BYTE digest[32];
    DWORD size = sizeof digest;
    const bool hashed = CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
                        CryptHashData(hash, reinterpret_cast<const BYTE *>(bytes.data()),
                                      static_cast<DWORD>(bytes.size()), 0) &&
                        CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) &&
                        size == sizeof digest;
    if (hash != 0)
        CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    if (!hashed)
        return "";
    static const char Digits[] = "0123456789abcdef";
    std::string hex;
    for (BYTE b : digest) {
        hex.push_back(Digits[b >> 4]);
        hex.push_back(Digits[b & 15]);
    }
    return hex;
}

std::string FileIdentity(void *file) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(static_cast<HANDLE>(file), &information))
        return "";
    char text[32];
    snprintf(text, sizeof text, "%08lx-%08lx%08lx", information.dwVolumeSerialNumber,
             information.nFileIndexHigh, information.nFileIndexLow);
    return text;
}
