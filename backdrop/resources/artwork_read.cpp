// Reads a provider's PNG or JPEG artwork row by row, refusing damaged, over-large and other
// files (see artwork_read.h). Both libraries report errors by longjmp, so the functions that
// call them hold only plain data.
#include "artwork_read.h"

#include <errno.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>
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

struct PngFailure {
    jmp_buf jump;
    char *why;
    size_t whySize;
};

void PngError(png_structp png, png_const_charp message) {
    PngFailure *failure = static_cast<PngFailure *>(png_get_error_ptr(png));
    snprintf(failure->why, failure->whySize, "%s", message);
    longjmp(failure->jump, 1);
}

int ReadPng(FILE *file, const ArtworkSink &sink, char *why, size_t whySize) {
    PngFailure failure;
    failure.why = why;
    failure.whySize = whySize;
    // A warning (a damaged ancillary chunk, data beyond the image) stops the reading too.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngError);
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
    // The colour profile is never used: a known faulty sRGB profile, common in saved
    // pictures, is no damage to the pixels, so libpng is not to judge it.
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(ArtworkMaxMemory));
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
    jmp_buf jump;
    char *why;
    size_t whySize;
};

void JpegError(j_common_ptr info) {
    JpegFailure *failure = reinterpret_cast<JpegFailure *>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    snprintf(failure->why, failure->whySize, "%s", message);
    longjmp(failure->jump, 1);
}

// Level -1 is a warning: corrupt data, or a file that ends before its image does.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0)
        JpegError(info);
}

int ReadJpeg(FILE *file, const ArtworkSink &sink, char *why, size_t whySize) {
    jpeg_decompress_struct info;
    memset(&info, 0, sizeof info);
    JpegFailure failure;
    failure.why = why;
    failure.whySize = whySize;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegError;
    failure.manager.emit_message = JpegMessage;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = ArtworkMaxMemory;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!SizeTaken(info.image_width, info.image_height, why, whySize)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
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
