// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/ArchiveWriter.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/ZipHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#include <zip.h>

namespace koravel {
namespace {

// The callbacks of zip_close run inside libzip, where no exception may pass: they only remember
// that the progress asked to cancel.
struct CloseProgress {
    const Progress* progress = nullptr;
    bool cancelled = false;
};

void closeProgressed(zip_t*, double fraction, void* state) {
    auto* close = static_cast<CloseProgress*>(state);
    if (!close->cancelled && *close->progress) {
        try {
            close->cancelled = !(*close->progress)(fraction);
        } catch (...) {
            close->cancelled = true;
        }
    }
}

// libzip's reason, in plain words where the user can act on it.
QString reasonOf(zip_error_t* error) {
    const QString reason = QString::fromUtf8(zip_error_strerror(error));
    const int system = zip_error_code_system(error);
    if (zip_error_code_zip(error) == ZIP_ER_WRITE &&
        (system == ENOSPC || system == EDQUOT || system == EFBIG))
        return QStringLiteral("磁盘空间不够（%1）").arg(reason);
    return reason;
}

int closeCancelled(zip_t*, void* state) {
    return static_cast<CloseProgress*>(state)->cancelled ? 1 : 0;
}

} // namespace

void ArchiveWriter::write(const QString& archivePath, const QByteArray& tree, const QString& databaseFile,
                          const QByteArray& missingIds, const QByteArray& manifest,
                          const Progress& progress) {
    const QString doing = QStringLiteral("无法在“%1”中写入备份")
                              .arg(QDir::toNativeSeparators(QFileInfo(archivePath).absolutePath()));
    int openError = 0;
    ZipArchive archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!archive)
        throw Error(QStringLiteral("%1：%2").arg(doing, zipErrorText(openError)));
    const auto failed = [&]() {
        return Error(QStringLiteral("%1：%2").arg(doing, reasonOf(zip_get_error(archive.get()))));
    };
    const auto add = [&](const QString& name, zip_source_t* source, zip_int32_t method) {
        if (source == nullptr)
            throw failed();
        const zip_int64_t index =
            zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw failed();
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method, 0) != 0)
            throw failed();
        // Members from memory would be marked rw-rw-rw-, which unzip gives the files it extracts
        // whatever the umask: every member is a regular file for its owner alone.
        if (zip_file_set_external_attributes(archive.get(), static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFREG | S_IRUSR | S_IWUSR) << 16) != 0)
            throw failed();
    };
    // The buffers are read at zip_close, while `tree`, `missingIds` and `manifest` are still alive. The
    // database is stored as it is: most of it is pictures, which are JPEG already, and deflating a 190 MB
    // collection of them took 5 s to save 0.2 %.
    add(ArchiveMembers::tree(),
        zip_source_buffer(archive.get(), tree.constData(), zip_uint64_t(tree.size()), 0), ZIP_CM_DEFLATE);
    add(ArchiveMembers::database(),
        zip_source_file(archive.get(), QFile::encodeName(databaseFile).constData(), 0, -1), ZIP_CM_STORE);
    if (!missingIds.isEmpty())
        add(ArchiveMembers::missingIds(),
            zip_source_buffer(archive.get(), missingIds.constData(), zip_uint64_t(missingIds.size()), 0),
            ZIP_CM_DEFLATE);
    add(ArchiveMembers::manifest(),
        zip_source_buffer(archive.get(), manifest.constData(), zip_uint64_t(manifest.size()), 0),
        ZIP_CM_DEFLATE);

    CloseProgress close{&progress};
    zip_register_progress_callback_with_state(archive.get(), 0.01, closeProgressed, nullptr, &close);
    zip_register_cancel_callback_with_state(archive.get(), closeCancelled, nullptr, &close);
    if (zip_close(archive.get()) != 0) {
        if (close.cancelled)
            throw ProgressCancelled{};
        throw failed();
    }
    archive.release();
    if (close.cancelled)
        throw ProgressCancelled{};
}

} // namespace koravel
