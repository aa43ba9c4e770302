/*
 * Reads and writes OLE2 compound files held wholly in memory, leaving the format itself to libgsf.
 * Both reading functions open the caller's bytes afresh on each call and list the top level by
 * name; a stream is then fetched by its position in that list. Writing builds a new file with one
 * stream in a memory output and copies the finished bytes out. Smart pointers release the libgsf
 * objects.
 */
#include "platform/formats/Ole2Storage.h"

#include <QStringList>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")

#include <limits>
#include <memory>
#include <mutex>

namespace Ole2Storage
{

namespace
{

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GsfPtr = std::unique_ptr<T, Unref>;

// Runs before either path creates a libgsf object; the once flag keeps it to a single run even
// when threads arrive together.
void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// The compound file over the bytes, which must outlive it; null when it is none.
GsfPtr<GsfInfile> openInfile(const QByteArray &file)
{
    initOnce();
    // FALSE leaves the buffer with the QByteArray: libgsf neither copies nor frees it.
    GsfPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8 *>(file.constData()), file.size(), FALSE));
    GError *error = nullptr;
    GsfPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    return infile;
}

// Adds one entry per child, so a position in the list is also the child's index in libgsf;
// readStream relies on that.
QStringList childNames(GsfInfile *infile)
{
    QStringList names;
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(gsf_infile_name_by_index(infile, i));
    return names;
}

bool readAll(GsfInput *input, QByteArray &content)
{
    // A size past the int range is turned down before the narrowing cast below.
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || size > std::numeric_limits<int>::max())
        return false;
    content.resize(int(size));
    // An empty stream counts as read without a call to libgsf, whose null result means failure.
    return size == 0 || gsf_input_read(input, size_t(size), reinterpret_cast<guint8 *>(content.data()));
}

} // namespace

bool hasSignature(const QByteArray &file)
{
    return file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
}

bool streamNames(const QByteArray &file, QStringList &names)
{
    const GsfPtr<GsfInfile> infile = openInfile(file);
    if (!infile)
        return false;
    names = childNames(infile.get());
    return true;
}

StreamRead readStream(const QByteArray &file, const QString &name, QByteArray &stream)
{
    const GsfPtr<GsfInfile> infile = openInfile(file);
    if (!infile)
        return StreamRead::NotReadable;
    const QStringList names = childNames(infile.get());
    int index = 0;
    while (index < names.size() && names[index].compare(name, Qt::CaseInsensitive) != 0)
        ++index;
    if (index == names.size())
        return StreamRead::NoSuchStream;
    const GsfPtr<GsfInput> child(gsf_infile_child_by_index(infile.get(), index));
    if (!child)
        return StreamRead::NotReadable;
    // A storage is an input with children of its own; a stream has none (-1).
    if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
        return StreamRead::NoSuchStream;
    return readAll(child.get(), stream) ? StreamRead::Read : StreamRead::NotReadable;
}

QByteArray withStream(const QString &name, const QByteArray &stream, QString &error)
{
    initOnce();
    // Declared outside the block so that it outlives the compound file and its child, which are
    // released at the block's end.
    GsfPtr<GsfOutput> memory(gsf_output_memory_new());
    {
        GsfPtr<GsfOutfile> outfile(gsf_outfile_msole_new(memory.get()));
        GsfPtr<GsfOutput> child(gsf_outfile_new_child(outfile.get(), name.toUtf8().constData(), FALSE));
        // The stream has to be closed before the compound file is; the chain stops at the first
        // step that fails.
        const bool written = child &&
                             gsf_output_write(child.get(), size_t(stream.size()),
                                              reinterpret_cast<const guint8 *>(stream.constData())) &&
                             gsf_output_close(child.get());
        if (!written || !gsf_output_close(GSF_OUTPUT(outfile.get()))) {
            error = QStringLiteral("เขียนโครงสร้างแฟ้ม Excel ไม่ได้");
            return {};
        }
    }
    // Closing the compound file closed the memory it was written to; its bytes stay.
    const gsf_off_t size = gsf_output_size(memory.get());
    // Copies the bytes, since the buffer belongs to the memory output, which is released on
    // return.
    return QByteArray(
        reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()))),
        int(size));
}

} // namespace Ole2Storage
