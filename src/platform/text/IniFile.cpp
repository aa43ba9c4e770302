/*
 * Reads and edits INI text as a list of lines that are parsed on demand. Each IniFile call loads
 * the file into a fresh Document, finds the section header and walks the lines up to the next
 * header; a write then changes or inserts lines and saves the whole list. Every line keeps its own
 * text and ending, which is how untouched lines survive a write. The object itself holds just the
 * path, so nothing ties one call to the next.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Cp874Codec.h"
#include "platform/text/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

namespace
{

// Blanks as the private-profile calls see them, including the Ctrl-Z end mark of old DOS files.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == 0x1A;
}

QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

QString trimTrailingBlanks(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    return s.left(end);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Keeps a name or value on one line; a break inside it would start a new line that the next read
// takes for another key or section. A "\r\n" becomes two blanks.
QString withoutLineBreaks(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

enum class LineKind { Other, Section, Key };

struct Line {
    QString text;
    QString eol; // "\n", "\r\n", or empty for a last line without a line break
};

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed, quotes kept
};

// Classifies one line given without its ending. The section test comes before the key test, so
// "[a=b]" is a section, while "[a=b" has no closing bracket and falls through to be the key "[a"
// with the value "b".
ParsedLine parseLine(const QString &text)
{
    ParsedLine parsed;
    const QString line = trimBlanks(text);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return parsed;
    if (line.startsWith(QLatin1Char('['))) {
        // The last bracket closes the name, so "[a]b]" gives "a]b"; text after it is ignored.
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            parsed.kind = LineKind::Section;
            parsed.name = trimBlanks(line.mid(1, close - 1));
            return parsed;
        }
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = trimBlanks(line.left(eq));
    parsed.value = trimBlanks(line.mid(eq + 1));
    return parsed;
}

QString unquote(const QString &value)
{
    // A lone quote is its own first and last character; the size test keeps it as the value.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// The file's lines with their own endings, so that joining them gives the decoded text back.
// Indexes returned by the searches hold until a line is inserted before them.
struct Document {
    QList<Line> lines;
    bool bom = false;
    QString eol = QStringLiteral("\n"); // line ending for new lines

    // Index of the header of the first section with this name, or -1.
    qsizetype findSection(const QString &section) const
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ParsedLine p = parseLine(lines[i].text);
            if (p.kind == LineKind::Section && sameName(p.name, section))
                return i;
        }
        return -1;
    }

    // Index of the line after the last line of the section whose header is at index header.
    qsizetype sectionEnd(qsizetype header) const
    {
        // Any header ends the section, even one that repeats the same name, so keys below a
        // repeated header are not found.
        qsizetype i = header + 1;
        while (i < lines.size() && parseLine(lines[i].text).kind != LineKind::Section)
            ++i;
        return i;
    }
};

enum class LoadResult { Loaded, Missing, Unreadable };

// Fills doc, which must be newly made. Missing and Unreadable are kept apart because writeString
// starts from an empty document for the first but must stop at the second, or it would replace an
// existing file with a single key.
LoadResult load(const QString &path, Document &doc)
{
    QFile file(path);
    if (!file.exists())
        return LoadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so the error is checked before a
    // partial text can pass for the whole file.
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Unreadable;

    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        bytes.remove(0, 3);
    }
    // The decoding runs when the result is converted to QString, so hasError has an answer only
    // after the next statement.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp874::toUnicode(bytes);

    // "a\r\nb" gives the line "a" with the ending "\r\n" and the line "b" with none. The first
    // ending found becomes the one for new lines, even when later lines differ.
    bool eolSeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        Line line;
        if (nl < 0) {
            line.text = text.mid(start);
            start = text.size();
        } else {
            const bool crlf = nl > start && text[nl - 1] == QLatin1Char('\r');
            line.text = text.mid(start, nl - start - (crlf ? 1 : 0));
            line.eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            if (!eolSeen) {
                doc.eol = line.eol;
                eolSeen = true;
            }
            start = nl + 1;
        }
        doc.lines.append(line);
    }
    return LoadResult::Loaded;
}

void save(const QString &path, const Document &doc)
{
    QString text;
    for (const Line &line : doc.lines)
        text += line.text + line.eol;
    // The output is UTF-8 whatever was read, so a file loaded as code page 874 changes its
    // encoding with its first write.
    QByteArray bytes = text.toUtf8();
    if (doc.bom)
        bytes.prepend("\xEF\xBB\xBF");

    // A settings file may sit in a folder its user cannot add files to, yet be writable itself.
    const QString error = WholeFile::write(path, bytes, WholeFile::ReadOnlyFolder::WriteInPlace);
    if (!error.isEmpty())
        throw IniFileError(error.toStdString());
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

// Takes the first matching key and looks no further. Quotes are removed from a value found in the
// file, not from the default.
QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    Document doc;
    if (load(m_path, doc) == LoadResult::Loaded) {
        const qsizetype header = doc.findSection(trimBlanks(section));
        if (header >= 0) {
            const QString name = trimBlanks(key);
            const qsizetype end = doc.sectionEnd(header);
            for (qsizetype i = header + 1; i < end; ++i) {
                const ParsedLine p = parseLine(doc.lines[i].text);
                if (p.kind == LineKind::Key && sameName(p.name, name))
                    return unquote(p.value);
            }
        }
    }
    return trimTrailingBlanks(defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // The names are cleaned before the search, so that the name looked for is the same one that
    // would be written.
    const QString sectionName = trimBlanks(withoutLineBreaks(section));
    const QString keyName = trimBlanks(withoutLineBreaks(key));
    const QString cleanValue = withoutLineBreaks(value);

    Document doc;
    if (load(m_path, doc) == LoadResult::Unreadable)
        throw IniFileError(QStringLiteral("Unable to read %1").arg(m_path).toStdString());

    const qsizetype header = doc.findSection(sectionName);
    if (header >= 0) {
        const qsizetype end = doc.sectionEnd(header);
        // Starts right below the header for a section without keys and moves past each key seen,
        // so blank lines and comments at the section's end stay below the new key.
        qsizetype insertAt = header + 1; // after the last key of the section
        for (qsizetype i = header + 1; i < end; ++i) {
            const ParsedLine p = parseLine(doc.lines[i].text);
            if (p.kind != LineKind::Key)
                continue;
            if (sameName(p.name, keyName)) {
                // Keep the key's own spelling and indentation.
                const QString &old = doc.lines[i].text;
                qsizetype indent = 0;
                while (indent < old.size() && isBlank(old[indent]))
                    ++indent;
                // Blanks around the "=" are not kept: "  Port = 1" set to 2 becomes "  Port=2".
                const QString updated = old.left(indent) + p.name + QLatin1Char('=') + cleanValue;
                // Whole lines are compared, so the file stays untouched when nothing differs, but
                // "Port = 1" set to 1 is still rewritten as "Port=1".
                if (updated == old)
                    return;
                doc.lines[i].text = updated;
                save(m_path, doc);
                return;
            }
            insertAt = i + 1;
        }
        // The line above may be the file's last one without a line break; the new key would
        // otherwise run on in that line. The index is valid because insertAt is at least header +
        // 1.
        if (doc.lines[insertAt - 1].eol.isEmpty())
            doc.lines[insertAt - 1].eol = doc.eol;
        doc.lines.insert(insertAt, Line{keyName + QLatin1Char('=') + cleanValue, doc.eol});
        save(m_path, doc);
        return;
    }

    // A new section goes to the end, set off by one empty line unless the last line is already
    // blank. An empty or missing file starts directly with the header.
    if (!doc.lines.isEmpty()) {
        Line &last = doc.lines.last();
        if (last.eol.isEmpty())
            last.eol = doc.eol;
        if (!trimBlanks(last.text).isEmpty())
            doc.lines.append(Line{QString(), doc.eol});
    }
    doc.lines.append(Line{QLatin1Char('[') + sectionName + QLatin1Char(']'), doc.eol});
    doc.lines.append(Line{keyName + QLatin1Char('=') + cleanValue, doc.eol});
    save(m_path, doc);
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList names;
    Document doc;
    if (load(m_path, doc) != LoadResult::Loaded)
        return names;
    const qsizetype header = doc.findSection(trimBlanks(section));
    if (header < 0)
        return names;
    const qsizetype end = doc.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const ParsedLine p = parseLine(doc.lines[i].text);
        // A repeated key is left out, in step with readString, which also uses just the first.
        if (p.kind == LineKind::Key && !names.contains(p.name, Qt::CaseInsensitive))
            names.append(p.name);
    }
    return names;
}

QStringList IniFile::readSections() const
{
    QStringList names;
    Document doc;
    if (load(m_path, doc) != LoadResult::Loaded)
        return names;
    for (const Line &line : doc.lines) {
        const ParsedLine p = parseLine(line.text);
        // Sections without keys are listed too, although sectionExists gives false for them.
        if (p.kind == LineKind::Section && !names.contains(p.name, Qt::CaseInsensitive))
            names.append(p.name);
    }
    return names;
}

bool IniFile::sectionExists(const QString &section) const
{
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    // A key with an empty value counts as existing, which readString cannot show when the default
    // is empty as well.
    return readSection(section).contains(trimBlanks(key), Qt::CaseInsensitive);
}
