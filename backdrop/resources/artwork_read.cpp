// Reads a provider's PNG or JPEG artwork row by row, refusing damaged, over-large and other
// files (see artwork_read.h). Both libraries report errors by longjmp, so the functions that
// call them hold only plain data.
#include "artwork_read.h"

#include <errno.h>
#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>
// After jpeglib.h, which it needs: the codes of the library's messages.
#include <jerror.h>
#include <png.h>

namespace {

constexpr int RgbaBytes = 4;
// One decoded row, and an interlaced PNG whole.
unsigned char Row[static_cast<size_t>(ArtworkMaxSide) * RgbaBytes];
unsigned char Interlaced[static_cast<size_t>(ArtworkMaxInterlacedPixels) * RgbaBytes];

// 0, with the reason in why, when a picture of this size is not taken.
int SizeTaken(unsigned long width, unsigned long height, char *why, size_t whySize) {
    if (width == 0 || height == 0) {
        snprintf(why, whySize, "it is %lu x %lu pixels, an empty picture", width, height);
        return 0;
    }
    if (width > static_cast<unsigned long>(ArtworkMaxSide) ||
        height > static_cast<unsigned long>(ArtworkMaxSide) ||
        static_cast<unsigned long long>(width) * height >
            static_cast<unsigned long long>(ArtworkMaxPixels)) {
        snprintf(why, whySize,
                 "it declares %lu x %lu pixels; at most %lld pixels and %d a side are taken", width,
                 height, ArtworkMaxPixels, ArtworkMaxSide);
        return 0;
    }
    return 1;
}

// The longest chunk beside the image's own that is passed over: libpng refuses a longer one
// even when it reads past it.
constexpr long PngMaxChunk = ArtworkMaxPngMemory / 2;

struct PngFailure {
    jmp_buf jump;
    char *why;
    size_t whySize;
    size_t allocated; // bytes that libpng holds now, under ArtworkMaxPngMemory
    int outOfBudget;  // an allocation was refused for the budget
};

void PngError(png_structp png, png_const_charp message) {
    PngFailure *failure = static_cast<PngFailure *>(png_get_error_ptr(png));
    if (failure->outOfBudget)
        snprintf(failure->why, failure->whySize,
                 "reading it needs more than the %ld MB that a PNG is given",
                 ArtworkMaxPngMemory / (1024 * 1024));
    else if (strstr(message, "chunk data is too large") != nullptr)
        snprintf(failure->why, failure->whySize,
                 "%s: it holds a chunk of more than %ld MB beside its image (a text, a colour "
                 "profile or an editor's data, none of which is used); save it again as a "
                 "plain PNG without them",
                 message, PngMaxChunk / (1024 * 1024));
    else
        snprintf(failure->why, failure->whySize, "%s", message);
    longjmp(failure->jump, 1);
}

// libpng's memory, counted: each block carries its size in front of it.
constexpr size_t BlockHeader = alignof(max_align_t);

png_voidp PngAllocate(png_structp png, png_alloc_size_t size) {
    PngFailure *failure = static_cast<PngFailure *>(png_get_mem_ptr(png));
    const size_t budget = static_cast<size_t>(ArtworkMaxPngMemory);
    if (size > budget - BlockHeader || failure->allocated > budget - BlockHeader - size) {
        failure->outOfBudget = 1;
        return nullptr;
    }
    unsigned char *block = static_cast<unsigned char *>(malloc(BlockHeader + size));
    if (block == nullptr)
        return nullptr;
    memcpy(block, &size, sizeof size);
    failure->allocated += BlockHeader + size;
    return block + BlockHeader;
}

void PngRelease(png_structp png, png_voidp memory) {
    if (memory == nullptr)
        return;
    PngFailure *failure = static_cast<PngFailure *>(png_get_mem_ptr(png));
    unsigned char *block = static_cast<unsigned char *>(memory) - BlockHeader;
    size_t size;
    memcpy(&size, block, sizeof size);
    failure->allocated -= BlockHeader + size;
    free(block);
}

int ReadPng(FILE *file, const ArtworkSink &sink, char *why, size_t whySize) {
    PngFailure failure;
    failure.why = why;
    failure.whySize = whySize;
    failure.allocated = 0;
    failure.outOfBudget = 0;
    // A warning (a damaged chunk, data beyond the image) stops the reading too.
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &failure, PngError, PngError,
                                               &failure, PngAllocate, PngRelease);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        snprintf(why, whySize, "out of memory");
        return 0;
    }
    if (setjmp(failure.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_init_io(png, file);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    // Only the image's own chunks are read (IHDR, PLTE, tRNS, IDAT, IEND). Every other
    // chunk, texts and colour profiles among them, is passed over but for its checksum:
    // nothing of it is inflated or kept, whatever it declares.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(PngMaxChunk));
    png_set_chunk_cache_max(png, 16);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (!SizeTaken(width, height, why, whySize)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    if (interlaced && static_cast<long long>(width) * height > ArtworkMaxInterlacedPixels) {
        snprintf(why, whySize,
                 "it is an interlaced PNG of %lu x %lu pixels; at most %lld pixels are taken "
                 "interlaced, save it without interlacing",
                 static_cast<unsigned long>(width), static_cast<unsigned long>(height),
                 ArtworkMaxInterlacedPixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    // Every kind of PNG as 8-bit RGBA: palettes and grey expanded, transparency as alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * RgbaBytes)
        png_error(png, "its rows do not come out as RGBA");
    sink.begin(sink.context, static_cast<int>(width), static_cast<int>(height));
    const size_t rowBytes = static_cast<size_t>(width) * RgbaBytes;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            unsigned char *into = interlaced ? Interlaced + y * rowBytes : Row;
            png_read_row(png, into, nullptr);
            if (!interlaced)
                sink.row(sink.context, static_cast<int>(y), Row);
        }
    }
    // The chunks after the image, to the end chunk, each with its checksum.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    for (png_uint_32 y = 0; interlaced && y < height; ++y)
        sink.row(sink.context, static_cast<int>(y), Interlaced + y * rowBytes);
    return 1;
}

struct JpegFailure {
    jpeg_error_mgr manager; // first, so that the library's pointer to it is one to this
    jpeg_progress_mgr progress;
    jmp_buf jump;
    char *why;
    size_t whySize;
    int scanned[MAX_COMPONENTS]; // components seen in a scan
};

// The library's message, or what the provider is to do where that is plainer.
void JpegError(j_common_ptr info) {
    JpegFailure *failure = reinterpret_cast<JpegFailure *>(info->err);
    const int code = info->err->msg_code;
    if (code == JERR_BAD_PRECISION) {
        snprintf(failure->why, failure->whySize,
                 "it is a JPEG of %d bits a colour; only 8-bit JPEGs are taken, so save it as "
                 "an 8-bit JPEG or as PNG",
                 info->err->msg_parm.i[0]);
    } else if (code == JERR_NO_BACKING_STORE) {
        snprintf(failure->why, failure->whySize,
                 "reading it needs more than the %ld MB that a JPEG is given; save it as "
                 "baseline (not progressive) JPEG or as PNG",
                 ArtworkMaxJpegMemory / (1024 * 1024));
    } else if (code == JERR_OUT_OF_MEMORY) {
        snprintf(failure->why, failure->whySize,
                 "there was not enough memory to read it; save it as baseline (not "
                 "progressive) JPEG or as PNG, which take far less");
    } else {
        char message[JMSG_LENGTH_MAX];
        info->err->format_message(info, message);
        snprintf(failure->why, failure->whySize, "%s", message);
    }
    longjmp(failure->jump, 1);
}

// Level -1 is a warning: corrupt data, or a file that ends before its image does.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0)
        JpegError(info);
}

// Called while a picture of several scans is read in, once at least in every scan: counts
// the scans and notes which components they carry.
void JpegScanRead(j_common_ptr common) {
    j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(common);
    JpegFailure *failure = reinterpret_cast<JpegFailure *>(info->err);
    if (info->input_scan_number > ArtworkMaxScans) {
        snprintf(failure->why, failure->whySize,
                 "it is a progressive JPEG of more than %d scans (encoders write about 10); "
                 "save it as baseline (not progressive) JPEG or as PNG",
                 ArtworkMaxScans);
        longjmp(failure->jump, 1);
    }
    for (int i = 0; i < info->comps_in_scan; ++i)
        failure->scanned[info->cur_comp_info[i]->component_index] = 1;
}

// 1 when the scans read have brought every coefficient of every component whole: a
// progressive picture cut between two scans and closed with an end marker otherwise
// decodes without a warning, as a blurred or colourless picture.
int AllScansRead(const jpeg_decompress_struct &info, const JpegFailure &failure) {
    for (int c = 0; c < info.num_components; ++c) {
        if (!failure.scanned[c])
            return 0;
        for (int k = 0; info.progressive_mode && k < DCTSIZE2; ++k) {
            if (info.coef_bits[c][k] != 0)
                return 0;
        }
    }
    return 1;
}

// 0, with the reason in why, when the header shows a JPEG that is not taken.
int JpegKindTaken(j_decompress_ptr info, char *why, size_t whySize) {
    if (!SizeTaken(info->image_width, info->image_height, why, whySize))
        return 0;
    const J_COLOR_SPACE space = info->jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) {
        snprintf(why, whySize,
                 "it is a CMYK JPEG (made for print); only RGB and greyscale JPEGs are taken, "
                 "so convert it to RGB and save it as JPEG or PNG");
        return 0;
    }
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB) {
        snprintf(why, whySize,
                 "it is a JPEG of %d colour components that are not RGB or grey; save it in "
                 "RGB as JPEG or PNG",
                 info->num_components);
        return 0;
    }
    const long long pixels = static_cast<long long>(info->image_width) * info->image_height;
    if (jpeg_has_multiple_scans(info) && pixels > ArtworkMaxProgressivePixels) {
        snprintf(why, whySize,
                 "it is a progressive JPEG of %lu x %lu pixels; a progressive JPEG (or one in "
                 "several scans) is taken up to %lld million pixels, so save it as baseline "
                 "JPEG or as PNG",
                 static_cast<unsigned long>(info->image_width),
                 static_cast<unsigned long>(info->image_height),
                 ArtworkMaxProgressivePixels / 1000000);
        return 0;
    }
    return 1;
}

