/*
 * Reads and writes zip archives through libzip in two ways: one file at a time between disk and
 * archive, and whole archives as members in memory. Each public function opens its own handle and
 * gives it up before returning, so calls share no state; the index that list reports is the one
 * extract takes. Handles used for reading end in zip_discard. Writing takes effect in zip_close,
 * and a failed close leaves the handle to be discarded. Reasons for failure are copied out of a
 * handle before it goes.
 */
#include "platform/formats/ZipArchive.h"

#include <QFile>
#include <algorithm>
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

// A failed zip_open leaves a bare code and no handle to ask, so an error object is built around
// the code. Its text is copied before zip_error_fini, which may free it.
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
    // libzip reports a fraction from 0 to 1. Adding 0.5 before the cut to int rounds it: 0.256
    // gives 25.6, then 26.1, so 26 percent.
    const auto *progress = static_cast<const Progress *>(state);
    (*progress)(qBound(0, int(done * 100.0 + 0.5), 100));
}

bool isSymlink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // For an entry made on Unix the high 16 bits are the file mode: 0xA1FF0000 gives 0xA1FF, whose
    // type bits 0xA000 are S_IFLNK. Other systems need not keep a mode there, hence the check on
    // system.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The archive opened read-only, or null with error.
zip_t *openForReading(const QString &zipPath, QString &error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        error = openErrorText(code);
    return archive;
}

Extraction failed(Failure failure, const QString &error)
{
    return {failure, error};
}

// Writes the whole buffer, going on after a short write; false when a write
// takes nothing (the file's error then tells why).
bool writeAll(QFile &out, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = out.write(data, size);
        // Zero counts as failure too, as the loop could otherwise go on without end.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

Extraction writeFailure(const QFile &out)
{
    // Qt reports ENOSPC as a resource error.
    return failed(out.error() == QFileDevice::ResourceError ? Failure::DiskFull : Failure::Destination,
                  out.errorString());
}

// Copies an open entry into the file, reporting the share of the declared
// size; more data than declared is a damaged entry.
Extraction copyEntry(zip_file_t *entry, QFile &out, qint64 declared, const Progress &progress)
{
    char buffer[64 * 1024];
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
        if (n < 0)
            return failed(Failure::Archive, errorText(zip_file_get_error(entry)));
        // The loop runs on to this empty read instead of stopping at the declared size, because
        // libzip compares the checksum only once it reaches the end of the data.
        if (n == 0)
            return {};
        // Tested before the write, so the file never passes the declared size. With 100000
        // declared, reads of 65536 and 34464 bytes pass, and one further byte fails.
        if (done + n > declared)
            return failed(Failure::Archive,
                          QStringLiteral("entry holds more than its declared %1 bytes").arg(declared));
        if (!writeAll(out, buffer, n))
            return writeFailure(out);
        done += n;
        if (progress && declared > 0)
            progress(int(qMin<qint64>(100, done * 100 / declared)));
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
        // zip_file_add takes over the source only when it succeeds, so after a failure it is still
        // ours to free.
        if (index < 0)
            zip_source_free(source);
    }
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) {
        const QString why = errorText(zip_get_error(archive));
        zip_discard(archive);
        return why;
    }
    // The callback gets the address of the caller's object, which stays valid because libzip calls
    // it only inside the zip_close below.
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
    zip_t *archive = openForReading(zipPath, error);
    if (!archive)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // An entry whose details cannot be read is left out, while the others keep their position
        // in the archive as index, so indexes may have gaps.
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

Extraction extract(const QString &zipPath, int index, const QString &destFile, const Progress &progress)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return failed(Failure::Archive, openErrorText(code));
    Extraction result;
    zip_stat_t stat;
    zip_file_t *entry = nullptr;
    // Written unbuffered: each write reaches the file system at once, with its own error.
    QFile out(destFile);
    // The entry is checked and opened before the destination is created, so an unreadable entry
    // leaves no file behind. The size is required because copyEntry measures against it.
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(entry = zip_fopen_index(archive, zip_uint64_t(index), 0))) {
        result = failed(Failure::Archive, errorText(zip_get_error(archive)));
    } else if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        result = failed(Failure::Destination, out.errorString());
    } else {
        result = copyEntry(entry, out, qint64(stat.size), progress);
        out.close();
        if (!result.done())
            out.remove();
    }
    if (entry)
        zip_fclose(entry);
    zip_discard(archive);
    return result;
}

namespace
{

// The sizes and names of every entry, read from the archive's directory; false with error when one
// has no size or name.
bool statMembers(zip_t *archive, QVector<zip_stat_t> &stats, QString &error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME)) {
            error = errorText(zip_get_error(archive));
            return false;
        }
        // The name in each stat points into the archive's memory, so the list is usable only while
        // the archive is open.
        stats << stat;
    }
    return true;
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

// False with a Thai reason when a member, or all of them together, declare more than the bounds.
bool withinBounds(const QVector<zip_stat_t> &stats, const Bounds &bounds, QString &error)
{
    qint64 total = 0;
    for (const zip_stat_t &stat : stats) {
        if (stat.size > zip_uint64_t(bounds.memberBytes)) {
            error = QStringLiteral("ส่วน %1 ของแฟ้มมีขนาด %2 ไบต์ เกินขนาดที่อ่านได้ %3 MB")
                        .arg(QString::fromUtf8(stat.name))
                        .arg(stat.size)
                        .arg(megabytes(bounds.memberBytes));
            return false;
        }
        total += qint64(stat.size);
    }
    // Members may pass one by one and still fail together: with the default bounds, three of 30 MB
    // make 90 MB, over 64.
    if (total > bounds.totalBytes) {
        error = QStringLiteral("ส่วนต่าง ๆ ของแฟ้มรวมกันมีขนาด %1 ไบต์ เกินขนาดที่อ่านได้ %2 MB")
                    .arg(total)
                    .arg(megabytes(bounds.totalBytes));
        return false;
    }
    return true;
}

