#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when an INI file cannot be written.
class IniFileError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// An INI file read and written the way Windows programs do through the private-profile calls:
//
// - section and key names compare without letter case, and blanks around them are ignored;
// - keys may contain blanks ("Database File"); a value is everything after the first "=", with the
//   blanks around it trimmed, and one pair of matching double or single quotes around it removed;
// - of sections with the same name only the first one counts, and of keys the first one in it;
// - a line without "=" and a line starting with ";" hold no key;
// - a section without keys counts as missing.
//
// Nothing is cached: every call reads the file again, and every write goes to the file at once,
// changing only the line of the key (or adding lines), so comments, blank lines and order stay.
// The file is UTF-8 (a byte-order mark is accepted); a file that is not valid UTF-8 was written by
// the Windows program and is read as code page 874. New lines take the line ending the file
// already uses ("\r\n" or "\n"); a new file uses "\n".
class IniFile
{
  public:
    explicit IniFile(const QString &path);

    const QString &fileName() const { return m_path; }

    // The key's value, or defaultValue (without its trailing blanks) when the file, the section or
    // the key is missing. A key written as "Key=" gives the empty text.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

    // Sets the key's value in the file, creating the file, the section and the key as needed.
    // Line breaks in the value are written as blanks. The file is replaced whole, so that a failed
    // write leaves it as it was, except in a folder that takes no new files, where it is written in
    // place. Throws IniFileError when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);

    // True when the section holds at least one key.
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    // The names of the section's keys in file order (first spelling of each name).
    QStringList readSection(const QString &section) const;
    // The names of all sections in file order.
    QStringList readSections() const;

  private:
    QString m_path;
};