int ReadJpeg(FILE *file, const ArtworkSink &sink, char *why, size_t whySize) {
    jpeg_decompress_struct info;
    memset(&info, 0, sizeof info);
    JpegFailure failure;
    memset(&failure, 0, sizeof failure);
    failure.why = why;
    failure.whySize = whySize;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegError;
    failure.manager.emit_message = JpegMessage;
    failure.progress.progress_monitor = JpegScanRead;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = ArtworkMaxJpegMemory;
    info.progress = &failure.progress;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!JpegKindTaken(&info, why, whySize)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    info.out_color_space = JCS_EXT_RGBA;
    // A picture of several scans is read in whole here, to its end marker.
    jpeg_start_decompress(&info);
    if (!jpeg_has_multiple_scans(&info)) {
        for (int c = 0; c < info.num_components; ++c)
            failure.scanned[c] = 1;
    }
    if (!AllScansRead(info, failure)) {
        snprintf(why, whySize,
                 "it is a progressive JPEG whose scans end before the picture is whole (the "
                 "file was cut short); save it again from the original");
        jpeg_destroy_decompress(&info);
        return 0;
    }
    sink.begin(sink.context, static_cast<int>(info.output_width),
               static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {Row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            snprintf(why, whySize, "its data ends early");
            jpeg_destroy_decompress(&info);
            return 0;
        }
        sink.row(sink.context, y, Row);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 1;
}

} // namespace

int ReadArtwork(const char *path, const ArtworkSink &sink, char *why, size_t whySize) {
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        snprintf(why, whySize, "%s", strerror(errno));
        return 0;
    }
    unsigned char signature[8] = {0};
    const size_t got = fread(signature, 1, sizeof signature, file);
    rewind(file);
    int read = 0;
    if (got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0) {
        read = ReadPng(file, sink, why, whySize);
    } else if (got >= 3 && signature[0] == 0xFF && signature[1] == 0xD8 && signature[2] == 0xFF) {
        read = ReadJpeg(file, sink, why, whySize);
    } else if (got >= 2 && memcmp(signature, "BM", 2) == 0) {
        snprintf(why, whySize,
                 "it is a BMP picture; only PNG and JPEG are taken, so save it as "
                 "PNG");
    } else if (got >= 4 && memcmp(signature, "GIF8", 4) == 0) {
        snprintf(why, whySize,
                 "it is a GIF picture; only PNG and JPEG are taken, so save it as "
                 "PNG");
    } else {
        snprintf(why, whySize, "it is not a PNG or JPEG picture");
    }
    fclose(file);
    return read;
}
