// Makes the platform palette for a packed bitmap.
#include <windows.h>

#include "backdrop_platform.h"

HPALETTE BuildDibPalette(const unsigned char *bitmap) {
    constexpr WORD PaletteVersion = 0x300;
    const uint16_t count = DibPaletteEntryCount(bitmap);
    if (count == 0)
        return nullptr;

    // LOGPALETTE declares one entry of its own; the record has room for count more.
    const SIZE_T recordSize = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count;
    LOGPALETTE *record = static_cast<LOGPALETTE *>(LocalAlloc(LPTR, recordSize));
    if (record == nullptr)
        return nullptr;
    record->palVersion = PaletteVersion;
    record->palNumEntries = count;
    FillDibPaletteEntries(bitmap, reinterpret_cast<unsigned char *>(record->palPalEntry));

    HPALETTE palette = CreatePalette(record);
    LocalFree(record);
    return palette;
}
