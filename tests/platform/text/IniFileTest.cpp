/*
 * Checks the reading and writing of INI files on real files in a temporary folder. The reading
 * tests put bytes on disk and then build an IniFile over them; the writing tests call writeString
 * and compare the file's bytes or read the value back. Names match without regard to case, the
 * first of two sections with the same name wins, and a write leaves the other lines of a
 * hand-written file as they were. A missing file reads as defaults, whereas a write that cannot
 * reach its file throws.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Cp874Codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened looks the same as an empty one here; the comparisons with expected
// content then fail.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns void because the ASSERT macros leave a function with a plain return. A failure ends this
// helper but not the test that called it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives each test its own temporary folder. The path names a file that does not exist yet, so a
// test either writes it first or starts from a missing file.
class IniFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Config.ini"));
    }

    QTemporaryDir dir;
    QString path;
};

// The odd lines each serve an entry of kReadCases: blanks around names and values, quotes in a
// pair, mismatched and alone, more than one equals sign, a line without any, a commented key, and
// a section repeated in other letters. Changing a line here means going through that table and the
// existence test below.
const char kSample[] = "; settings of the program\n"
                       "[Database]\n"
                       "Provider=MSAccess\n"
                       "\n"
                       "[MSAccess]\n"
                       "Database File = D:\\School\\data.mdb\n"
                       "[Empty]\n"
                       "; nothing here\n"
                       "[MSSQL]\n"
                       "Database Server=SERVER\\SQLEXPRESS,1433\n"
                       "  User ID  =  sa  \n"
                       "Password=\"  spaced secret  \"\n"
                       "Quoted='single'\n"
                       "Mismatched=\"abc'\n"
                       "OnlyQuote=\"\n"
                       "Empty=\n"
                       "Equation=a=b=c\n"
                       "Inner=  two  blanks  inside  \t\n"
                       "Thai=โรงเรียนบ้านนา\n"
                       "NoEquals\n"
                       ";Commented=yes\n"
                       "[database]\n"
                       "Provider=Second\n"
                       "Extra=only in the second\n";

// One lookup in kSample and the text it must give. The default differs from the expected value
// wherever a found key must be told from a missing one.
struct ReadCase {
    const char *section;
    const char *key;
    const char *defaultValue;
    QString expected;
};

// Blanks around a value go first, then one matching pair of quotes. So the blanks inside the
// quoted Password survive, "abc' keeps both its marks because they differ, and a single quote mark
// is no pair and stays. A key with nothing after the equals sign gives empty text and not the
// default, while a line without an equals sign counts as no key and does give the default.
const ReadCase kReadCases[] = {
    {"Database", "Provider", "x", QStringLiteral("MSAccess")},
    {"DATABASE", "provider", "x", QStringLiteral("MSAccess")},
    {" Database ", " Provider ", "x", QStringLiteral("MSAccess")},
    // only the first of two sections with the same name counts
    {"database", "Extra", "none", QStringLiteral("none")},
    {"MSAccess", "Database File", "x", QStringLiteral("D:\\School\\data.mdb")},
    {"msaccess", "DATABASE FILE", "x", QStringLiteral("D:\\School\\data.mdb")},
    {"MSSQL", "Database Server", "x", QStringLiteral("SERVER\\SQLEXPRESS,1433")},
    {"MSSQL", "User ID", "x", QStringLiteral("sa")},
    {"MSSQL", "Password", "x", QStringLiteral("  spaced secret  ")},
    {"MSSQL", "Quoted", "x", QStringLiteral("single")},
    {"MSSQL", "Mismatched", "x", QStringLiteral("\"abc'")},
    {"MSSQL", "OnlyQuote", "x", QStringLiteral("\"")},
    {"MSSQL", "Empty", "default", QString()},
    {"MSSQL", "Equation", "x", QStringLiteral("a=b=c")},
    {"MSSQL", "Inner", "x", QStringLiteral("two  blanks  inside")},
    {"MSSQL", "Thai", "x", QStringLiteral("โรงเรียนบ้านนา")},
    {"MSSQL", "NoEquals", "default", QStringLiteral("default")},
    {"MSSQL", "Commented", "default", QStringLiteral("default")},
    {"MSSQL", ";Commented", "default", QStringLiteral("default")},
    {"MSSQL", "Database Name", "Jux10", QStringLiteral("Jux10")},
    {"MSSQL", "Database Name", "Jux10  ", QStringLiteral("Jux10")}, // trailing blanks of the default go
    {"Missing", "Provider", "MSAccess", QStringLiteral("MSAccess")},
    {"Empty", "nothing here", "d", QStringLiteral("d")},
};

TEST_F(IniFileTest, ReadsLikeTheWindowsProfileCalls)
{
    // The same table of expected values must hold for each variant, so line ends, a byte order
    // mark and a missing last line break may not show in any value.
    const QByteArray lf(kSample);
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
    } variants[] = {
        {"LF", lf},
        {"CRLF", crlf},
        {"BOM", QByteArray("\xEF\xBB\xBF") + crlf},
        {"no final line break", lf.chopped(1)},
    };
    for (const auto &v : variants) {
        SCOPED_TRACE(v.name);
        // The file has to be in place before the IniFile is built over it; each round overwrites
        // the variant before.
        writeAll(path, v.bytes);
        const IniFile ini(path);
        for (const auto &c : kReadCases) {
            // Adds section and key to the variant's name, so that a failure in the nested loops
            // can be traced to one lookup.
            SCOPED_TRACE(std::string(c.section) + "/" + c.key);
            EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                     QString::fromUtf8(c.defaultValue)),
                      c.expected);
        }
    }
}

TEST_F(IniFileTest, SectionAndValueExistence)
{
    writeAll(path, kSample);
    const IniFile ini(path);
    // [Empty] holds nothing but a comment and counts as not existing, although readSections below
    // still lists it.
    const struct {
        const char *section;
        bool exists;
    } sections[] = {{"Database", true}, {"mssql", true}, {"Missing", false}, {"Empty", false}};
    for (const auto &c : sections)
        EXPECT_EQ(ini.sectionExists(QString::fromUtf8(c.section)), c.exists) << c.section;

    // An empty value is enough for a key to exist; a line without an equals sign or behind a
    // semicolon is not.
    const struct {
        const char *section;
        const char *key;
        bool exists;
    } values[] = {
        {"MSSQL", "user id", true},          {"MSSQL", "Empty", true},        {"MSSQL", "NoEquals", false},
        {"MSSQL", "Commented", false},       {"Database", "Password", false}, {"Missing", "Provider", false},
        {"MSAccess", "Database File", true},
    };
    for (const auto &c : values)
        EXPECT_EQ(ini.valueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.exists)
            << c.section << "/" << c.key;

    // Sections come in file order with the spelling of the file, and the second [database] is not
    // listed again. Its key Extra is likewise absent from readSection, in line with readString,
    // which does not find it either.
    EXPECT_EQ(ini.readSections(), (QStringList{"Database", "MSAccess", "Empty", "MSSQL"}));
    EXPECT_EQ(ini.readSection(QStringLiteral("database")), QStringList{"Provider"});
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    // Building an IniFile over a missing file is no error, and the last check makes sure that
    // reading did not create it.
    const IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(
        ini.readString(QStringLiteral("Database"), QStringLiteral("Provider"), QStringLiteral("MSAccess")),
        QStringLiteral("MSAccess"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Database")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Database"), QStringLiteral("Provider")));
    EXPECT_FALSE(QFile::exists(ini.fileName()));
}

TEST_F(IniFileTest, WriteCreatesFileAndSection)
{
    IniFile ini(path);
    ini.writeString(QStringLiteral("Database"), QStringLiteral("Provider"), QStringLiteral("MSSQL"));
    // The first section starts the file without a blank line before it; the section added next is
    // set off by one.
    EXPECT_EQ(readAll(path), QByteArray("[Database]\nProvider=MSSQL\n"));

    ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Database Server"), QStringLiteral("(local)"));
    ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("User ID"), QStringLiteral("sa"));
    // Section and key are found despite the other case, so the existing line changes and the names
    // keep the spelling they have in the file.
    ini.writeString(QStringLiteral("database"), QStringLiteral("PROVIDER"), QStringLiteral("MSAccess"));
    EXPECT_EQ(readAll(path), QByteArray("[Database]\nProvider=MSAccess\n"
                                        "\n"
                                        "[MSSQL]\nDatabase Server=(local)\nUser ID=sa\n"));
}

TEST_F(IniFileTest, WriteChangesOnlyTheKeyLineAndKeepsCrlf)
{
    // Written the way a person might: blanks around an equals sign, an indented key, a comment
    // that belongs to the next section, and no line break at the end. The four writes below each
    // meet one part of this layout, and the comparison covers the whole file, so a change to any
    // other line shows up.
    writeAll(path, "; written by hand\r\n"
                   "[Database]\r\n"
                   "Provider = MSAccess\r\n"
                   "\r\n"
                   "# not a comment for Windows, just a line\r\n"
                   "[MSSQL]\r\n"
                   "  Password=old\r\n"
                   "User ID=sa\r\n"
                   "\r\n"
                   "; about the next section\r\n"
                   "[Other]\r\n"
                   "Keep=this");
    IniFile ini(path);
    // Just the text after the equals sign is replaced; the two blanks before Password remain. The
    // equals signs within the new value do no harm, as a line is split at its first one.
    ini.writeString(QStringLiteral("mssql"), QStringLiteral("password"), QStringLiteral("enc1:AB+/cd=="));
    // A new key goes directly after the last key of its section, here User ID. Placed at the
    // section's very end it would come after the comment about [Other] and part that comment from
    // its section.
    ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Database Name"), QStringLiteral("Jux10"));
    // The last line, Keep=this, has no line break, so one must be added first or the new key would
    // run on in the same line.
    ini.writeString(QStringLiteral("Other"), QStringLiteral("Added"), QStringLiteral("yes"));
    // The section is new, so it goes to the end after a blank line, with the CRLF line ends that
    // the file already uses.
    ini.writeString(QStringLiteral("MSAccess"), QStringLiteral("Database File"),
                    QStringLiteral("Jux10DB.mdb"));
    EXPECT_EQ(readAll(path), QByteArray("; written by hand\r\n"
                                        "[Database]\r\n"
                                        "Provider = MSAccess\r\n"
                                        "\r\n"
                                        "# not a comment for Windows, just a line\r\n"
                                        "[MSSQL]\r\n"
                                        "  Password=enc1:AB+/cd==\r\n"
                                        "User ID=sa\r\n"
                                        "Database Name=Jux10\r\n"
                                        "\r\n"
                                        "; about the next section\r\n"
                                        "[Other]\r\n"
                                        "Keep=this\r\n"
                                        "Added=yes\r\n"
                                        "\r\n"
                                        "[MSAccess]\r\n"
                                        "Database File=Jux10DB.mdb\r\n"));
}

TEST_F(IniFileTest, WrittenValuesReadBackUnchanged)
{
    // A semicolon or equals sign inside a value must not cut it short. None of these values has
    // blanks or quotes at its ends, which are what reading takes off.
    const QString values[] = {
        QStringLiteral("D:\\School\\data.mdb"),
        QStringLiteral("/home/school/Jux10DB.mdb"),
        QStringLiteral("SERVER\\SQLEXPRESS,1433"),
        QStringLiteral("a=b;c"),
        QStringLiteral("enc1:q83vEjRWeJA+/w=="),
        QStringLiteral("โรงเรียนบ้านนา"),
        QStringLiteral("two  blanks"),
        QString(),
    };
    IniFile ini(path);
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        ini.writeString(QStringLiteral("MSAccess"), QStringLiteral("Database File"), value);
        // A new IniFile is built for each read, so the value has to come from the disk and not
        // from the object that wrote it. The null string must read back as empty and not as the
        // default; QString compares null and empty as equal.
        EXPECT_EQ(IniFile(path).readString(QStringLiteral("MSAccess"), QStringLiteral("Database File"),
                                           QStringLiteral("default")),
                  value);
    }
    // one key line, rewritten each time
    EXPECT_EQ(readAll(path).count("Database File"), 1);
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddKeysOrSections)
{
    IniFile ini(path);
    // Each line break character turns into one blank: the lone \n gives one and the pair \r\n
    // gives two, which is why two blanks stand before Key. The value thus stays on its own line,
    // and the text in brackets never starts one.
    ini.writeString(QStringLiteral("MSSQL"), QStringLiteral("Password"),
                    QStringLiteral("x\n[Evil]\r\nKey=v"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Evil")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("MSSQL"), QStringLiteral("Key")));
    EXPECT_EQ(ini.readString(QStringLiteral("MSSQL"), QStringLiteral("Password"), QString()),
              QStringLiteral("x [Evil]  Key=v"));
}

TEST_F(IniFileTest, FileFromTheWindowsProgramInCodePage874)
{
    // Nothing in the file tells its encoding, so it has to be recognised from the bytes. The name
    // starts with 0xE2 0xC3 in code page 874, which is not valid UTF-8.
    writeAll(path, "[School]\r\nName=" + Cp874::fromUnicode(QStringLiteral("โรงเรียนบ้านนา")) + "\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("School"), QStringLiteral("Name"), QString()),
              QStringLiteral("โรงเรียนบ้านนา"));

    // a write keeps the text and stores the file as UTF-8
    ini.writeString(QStringLiteral("School"), QStringLiteral("Code"), QStringLiteral("1"));
    EXPECT_EQ(readAll(path), QStringLiteral("[School]\r\nName=โรงเรียนบ้านนา\r\nCode=1\r\n").toUtf8());
}

TEST_F(IniFileTest, WriteThatCannotReachTheFileThrows)
{
    // Built outside EXPECT_THROW: the constructor accepts a path in a missing folder, and the
    // error comes with the write, which does not create the folder.
    IniFile ini(dir.filePath(QStringLiteral("no such folder/Config.ini")));
    EXPECT_THROW(
        ini.writeString(QStringLiteral("Database"), QStringLiteral("Provider"), QStringLiteral("MSSQL")),
        IniFileError);
}

} // namespace
