#include "platform/formats/ZipArchive.h"

#include <QFile>
#include <sys/stat.h>
#include <zip.h>

namespace ZipArchive
{

namespace
{

QString errorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = errorText(&error);
    zip_error_fini(&error);
    return text;
}

void reportProgress(zip_t *, double done, void *state)
{
    const auto *progress = static_cast<const Progress *>(state);
    (*progress)(qBound(0, int(done * 100.0 + 0.5), 100));
}

bool isSymlink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Copies an open entry into the file, reporting the share of expected bytes.
QString copyEntry(zip_file_t *entry, QFile &out, qint64 expected, const Progress &progress)
{
    char buffer[64 * 1024];
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
        if (n < 0)
            return errorText(zip_file_get_error(entry));
        if (n == 0)
            return {};
        if (out.write(buffer, n) != n)
            return out.errorString();
        done += n;
        if (progress && expected > 0)
            progress(int(qMin<qint64>(100, done * 100 / expected)));
    }
}

} // namespace

QString writeSingleFile(const QString &zipPath, const QString &file, const QString &entryName,
                        const Progress &progress)
{
    if (!QFile::exists(file))
        return QStringLiteral("no file %1").arg(file);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return openErrorText(code);
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
    zip_int64_t index = -1;
    if (source) {
        index = zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
    }
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) {
        const QString why = errorText(zip_get_error(archive));
        zip_discard(archive);
        return why;
    }
    if (progress)
        zip_register_progress_callback_with_state(archive, 0.01, reportProgress, nullptr,
                                                  const_cast<Progress *>(&progress));
    // libzip writes a temporary file and renames it over zipPath on success.
    if (zip_close(archive) != 0) {
        const QString why = errorText(zip_get_error(archive));
        zip_discard(archive);
        return why;
    }
    return {};
}

bool list(const QString &zipPath, QVector<Entry> &entries, QString &error)
{
    entries.clear();
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        error = openErrorText(code);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) != 0)
            continue;
        Entry entry;
        entry.index = int(i);
        entry.name = QString::fromUtf8(stat.name);
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        entry.directory = entry.name.endsWith(QLatin1Char('/'));
        entry.symlink = isSymlink(archive, zip_uint64_t(i));
        entries << entry;
    }
    zip_discard(archive);
    return true;
}

QString extract(const QString &zipPath, int index, const QString &destFile, const Progress &progress)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return openErrorText(code);
    QString why;
    zip_stat_t stat;
    zip_file_t *entry = nullptr;
    QFile out(destFile);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(entry = zip_fopen_index(archive, zip_uint64_t(index), 0))) {
        why = errorText(zip_get_error(archive));
    } else if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        why = out.errorString();
    } else {
        const qint64 expected = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        why = copyEntry(entry, out, expected, progress);
        if (why.isEmpty() && !out.flush())
            why = out.errorString();
        out.close();
        if (!why.isEmpty())
            out.remove();
    }
    if (entry)
        zip_fclose(entry);
    zip_discard(archive);
    return why;
}

} // namespace ZipArchive
