/*
 * Compresses a QImage to JPEG bytes in memory with libjpeg. Errors inside libjpeg longjmp back to
 * a setjmp point in EncodeJpeg, which frees the encoder and the output buffer and throws
 * std::runtime_error.
 */
#include "documents/jpegencoder.h"

#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace kelvada {

namespace {

// `base` must stay the first member so that the jpeg_error_mgr pointer libjpeg hands back can be
// cast to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull()) return {};
    // 32-bit pixels go to libjpeg-turbo as they are (B, G, R, X in memory); others are converted once.
    const bool direct = image.format() == QImage::Format_RGB32 && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    // On a little-endian machine an RGB32 pixel lies in memory as B, G, R, X, which JCS_EXT_BGRX
    // reads without conversion.
    const QImage rgb =
        direct || image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg reports failures by jumping back here; nothing with a destructor lives between.
    if (setjmp(errors.jump) != 0) {
        // Reached only through the longjmp from OnJpegError.
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error("JPEG encoding failed");
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = direct ? 4 : 3;
    info.in_color_space = direct ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    // JDCT_ISLOW selects libjpeg's accurate integer DCT.
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is non-const, but it only reads input rows, so the cast leaves the
        // image unchanged.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray result(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
}

} // namespace kelvada
