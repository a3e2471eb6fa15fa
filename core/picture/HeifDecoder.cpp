// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/HeifDecoder.h"

#include "core/Error.h"

#include <libheif/heif.h>

#include <memory>
#include <vector>

namespace koravel {
namespace {

// The decoded image is limited as JPEG and Qt's readers limit theirs.
constexpr qint64 maxImageBytes = qint64(256) * 1024 * 1024;

// These deleters let unique_ptr release libheif's objects, so a throw from check() halfway through
// leaks nothing.
struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

// Turns libheif's result codes into Errors for the user. Lack of memory and unsupported kinds get
// their own messages; every other failure is reported as damaged or incomplete data.
void check(const heif_error& error) {
    if (error.code == heif_error_Ok)
        return;
    const QString detail = QString::fromUtf8(error.message).trimmed(); // libheif's end in a line break
    if (error.code == heif_error_Memory_allocation_error)
        throw Error(QStringLiteral("内存不足，无法解码 HEIC 图片"));
    if (error.code == heif_error_Unsupported_filetype || error.code == heif_error_Unsupported_feature)
        throw Error(QStringLiteral("不支持这种 HEIC 图片（%1）").arg(detail));
    throw Error(QStringLiteral("HEIC 图片数据有误或不完整（%1）").arg(detail));
}

// The file's boxes parsed; the data must outlive it, which reads from it without a copy.
class HeifFile {
public:
    explicit HeifFile(const QByteArray& data) : context_(heif_context_alloc()) {
        // Registers libheif's decoders; later calls only count up. Made once, for all threads.
        static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
        // The outcome of heif_init is kept for the life of the process, so if it failed once, each
        // later file fails here too.
        if (!initialised || !context_)
            throw Error(QStringLiteral("无法初始化 HEIC 图片解码"));
        check(heif_context_read_from_memory_without_copy(context_.get(), data.constData(),
                                                         static_cast<size_t>(data.size()), nullptr));
        heif_image_handle* primary = nullptr;
        check(heif_context_get_primary_image_handle(context_.get(), &primary));
        primary_.reset(primary);
    }

    static QSize sizeOf(const heif_image_handle* handle) {
        return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    }

    QSize size() const { return sizeOf(primary_.get()); }

    // The smallest thumbnail that covers `target` in one direction; the primary picture when none does.
    Handle handleFor(QSize target) const {
        // With thumbnails 320 × 240 and 1024 × 768 in a larger picture, a target of 300 × 300
        // takes the first, as 320 >= 300, and 800 × 800 takes the second. A target of 2000 × 2000
        // gets the primary picture, and so does an empty one, which no thumbnail covers.
        Handle chosen;
        const int count = heif_image_handle_get_number_of_thumbnails(primary_.get());
        std::vector<heif_item_id> ids(static_cast<size_t>(std::max(count, 0)));
        heif_image_handle_get_list_of_thumbnail_IDs(primary_.get(), ids.data(), count);
        for (heif_item_id id : ids) {
            heif_image_handle* thumbnail = nullptr;
            // A thumbnail that cannot be read is passed over, since a larger one or the primary
            // picture can still serve.
            if (heif_image_handle_get_thumbnail(primary_.get(), id, &thumbnail).code != heif_error_Ok)
                continue;
            Handle candidate(thumbnail);
            const QSize size = sizeOf(thumbnail);
            const bool covers = !target.isEmpty() && size.width() <= this->size().width() &&
                                (size.width() >= target.width() || size.height() >= target.height());
            if (covers && (!chosen || size.width() < sizeOf(chosen.get()).width()))
                chosen = std::move(candidate);
        }
        if (chosen)
            return chosen;
        // The caller gets a handle of its own to release; primary_ stays with this object, which
        // still needs it for size().
        heif_image_handle* primary = nullptr;
        check(heif_context_get_primary_image_handle(context_.get(), &primary));
        return Handle(primary);
    }

private:
    // Declared before primary_, so that the handle is released first and the context last.
    std::unique_ptr<heif_context, ContextDeleter> context_;
    Handle primary_;
};

QImage decodeHandle(const heif_image_handle* handle) {
    const QSize size = HeifFile::sizeOf(handle);
    // Checked before decoding, so an oversized picture is refused before its pixels take memory.
    // At 4 bytes a pixel the limit is 67,108,864 pixels: 8192 × 8192 just passes. The qint64 keeps
    // the product from overflowing int.
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > maxImageBytes)
        throw Error(
            QStringLiteral("HEIC 图片太大（%1 × %2 像素），无法显示").arg(size.width()).arg(size.height()));
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1; // phones' 10-bit pictures, shown on 8-bit screens
    options->strict_decoding = 1;     // damaged data is an error, not a picture with grey holes
    heif_image* decoded = nullptr;
    check(heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                            options.get()));
    const std::unique_ptr<heif_image, ImageDeleter> image(decoded);

    // The copy below goes by the size of the decoded image itself, not by the one the handle
    // announced.
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0)
        throw Error(QStringLiteral("HEIC 图片数据有误，无法解码"));
    QImage rgba(width, height, QImage::Format_RGBA8888);
    if (rgba.isNull())
        throw Error(QStringLiteral("HEIC 图片太大（%1 × %2 像素），内存不足以显示").arg(width).arg(height));
    // Copied row by row because libheif's rows may be padded: 100 pixels need 400 bytes, while the
    // stride may be larger. The qint64 keeps the offset of a late row from overflowing int.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + qint64(stride) * y, size_t(width) * 4, rgba.scanLine(y));
    // The decode gives RGBA in either case, so the handle has to tell whether the fourth byte
    // means anything.
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    return rgba.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QSize HeifDecoder::readSize(const QByteArray& data) {
    return HeifFile(data).size();
}

// The file is a named local because the chosen handle is decoded from its context and from `data`;
// both must last until decodeHandle() returns. The resulting QImage owns its pixels and depends on
// neither.
QImage HeifDecoder::decode(const QByteArray& data, QSize target) {
    const HeifFile file(data);
    return decodeHandle(file.handleFor(target).get());
}

} // namespace koravel