// Deflate makes at most 1032 bytes of one; other methods can make more, and then the content grows.
qsizetype roomFor(const zip_stat_t &stat)
{
    const qint64 declared = qint64(stat.size);
    if (!(stat.valid & ZIP_STAT_COMP_SIZE) || stat.comp_size >= stat.size)
        return qsizetype(declared);
    // 1000 compressed bytes declared as 32 MB reserve 1000 * 1032 + 1024 = 1033024 bytes. The
    // product stays far from overflow under the default bounds, since comp_size is here below a
    // size that withinBounds has already limited.
    return qsizetype(std::min<qint64>(declared, qint64(stat.comp_size) * 1032 + 1024));
}

// The entry's content, which must be exactly its declared size. Room is taken as the data comes,
// never more than the compressed data can hold, so a size the data does not back takes no memory.
bool readMember(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, Member &member, QString &error)
{
    member.name = QByteArray(stat.name);
    member.modified = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        error = errorText(zip_get_error(archive));
        return false;
    }
    const qint64 declared = qint64(stat.size);
    member.content.reserve(roomFor(stat));
    char buffer[64 * 1024];
    // With 10 bytes declared, the first read asks for 11. A whole entry gives 10, then a read for
    // 1 finds the end; a longer one gives 11, which stops the loop and fails the size comparison
    // below.
    zip_int64_t n = 0;
    // One byte more than declared shows an entry that holds more.
    while (member.content.size() <= declared &&
           (n = zip_fread(
                entry, buffer,
                zip_uint64_t(std::min<qint64>(sizeof buffer, declared + 1 - member.content.size())))) > 0)
        member.content.append(buffer, qsizetype(n));
    if (n < 0)
        error = errorText(zip_file_get_error(entry));
    else if (member.content.size() != declared)
        error = QStringLiteral("ส่วน %1 ของแฟ้มไม่ได้มีขนาด %2 ไบต์ตามที่ระบุไว้")
                    .arg(QString::fromUtf8(member.name))
                    .arg(declared);
    zip_fclose(entry);
    if (!error.isEmpty())
        member.content.clear();
    return error.isEmpty();
}

bool addMember(zip_t *archive, const Member &member)
{
    // The bytes are not copied, and the last argument leaves them the caller's, so the member must
    // stay unchanged until the archive is closed.
    zip_source_t *source = zip_source_buffer(archive, member.content.constData(), member.content.size(), 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, member.name.constData(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        return false;
    // A time of 0 stands for unknown, as readMember sets it, and leaves the choice to libzip.
    return member.modified == 0 || zip_file_set_mtime(archive, zip_uint64_t(index), member.modified, 0) == 0;
}

// The bytes a buffer source holds.
bool sourceBytes(zip_source_t *source, QByteArray &bytes)
{
    if (zip_source_open(source) != 0)
        return false;
    // The size is found by going to the end and asking the position; the source must then be
    // rewound, or the read would find nothing.
    bool done = zip_source_seek(source, 0, SEEK_END) == 0;
    const zip_int64_t size = done ? zip_source_tell(source) : -1;
    done = size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
    if (done) {
        bytes.resize(qsizetype(size));
        done = zip_source_read(source, bytes.data(), zip_uint64_t(size)) == size;
    }
    zip_source_close(source);
    return done;
}

} // namespace

bool readMembers(const QString &zipPath, QVector<Member> &members, QString &error, const Bounds &bounds)
{
    members.clear();
    zip_t *archive = openForReading(zipPath, error);
    if (!archive)
        return false;
    QVector<zip_stat_t> stats;
    // Every declared size is checked before the first content is read. statMembers gives one stat
    // per entry or fails, so i below is both the place in stats and the entry's index.
    bool done = statMembers(archive, stats, error) && withinBounds(stats, bounds, error);
    for (qsizetype i = 0; done && i < stats.size(); ++i) {
        Member member;
        done = readMember(archive, zip_uint64_t(i), stats[i], member, error);
        members << member;
    }
    zip_discard(archive);
    if (!done)
        members.clear();
    return done;
}

bool buildArchive(const QVector<Member> &members, QByteArray &archive, QString &error)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (buffer)
        zip_source_keep(buffer); // the archive's bytes stay readable after it is closed
    // On success the archive takes one reference to the buffer and drops it when closed or
    // discarded; the extra one from zip_source_keep is released at the end.
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!zip) {
        error = errorText(&zipError);
        zip_error_fini(&zipError);
        if (buffer)
            zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&zipError);
    bool done = std::all_of(members.begin(), members.end(),
                            [zip](const Member &member) { return addMember(zip, member); });
    if (done)
        done = zip_close(zip) == 0;
    // A successful zip_close has freed zip, so the second branch must ask the buffer for its
    // error; only a failed add or close leaves zip to be asked and discarded.
    if (!done) {
        error = errorText(zip_get_error(zip));
        zip_discard(zip);
    } else if (!sourceBytes(buffer, archive)) {
        error = errorText(zip_source_error(buffer));
        done = false;
    }
    zip_source_free(buffer);
    return done;
}

} // namespace ZipArchive
