// Opens the account file the way the platform's runtime reads text, and hands it to the reader.
#include "applier.h"

#include <share.h>
#include <stdio.h>

int ReadAccountPieces(const char *fileName, PieceHandler handle) {
    // Text mode: CR LF reads as LF, a lone CR stays, Ctrl-Z ends the file. Shared, so that
    // whoever else has the file open keeps it.
    FILE *file = _fsopen(fileName, "rt", _SH_DENYNO);
    if (file == nullptr)
        return 0;
    ReadAccountStream(file, handle); // a read error ends the reading; the file was opened
    fclose(file);
    return 1;
}

int ReadAccountFile(const char *fileName, bool withProfile) {
    return ReadAccountPieces(fileName,
                             withProfile ? ApplyAccountLine : ApplyAccountLineWithoutProfile);
}
