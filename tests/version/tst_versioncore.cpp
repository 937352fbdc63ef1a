// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesdat.h"
#include "foundversion.h"
#include "fractal.h"
#include "librarysearch.h"
#include "packagedb.h"
#include "peimage.h"
#include "versionblock.h"
#include "versioninfo.h"
#include "versioncompare.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Entries = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(fractal::Vectors)

namespace {

const QString kFixtureDir = QStringLiteral(VERSION_FIXTURE_DIR);

#define REQUIRE_FIXTURES()                                                                                          \
    do {                                                                                                            \
        if (!VERSION_FIXTURES_BUILT)                                                                                \
            QSKIP("the mingw-w64 binutils (windres, ld, as) are not installed, so no PE fixtures were built");    \
    } while (false)

QString fixture(const QString &name)
{
    return kFixtureDir + u'/' + name + QStringLiteral(".dll");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file of `size` bytes that takes no room on the disk.
bool writeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

#ifdef Q_OS_UNIX
bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
#endif

// Ends the test program when what it guards has not returned in time: an
// open that waits on a named pipe never returns, and the run would hang
// instead of failing.
class Watchdog {
public:
    explicit Watchdog(const char *what, int seconds = 30)
        : m_thread([this, what, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
                  qFatal("%s did not return within %d seconds: it waits on something that is no file", what, seconds);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

const QByteArray kElf = QByteArrayLiteral("\x7f" "ELF\x02\x01\x01");

// Fields of a fixture, byte by byte through at(); out of range reads as 0, which no
// layout check accepts. (A copy from constData() makes gcc warn of the empty array.)
quint32 getLittleEndian(const QByteArray &b, qsizetype at, int width)
{
    if (at < 0 || at > b.size() - width)
        return 0;
    quint32 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

quint32 get32(const QByteArray &b, qsizetype at)
{
    return getLittleEndian(b, at, 4);
}

quint16 get16(const QByteArray &b, qsizetype at)
{
    return quint16(getLittleEndian(b, at, 2));
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

QByteArray utf16(const char *latin1)
{
    QByteArray bytes;
    for (const char *p = latin1; *p; ++p) {
        bytes.append(*p);
        bytes.append('\0');
    }
    return bytes;
}

// Where the parts of a fixture lie, found by walking its headers the way
// the PE/COFF description lays them out.
struct Layout {
    qsizetype pe = 0;         // "PE\0\0"
    qsizetype optional = 0;   // optional header
    qsizetype rvaCount = 0;   // NumberOfRvaAndSizes
    qsizetype resourceDir = 0; // the resource data directory entry (RVA, size)
    qsizetype rsrcHeader = 0; // the .rsrc section header
    qsizetype rsrcRaw = 0;    // the .rsrc section's data in the file
    qsizetype versionInfo = 0; // the VS_VERSIONINFO root node
    qsizetype stringTable = 0; // the 040904E4 table node
    qsizetype fileVersion = 0; // the FileVersion string node
};

Layout layoutOf(const QByteArray &b)
{
    Layout l;
    l.pe = get32(b, 0x3C);
    l.optional = l.pe + 24;
    const bool plus = get16(b, l.optional) == 0x20B;
    l.rvaCount = l.optional + (plus ? 108 : 92);
    l.resourceDir = l.rvaCount + 4 + 2 * 8;
    const qsizetype sections = l.optional + get16(b, l.pe + 20);
    for (int i = 0; i < get16(b, l.pe + 6); ++i) {
        const qsizetype header = sections + i * 40;
        if (b.mid(header, 6) == QByteArrayLiteral(".rsrc\0"))
            l.rsrcHeader = header;
    }
    l.rsrcRaw = get32(b, l.rsrcHeader + 20);
    l.versionInfo = b.indexOf(utf16("VS_VERSION_INFO")) - 6;
    l.stringTable = b.indexOf(utf16("040904E4")) - 6;
    l.fileVersion = b.indexOf(utf16("FileVersion")) - 6;
    return l;
}

// The file offset of the first entry of the resource directory at `offset`
// from the resource root; the root must be the start of .rsrc, as ld lays it.
qsizetype firstEntry(qsizetype rsrcRaw, quint32 offset)
{
    return rsrcRaw + qsizetype(offset & 0x7FFFFFFF) + 16;
}

} // namespace

class tst_VersionCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filesDatLines_data();
    void filesDatLines();
    void filesDatWithHugeLines();
    void filesDatReadsFromFolder();
    void filesDatMissing();
    void filesDatNotAFile();

    void versionSatisfied_data();
    void versionSatisfied();

    void peFixtures_data();
    void peFixtures();
    void realZlibDll();
    void truncatedFixtures_data();
    void truncatedFixtures();
    void corruptedFixture_data();
    void corruptedFixture();

    void searchFolderOrder();
    void windowsSearchOrder();
    void locateBareName();
    void locateIgnoresLetterCase();
    void onlyRegularFilesAreOpened();
    void foldersAreListedOncePerRun();
    void versionInFileName_data();
    void versionInFileName();
    void sharedLibraryVersions();
    void installedQtCore();
    void linkerConfig();

    void upstreamVersion_data();
    void upstreamVersion();
    void packageVersions();
    void packageDatabaseOwners();
    void hostilePackageDatabase();
    void shippedFilesDatIsGreen();

    void fractalMatchesReference_data();
    void fractalMatchesReference();
    void fractalThreadsKept();
    void fractalAnchors();
};

// --- files.dat ---

void tst_VersionCore::filesDatLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Entries>("expected");

    QTest::newRow("comments and empty lines, file order")
        << QByteArray("; needed libraries\r\n\r\nmsvcrt.dll\t6.0\r\n;comctl32.dll\t5.80\r\ncomctl32.dll\t4.71\r\n")
        << Entries{{"msvcrt.dll", "6.0"}, {"comctl32.dll", "4.71"}};
    QTest::newRow("LF line ends, no end on the last line")
        << QByteArray("a.dll\t1.0\nb.dll\t2.0") << Entries{{"a.dll", "1.0"}, {"b.dll", "2.0"}};
    QTest::newRow("tab runs and leading tabs")
        << QByteArray("\t\ta.dll\t\t\t1.2\r\n") << Entries{{"a.dll", "1.2"}};
    QTest::newRow("lines of tabs only")
        << QByteArray("\t\r\n\t\t\t\na.dll\t1\r\n") << Entries{{"a.dll", "1"}};
    QTest::newRow("names and versions keep their blanks")
        << QByteArray("Program Files.dll \t 5, 0, 0, 2\r\n") << Entries{{"Program Files.dll ", " 5, 0, 0, 2"}};
    QTest::newRow("a name alone needs no version")
        << QByteArray("a.dll\r\nb.dll\t\r\n") << Entries{{"a.dll", ""}, {"b.dll", ""}};
    QTest::newRow("fields after the second are ignored")
        << QByteArray("a.dll\t1.0\tcomment\tmore\r\n") << Entries{{"a.dll", "1.0"}};
    QTest::newRow("a comment only at the first character")
        << QByteArray("\t;a.dll\t1\r\n") << Entries{{";a.dll", "1"}};
    QTest::newRow("Windows-1252 names")
        << QByteArray("caf\xe9\x80.dll\t1\r\n") << Entries{{QString::fromUtf8("caf\xc3\xa9\xe2\x82\xac.dll"), "1"}};

    const QByteArray name300(300, 'n');
    QTest::newRow("a long line is read as several")
        << (name300 + "\t1.0\r\nx\t2\r\n")
        << Entries{{QString(254, u'n'), ""}, {QString(46, u'n'), "1.0"}, {"x", "2"}};
    const QByteArray name254(254, 'm');
    QTest::newRow("a line of exactly 254 characters")
        << (name254 + "\r\nx\t2\r\n") << Entries{{QString(254, u'm'), ""}, {"x", "2"}};
    QTest::newRow("a piece boundary inside a comment")
        << (QByteArray(";") + QByteArray(260, 'c') + "\tnot a comment\r\n")
        << Entries{{QString(7, u'c'), "not a comment"}};
}

void tst_VersionCore::filesDatLines()
{
    QFETCH(QByteArray, text);
    QFETCH(Entries, expected);
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    Entries got;
    for (const VersionEntry &e : filesdat::parse(buffer)) {
        QVERIFY(e.found.isEmpty());
        got.append({e.name, e.needed});
    }
    QCOMPARE(got, expected);
}

void tst_VersionCore::filesDatWithHugeLines()
{
    // A 1 MB line is read in pieces of 254 characters, each piece a line of its own.
    QByteArray data = QByteArray(1024 * 1024, 'a') + "\r\nzlib1.dll\t1.2\r\n";
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    const auto entries = filesdat::parse(buf);
    QVERIFY(entries.size() > 4000);
    QCOMPARE(entries.back().name, QStringLiteral("zlib1.dll"));
    QCOMPARE(entries.back().needed, QStringLiteral("1.2"));
    for (const VersionEntry &e : entries)
        QVERIFY(e.name.size() <= filesdat::kPieceLength);
}

void tst_VersionCore::filesDatReadsFromFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("files.dat"), "; list\r\nzlib1.dll\t1.2\r\n"));
    const filesdat::Reading reading = filesdat::read(dir.path());
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(reading.entries.size(), size_t(1));
    QCOMPARE(reading.entries[0].name, QStringLiteral("zlib1.dll"));
    QCOMPARE(reading.entries[0].needed, QStringLiteral("1.2"));
}

void tst_VersionCore::filesDatMissing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    filesdat::Reading reading = filesdat::read(dir.path());
    QVERIFY(reading.entries.empty());
    QVERIFY(reading.error.contains(QDir::toNativeSeparators(dir.filePath("files.dat"))));
    QVERIFY(reading.error.contains(QStringLiteral("not found")));

    QVERIFY(QDir(dir.path()).mkdir("files.dat"));
    reading = filesdat::read(dir.path());
    QVERIFY(reading.entries.empty());
    QVERIFY(reading.error.contains(QStringLiteral("files.dat")));
}

// files.dat must be a regular file of a list's size; anything else is
// reported as not found, with the reason, and nothing waits on it.
void tst_VersionCore::filesDatNotAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("files.dat");
    const QString shown = QDir::toNativeSeparators(path);
    const struct {
        const char *what;
        std::function<bool()> make;
        const char *reason;
    } cases[] = {
        {"a folder", [&] { return QDir().mkdir(path); }, "it is a folder, not a file"},
        {"a sparse file of 64 GB", [&] { return writeSparse(path, qint64(64) << 30); },
         "it is 64.0 GB, larger than a list of files can be (at most 1 MB)"},
        {"one byte too large", [&] { return writeFile(path, QByteArray(filesdat::kMaxFileSize + 1, ';')); },
         "it is 1.0 MB, larger than a list of files can be (at most 1 MB)"},
#ifdef Q_OS_UNIX
        {"a named pipe", [&] { return makeFifo(path); }, "it is a named pipe (FIFO), not a file"},
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), path); },
         "it is a device, not a file"},
#endif
    };
    for (const auto &c : cases) {
        QVERIFY2(c.make(), c.what);
        filesdat::Reading reading;
        {
            Watchdog watchdog(c.what);
            reading = filesdat::read(dir.path());
        }
        QVERIFY2(reading.entries.empty(), c.what);
        QCOMPARE(reading.error, QStringLiteral("%1 was not found: %2.").arg(shown, QLatin1String(c.reason)));
        QVERIFY(QFile::remove(path) || QDir().rmdir(path));
    }
    // The largest list read: its entries, no message.
    QByteArray largest = "a.dll\t1\r\n";
    largest += QByteArray(filesdat::kMaxFileSize - largest.size(), ';');
    QVERIFY(writeFile(path, largest));
    const filesdat::Reading reading = filesdat::read(dir.path());
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(reading.entries.size(), size_t(1));
}

// --- comparison ---

void tst_VersionCore::versionSatisfied_data()
{
    QTest::addColumn<QString>("needed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("satisfied");

    QTest::newRow("5.0.3714 by 5.00.3714") << "5.0.3714" << "5.00.3714" << true;
    QTest::newRow("5.0.3714 by 4.71.1712.5") << "5.0.3714" << "4.71.1712.5" << false;
    QTest::newRow("4.9 by 5.0: each position on its own") << "4.9" << "5.0" << false;
    QTest::newRow("5.0.1.1 by 5.0: two positions") << "5.0.1.1" << "5.0" << true;
    QTest::newRow("commas and blanks") << "5,0,0,1" << "5, 0, 0, 2" << true;
    QTest::newRow("commas, the last smaller") << "5,0,0,3" << "5, 0, 0, 2" << false;
    QTest::newRow("empty needed") << "" << "1.0" << true;
    QTest::newRow("equal") << "6.4" << "6.4" << true;
    QTest::newRow("a library's longer version") << "6.4" << "6.4.2" << true;
    QTest::newRow("a library's older minor") << "6.4" << "6.3.9" << false;
    QTest::newRow("unknown found") << "" << "?" << false;
    QTest::newRow("no found") << "1" << "-" << false;
    QTest::newRow("runs of separators make no empty component") << "5..1" << "5.0" << false;
    QTest::newRow("a component without digits is 0") << "1.beta" << "1.0" << true;
    QTest::newRow("digits up to the first other character") << "2.10a" << "2.9z" << false;
    QTest::newRow("only eight components compared") << "1.1.1.1.1.1.1.1.2" << "1.1.1.1.1.1.1.1.1" << true;
    QTest::newRow("the eighth compared") << "1.1.1.1.1.1.1.2" << "1.1.1.1.1.1.1.1" << false;
    QTest::newRow("numbers beyond int") << "99999999999" << "99999999999" << true;
}

void tst_VersionCore::versionSatisfied()
{
    QFETCH(QString, needed);
    QFETCH(QString, found);
    QFETCH(bool, satisfied);
    QCOMPARE(VersionSatisfied(needed, found), satisfied);
}

// --- PE files ---

void tst_VersionCore::peFixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("hasVersion");

    const struct {
        const char *name;
        const char *found;
        bool hasVersion;
    } cases[] = {
        {"us1252", "5.00.3714", true},
        {"unicodeonly", "1.0", true},     // the Unicode table when the Latin-1 one is not there
        {"bothtables", "2.0", true},
        {"lowercase", "3.1", true},
        {"emptyvalue", "?", true},
        {"letter", "?", true},
        {"commas", "5, 0, 0, 2", true},
        {"noversionstring", "?", true},
        {"languages", "4.0", true},
        {"neutral", "0.5", true},
        {"german", "7.0", true},
        {"translation", "7.1", true},     // the tables the translation names, in order, first
        {"unicodefallback", "3.0.1", true}, // the Latin-1 table there, but without a FileVersion
        {"notranslated", "?", true},      // a FileVersion only in a table nothing names
        {"stringsonly", "-", false},
        {"noresources", "-", false},
        {"missing", "-", false},
    };
    for (const char *bits : {"64", "32"})
        for (const auto &c : cases)
            QTest::addRow("%s-%s", c.name, bits)
                << (QString::fromLatin1(c.name) + u'-' + QLatin1String(bits)) << QString::fromLatin1(c.found)
                << c.hasVersion;
}

void tst_VersionCore::peFixtures()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, name);
    QFETCH(QString, found);
    QFETCH(bool, hasVersion);
    if (!name.startsWith(QStringLiteral("missing")))
        QVERIFY2(QFile::exists(fixture(name)), qPrintable(fixture(name)));
    const FoundVersion result = ReadFoundVersion(fixture(name), QString());
    QCOMPARE(result.found, found);
    QCOMPARE(result.hasVersion, hasVersion);
}

void tst_VersionCore::realZlibDll()
{
    const QString dll = QStringLiteral(ZLIB1_DLL);
    const QString expected = QStringLiteral(ZLIB1_FILE_VERSION);
    if (dll.isEmpty() || expected.isEmpty())
        QSKIP("zlib1.dll of libz-mingw-w64 (or windres to read its version) is not installed");
    const FoundVersion result = ReadFoundVersion(dll, QString());
    QCOMPARE(result.found, expected);
    QVERIFY(result.hasVersion);
    QVERIFY(VersionSatisfied(QStringLiteral("1.2"), result.found));
}

void tst_VersionCore::truncatedFixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("64-bit") << "us1252-64";
    QTest::newRow("32-bit") << "us1252-32";
}

// Cut short anywhere before the end of its version information, a file has
// none; from some length on the whole version is there.
void tst_VersionCore::truncatedFixtures()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, name);
    const QByteArray whole = readAll(fixture(name));
    QVERIFY(!whole.isEmpty());
    const Layout layout = layoutOf(whole);
    QVERIFY(layout.versionInfo > 0);
    const qsizetype blockEnd = layout.versionInfo + get16(whole, layout.versionInfo);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("cut.dll");
    qsizetype firstGood = -1;
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        QVERIFY(writeFile(path, whole.first(length)));
        const FoundVersion result = ReadFoundVersion(path, QString());
        if (result.found == QStringLiteral("5.00.3714")) {
            QVERIFY(result.hasVersion);
            if (firstGood < 0)
                firstGood = length;
        } else {
            QVERIFY2(firstGood < 0, qPrintable(QStringLiteral("lost again at %1").arg(length)));
            QCOMPARE(result.found, QStringLiteral("-"));
            QVERIFY(!result.hasVersion);
        }
    }
    QVERIFY(firstGood >= blockEnd);
    QVERIFY(firstGood <= whole.size());
}

void tst_VersionCore::corruptedFixture_data()
{
    using Mutation = std::function<void(QByteArray &, const Layout &)>;
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<QString>("found");

    const QString none = QStringLiteral("-");
    QTest::newRow("no MZ") << Mutation([](QByteArray &b, const Layout &) { b[0] = 'X'; }) << none;
    QTest::newRow("header offset past the end")
        << Mutation([](QByteArray &b, const Layout &) { put32(b, 0x3C, 0xFFFFFFF0u); }) << none;
    QTest::newRow("header offset at the end")
        << Mutation([](QByteArray &b, const Layout &) { put32(b, 0x3C, quint32(b.size() - 2)); }) << none;
    QTest::newRow("no PE signature") << Mutation([](QByteArray &b, const Layout &l) { b[l.pe] = 'X'; }) << none;
    QTest::newRow("unknown optional header")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.optional, 0x999); }) << none;
    QTest::newRow("optional header past the end")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.pe + 20, 0xFFFF); }) << none;
    QTest::newRow("too few data directories")
        << Mutation([](QByteArray &b, const Layout &l) { put32(b, l.rvaCount, 2); }) << none;
    QTest::newRow("no resource directory")
        << Mutation([](QByteArray &b, const Layout &l) { put32(b, l.resourceDir, 0); }) << none;
    QTest::newRow("resource directory outside every section")
        << Mutation([](QByteArray &b, const Layout &l) { put32(b, l.resourceDir, 0x7FFF0000u); }) << none;
    QTest::newRow("section table past the end")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.pe + 6, 0xFFFF); }) << none;
    QTest::newRow("section data past the end")
        << Mutation([](QByteArray &b, const Layout &l) { put32(b, l.rsrcHeader + 20, 0xFFFFFF00u); }) << none;
    QTest::newRow("type entries past the end")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.rsrcRaw + 14, 0xFFFF); }) << none;
    QTest::newRow("type directory pointing at itself")
        << Mutation([](QByteArray &b, const Layout &l) { put32(b, l.rsrcRaw + 16 + 4, 0x80000000u); }) << none;
    QTest::newRow("name directory past the end")
        << Mutation([](QByteArray &b, const Layout &l) { put32(b, l.rsrcRaw + 16 + 4, 0xFFFFFFF0u); }) << none;
    QTest::newRow("data entry past the end") << Mutation([](QByteArray &b, const Layout &l) {
        const qsizetype names = firstEntry(l.rsrcRaw, get32(b, l.rsrcRaw + 16 + 4));
        const qsizetype languages = firstEntry(l.rsrcRaw, get32(b, names + 4));
        put32(b, languages + 4, 0x7FFFFFF0u);
    }) << none;
    QTest::newRow("data size past the end") << Mutation([](QByteArray &b, const Layout &l) {
        const qsizetype names = firstEntry(l.rsrcRaw, get32(b, l.rsrcRaw + 16 + 4));
        const qsizetype languages = firstEntry(l.rsrcRaw, get32(b, names + 4));
        put32(b, l.rsrcRaw + get32(b, languages + 4) + 4, 0xFFFFFFF0u);
    }) << none;
    QTest::newRow("data outside every section") << Mutation([](QByteArray &b, const Layout &l) {
        const qsizetype names = firstEntry(l.rsrcRaw, get32(b, l.rsrcRaw + 16 + 4));
        const qsizetype languages = firstEntry(l.rsrcRaw, get32(b, names + 4));
        put32(b, l.rsrcRaw + get32(b, languages + 4), 0x10);
    }) << none;
    QTest::newRow("version block longer than its resource")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.versionInfo, 0xFFFF); }) << none;
    QTest::newRow("version block shorter than a node")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.versionInfo, 4); }) << none;
    QTest::newRow("not a version block")
        << Mutation([](QByteArray &b, const Layout &l) { b[l.versionInfo + 6] = 'X'; }) << none;
    QTest::newRow("table longer than its parent")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.stringTable, 0x7000); }) << none;
    QTest::newRow("string node of length 0")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.fileVersion, 0); }) << none;

    QTest::newRow("lower-case StringFileInfo") << Mutation([](QByteArray &b, const Layout &) {
        const qsizetype at = b.indexOf(utf16("StringFileInfo"));
        b.replace(at, 28, utf16("stringfileinfo"));
    }) << QStringLiteral("5.00.3714");
    QTest::newRow("value ends at its first NUL") << Mutation([](QByteArray &b, const Layout &) {
        b.replace(b.indexOf(utf16("3714")), 2, QByteArray(2, '\0'));
    }) << QStringLiteral("5.00.");
    QTest::newRow("value length past its node")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.fileVersion + 2, 0xFF); })
        << QStringLiteral("5.00.3714");
    QTest::newRow("value length 0")
        << Mutation([](QByteArray &b, const Layout &l) { put16(b, l.fileVersion + 2, 0); }) << QStringLiteral("?");
}

void tst_VersionCore::corruptedFixture()
{
    REQUIRE_FIXTURES();
    using Mutation = std::function<void(QByteArray &, const Layout &)>;
    QFETCH(Mutation, mutate);
    QFETCH(QString, found);
    QByteArray bytes = readAll(fixture(QStringLiteral("us1252-64")));
    QVERIFY(!bytes.isEmpty());
    const Layout layout = layoutOf(bytes);
    QVERIFY(layout.rsrcHeader > 0 && layout.versionInfo > 0 && layout.stringTable > 0 && layout.fileVersion > 0);
    mutate(bytes, layout);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("bad.dll");
    QVERIFY(writeFile(path, bytes));
    const FoundVersion result = ReadFoundVersion(path, QString());
    QCOMPARE(result.found, found);
    QCOMPARE(result.hasVersion, found != QStringLiteral("-"));
}

// --- finding files ---

void tst_VersionCore::searchFolderOrder()
{
    librarysearch::Places places;
    places.programFolder = QStringLiteral("/p");
    places.workingFolder = QStringLiteral("/w/");
    places.ldLibraryPath = QStringLiteral("/a::/b;/c");
    places.linkerFolders = QStringList{QStringLiteral("/l"), QStringLiteral("/a")};
    places.path = QStringLiteral("/x") + QDir::listSeparator() + QStringLiteral("/p");
    QCOMPARE(librarysearch::searchFolders(places),
             (QStringList{"/p", "/w", "/a", "/b", "/c", "/l", "/x"}));
}

// Windows programs look in their own folder, the system folders, the working folder, then
// PATH; the places of a Windows process are those.
void tst_VersionCore::windowsSearchOrder()
{
    librarysearch::Places places;
    places.programFolder = QStringLiteral("/Program Files/Quorlan");
    places.systemFolders = QStringList{"/Windows/system32", "/Windows/System", "/Windows"};
    places.workingFolder = QStringLiteral("/classes");
    places.path = QStringList{"/Windows/system32", "/tools", "/Program Files/Quorlan"}.join(QDir::listSeparator());
    QCOMPARE(librarysearch::searchFolders(places),
             (QStringList{"/Program Files/Quorlan", "/Windows/system32", "/Windows/System", "/Windows", "/classes",
                          "/tools"}));
#ifdef Q_OS_WIN
    const librarysearch::Places here = librarysearch::currentPlaces(QStringLiteral("C:/p"));
    QCOMPARE(here.systemFolders.size(), 3);
    QVERIFY(here.systemFolders[0].endsWith(QStringLiteral("/system32"), Qt::CaseInsensitive));
    QCOMPARE(here.systemFolders[1].compare(here.systemFolders[2] + QStringLiteral("/System"), Qt::CaseInsensitive), 0);
    QVERIFY(here.ldLibraryPath.isEmpty() && here.linkerFolders.isEmpty());
    // A name with a drive or a backslash is taken as it stands.
    QVERIFY(librarysearch::locate(QStringLiteral("C:\\nowhere\\kernel32.dll"), here).isEmpty());
    QVERIFY(!librarysearch::locate(QStringLiteral("kernel32.dll"), here).isEmpty());
#endif
}

void tst_VersionCore::locateBareName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char *sub : {"program", "system", "work", "ld", "linker", "path"})
        QVERIFY(root.mkdir(QString::fromLatin1(sub)));
    librarysearch::Places places;
    places.programFolder = root.filePath("program");
    places.workingFolder = root.filePath("work");
    places.path = root.filePath("path");
    // The places each platform's programs search, in their order.
#ifdef Q_OS_WIN
    places.systemFolders = QStringList{root.filePath("system")};
    const QStringList order{"program", "system", "work", "path"};
#else
    places.ldLibraryPath = root.filePath("ld");
    places.linkerFolders = QStringList{root.filePath("linker")};
    const QStringList order{"program", "work", "ld", "linker", "path"};
#endif

    // Each file lies in the places from its first one on: it is found in the first.
    struct File {
        QString name;
        QString firstPlace;
    };
    QList<File> files;
    for (const QString &place : order)
        files.append({place + QStringLiteral(".dll"), place});
    for (const File &f : files)
        for (qsizetype i = order.indexOf(f.firstPlace); i < order.size(); ++i)
            QVERIFY(writeFile(root.filePath(order[i] + u'/' + f.name), "x"));
    for (const File &f : files)
        QCOMPARE(librarysearch::locate(f.name, places), root.filePath(f.firstPlace + u'/' + f.name));

    QVERIFY(librarysearch::locate(QStringLiteral("none.dll"), places).isEmpty());
    QVERIFY(root.mkdir("program/folder.dll"));
    QCOMPARE(librarysearch::locate(QStringLiteral("folder.dll"), places), QString());
    // A name with a separator is used as it stands: no search.
    const QString given = root.filePath("elsewhere/a.dll");
    QCOMPARE(librarysearch::locate(given, places), QString());
    QCOMPARE(librarysearch::locate(root.filePath("path/path.dll"), places), root.filePath("path/path.dll"));
}

// A list written on Windows names E4.DLL; the folder holds e4.dll.
void tst_VersionCore::locateIgnoresLetterCase()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' own file system ignores letter case: nothing for the search to do");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char *sub : {"program", "work", "path"})
        QVERIFY(root.mkdir(QString::fromLatin1(sub)));
    librarysearch::Places places;
    places.programFolder = root.filePath("program");
    places.workingFolder = root.filePath("work");
    places.path = root.filePath("path");
    QVERIFY(writeFile(root.filePath("work/e4.dll"), "x"));
    QVERIFY(writeFile(root.filePath("path/E4.DLL"), "x"));
    QVERIFY(writeFile(root.filePath("work/Zlib1.dll"), "x"));
    QVERIFY(writeFile(root.filePath("work/zlib1.dll"), "x"));
    QVERIFY(root.mkdir("program/mfc42.dll"));
    QVERIFY(writeFile(root.filePath("path/MFC42.DLL"), "x"));

    const struct {
        const char *name;
        const char *found; // below the root; empty for none
    } cases[] = {
        {"E4.DLL", "work/e4.dll"},     // the first folder holding it in any case, as Windows finds it
        {"e4.dll", "work/e4.dll"},
        {"E4.dll", "work/e4.dll"},
        {"zlib1.dll", "work/zlib1.dll"}, // the exact name first
        {"ZLIB1.DLL", "work/Zlib1.dll"}, // else the first by name
        {"mfc42.dll", "path/MFC42.DLL"}, // a folder of that name is no file
        {"e5.dll", ""},
    };
    for (const auto &c : cases)
        QCOMPARE(librarysearch::locate(QString::fromLatin1(c.name), places),
                 *c.found ? root.filePath(QString::fromLatin1(c.found)) : QString());
    // A name with a folder: the folder as given, the file in any case.
    QCOMPARE(librarysearch::locate(root.filePath("path/e4.dll"), places), root.filePath("path/E4.DLL"));
    QCOMPARE(librarysearch::locate(root.filePath("PATH/E4.DLL"), places), QString());
}

// A name that stands for a named pipe or a device, exactly or in another
// letter case, is no file: nothing is opened, so nothing waits, and a
// letter-case twin that is a regular file is taken in its place.
void tst_VersionCore::onlyRegularFilesAreOpened()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes and devices by file name are a Unix matter");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(makeFifo(root.filePath("libfifo.so.1")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), root.filePath("libzero.so.1")));
    QVERIFY(makeFifo(root.filePath("LIBTWIN.so.2")));       // first by name
    QVERIFY(writeFile(root.filePath("libtwin.so.2.5"), kElf));
    QVERIFY(QFile::link(root.filePath("libtwin.so.2.5"), root.filePath("libtwin.so.2")));

    librarysearch::Places places;
    places.programFolder = dir.path();
    VersionLookup lookup(places, QString());
    const struct {
        QString name;
        const char *found;
        bool fileFound;
    } cases[] = {
        {"libfifo.so.1", "-", false},
        {"LIBFIFO.SO.1", "-", false},
        {root.filePath("libfifo.so.1"), "-", false},
        {root.filePath("LibFifo.so.1"), "-", false},
        {"libzero.so.1", "-", false},
        {"LibZero.so.1", "-", false},
        {"LibTwin.so.2", "2.5", true},
        {"LIBTWIN.so.2", "2.5", true},
    };
    QStringList names;
    for (const auto &c : cases)
        names.append(c.name);
    std::vector<FoundVersion> found;
    {
        Watchdog watchdog("looking up named pipes and devices");
        found = lookup.ReadFoundVersions(names);
    }
    QCOMPARE(found.size(), std::size(cases));
    for (std::size_t i = 0; i < found.size(); ++i) {
        QCOMPARE(found[i].found, QString::fromLatin1(cases[i].found));
        QCOMPARE(found[i].fileFound, cases[i].fileFound);
    }
#endif
}

// One run lists a folder once, however many names it looks for there: a
// file that appears later is not seen by that run; a new run sees it.
void tst_VersionCore::foldersAreListedOncePerRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    librarysearch::Places places;
    places.programFolder = dir.path();
    librarysearch::Search search(places);
    QCOMPARE(search.locate(QStringLiteral("late.dll")), QString());
    QVERIFY(writeFile(dir.filePath("late.dll"), "x"));
    QCOMPARE(search.locate(QStringLiteral("late.dll")), QString());
    QCOMPARE(search.locate(QStringLiteral("LATE.DLL")), QString());
    librarysearch::Search again(places);
    QCOMPARE(again.locate(QStringLiteral("late.dll")), dir.filePath("late.dll"));
    QCOMPARE(again.locate(QStringLiteral("LATE.DLL")), dir.filePath("late.dll"));
}

void tst_VersionCore::versionInFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("version");
    QTest::newRow("Qt") << "libQt6Core.so.6.4.2" << "6.4.2";
    QTest::newRow("C++ runtime") << "libstdc++.so.6.0.30" << "6.0.30";
    QTest::newRow("major only") << "libz.so.1" << "1";
    QTest::newRow("none") << "libgcc_s.so" << QString();
    QTest::newRow("version before .so") << "libfoo-2.0.so" << QString();
    QTest::newRow("letters after the numbers") << "libfoo.so.1.2a" << QString();
    QTest::newRow("not a library") << "notes.txt" << QString();
}

void tst_VersionCore::versionInFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, version);
    QCOMPARE(librarysearch::versionInFileName(fileName).value_or(QString()), version);
}

void tst_VersionCore::sharedLibraryVersions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
#ifdef Q_OS_WIN
    QSKIP("Windows has no shared libraries whose file names carry their versions");
#endif
    const QByteArray elf = QByteArrayLiteral("\x7f" "ELF\x02\x01\x01");
    QVERIFY(writeFile(root.filePath("libdemo.so.1.2.3"), elf));
    QVERIFY(QFile::link(root.filePath("libdemo.so.1.2.3"), root.filePath("libdemo.so.1")));
    QVERIFY(QFile::link(QStringLiteral("libdemo.so.1"), root.filePath("libdemo.so")));
    QVERIFY(writeFile(root.filePath("libplain.so"), elf));
    QVERIFY(writeFile(root.filePath("libtext.so.4.5"), "not a library"));

    const struct {
        const char *name;
        const char *found;
        bool fileFound;
    } cases[] = {
        {"libdemo.so", "1.2.3", true},     // through two links
        {"libdemo.so.1", "1.2.3", true},   // the usual name
        {"LIBDEMO.SO.1", "1.2.3", true},   // named in another letter case
        {"libplain.so", "-", true},        // no version in the real name
        {"libtext.so.4.5", "-", true},     // no shared library
        {"libnowhere.so.1", "-", false},   // no such file
    };
    for (const auto &c : cases) {
        const FoundVersion result = ReadFoundVersion(QString::fromLatin1(c.name), dir.path());
        QCOMPARE(result.found, QString::fromLatin1(c.found));
        QCOMPARE(result.hasVersion, result.found != QStringLiteral("-"));
        QCOMPARE(result.fileFound, c.fileFound);
    }
}

void tst_VersionCore::installedQtCore()
{
#ifdef Q_OS_WIN
    // This very program runs on Qt6Core.dll, found on PATH. Its version resource has only
    // the Unicode table (040904B0), with the version and a fourth number.
    const auto info = versioninfo::fileVersionInfo(QStringLiteral("qt6core.DLL"), QString());
    QVERIFY(info);
    const versioninfo::Value v = versioninfo::queryValue(*info, QStringLiteral("\\StringFileInfo\\040904B0\\FileVersion"));
    QCOMPARE(v.status, versioninfo::Value::Found);
    QCOMPARE(v.text, QString::fromLatin1(qVersion()) + QStringLiteral(".0"));
    // The checker falls back to that table.
    const FoundVersion result = ReadFoundVersion(QStringLiteral("qt6core.DLL"), QString());
    QCOMPARE(result.found, v.text);
#else
    // This very program runs on libQt6Core.so.6; the linker's folders hold it.
    const FoundVersion result = ReadFoundVersion(QStringLiteral("libQt6Core.so.6"), QString());
    QCOMPARE(result.found, QString::fromLatin1(qVersion()));
    QVERIFY(result.hasVersion);
#endif
}

void tst_VersionCore::linkerConfig()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkdir("conf.d"));
    QVERIFY(writeFile(root.filePath("ld.so.conf"),
                      "# the linker's folders\n/opt/first\ninclude conf.d/*.conf\n/opt/last # end\n"));
    QVERIFY(writeFile(root.filePath("conf.d/b.conf"), "/opt/b\n"));
    QVERIFY(writeFile(root.filePath("conf.d/a.conf"), "/opt/a\ninclude ../ld.so.conf\n"));
    QVERIFY(writeFile(root.filePath("conf.d/ignored.txt"), "/opt/ignored\n"));
    QCOMPARE(librarysearch::linkerConfigFolders(root.filePath("ld.so.conf")),
             (QStringList{"/opt/first", "/opt/a", "/opt/b", "/opt/last"}));
    QVERIFY(librarysearch::linkerConfigFolders(root.filePath("none.conf")).isEmpty());
}

// --- the package database ---

void tst_VersionCore::upstreamVersion_data()
{
    QTest::addColumn<QString>("debian");
    QTest::addColumn<QString>("upstream");
    QTest::newRow("epoch and revision") << "1:2.74.6-2" << "2.74.6";
    QTest::newRow("a stable update") << "3.40.1-2+deb12u1" << "3.40.1";
    QTest::newRow("a repacked source") << "6.4.2+dfsg-10" << "6.4.2";
    QTest::newRow(".dfsg, with an epoch") << "1:1.2.13.dfsg-1" << "1.2.13";
    QTest::newRow("+dfsg with a number") << "2.4.7+dfsg1-1" << "2.4.7";
    QTest::newRow(".ds") << "1.8.4.ds-2" << "1.8.4";
    QTest::newRow("a backport") << "3.0.11-1~deb12u2" << "3.0.11";
    QTest::newRow("a dash in the release") << "10.2-rc1-2" << "10.2-rc1";
    QTest::newRow("a pre-release keeps its mark") << "1.0~rc1-1" << "1.0~rc1";
    QTest::newRow("a native package") << "5.2" << "5.2";
    QTest::newRow("a binary rebuild") << "0.188-2.1+b1" << "0.188";
}

void tst_VersionCore::upstreamVersion()
{
    QFETCH(QString, debian);
    QFETCH(QString, upstream);
    QCOMPARE(packagedb::upstreamVersion(debian), upstream);
}

namespace {

// A dpkg database in a folder: info/<package>.list files and a status file.
struct FakeDpkg {
    QString folder;

    bool list(const QString &package, const QStringList &paths) const
    {
        QByteArray text = "/.\n";
        for (const QString &p : paths)
            text += QFile::encodeName(p) + '\n';
        return writeFile(folder + QStringLiteral("/info/") + package + QStringLiteral(".list"), text);
    }
};

QByteArray paragraph(const char *package, const char *arch, const char *version,
                     const char *status = "install ok installed")
{
    return QByteArray("Package: ") + package + "\nStatus: " + status + "\nPriority: optional\nArchitecture: " + arch +
           "\nMulti-Arch: same\nVersion: " + version + "\nDescription: a library\n two lines\n\n";
}

} // namespace

// A Linux library shows the release of the package that installed it, where
// the package database knows the file; else the number in its file name.
void tst_VersionCore::packageVersions()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no package database of shared libraries");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkpath("lib") && root.mkpath("dpkg/info"));
    const QString lib = root.filePath("lib") + u'/';
    // As the real files lie: a link of the ABI name to the file, whose name
    // carries the ABI number, not the release.
    const auto library = [&](const QString &file, const QString &link) {
        return writeFile(lib + file, kElf) && (link.isEmpty() || QFile::link(lib + file, lib + link));
    };
    QVERIFY(library("libsqlite3.so.0.8.6", "libsqlite3.so.0"));
    QVERIFY(library("libglib-2.0.so.0.7400.6", "libglib-2.0.so.0"));
    QVERIFY(library("libdebuginfod-0.188.so", "libdebuginfod.so.1"));
    QVERIFY(library("libgone.so.1.0.0", "libgone.so.1"));
    QVERIFY(library("libown.so.4.1", "libown.so.4"));
    QVERIFY(library("libplain.so", ""));
    const FakeDpkg dpkg{root.filePath("dpkg")};
    QVERIFY(dpkg.list("libsqlite3-0:amd64", {lib + "libsqlite3.so.0.8.6", lib + "libsqlite3.so.0"}));
    // A package of one architecture, that lists only the link.
    QVERIFY(dpkg.list("libglib2.0-0", {lib + "libglib-2.0.so.0"}));
    QVERIFY(dpkg.list("libdebuginfod1:amd64", {lib + "libdebuginfod-0.188.so"}));
    QVERIFY(dpkg.list("libgone1:amd64", {lib + "libgone.so.1.0.0"}));
    QVERIFY(writeFile(dpkg.folder + "/status",
                      paragraph("libsqlite3-0", "i386", "9.9.9-1") + paragraph("libsqlite3-0", "amd64", "3.40.1-2+deb12u1") +
                          paragraph("libglib2.0-0", "amd64", "1:2.74.6-2") +
                          paragraph("libdebuginfod1", "amd64", "0.188-2.1") +
                          paragraph("libgone1", "amd64", "2.0-1", "deinstall ok config-files")));

    librarysearch::Places places;
    places.programFolder = root.filePath("lib");
    const QStringList names{"libsqlite3.so.0", "libglib-2.0.so.0", "LIBDEBUGINFOD.SO.1", "libgone.so.1",
                            "libown.so.4", "libplain.so", "libnowhere.so.1"};
    const struct {
        const char *withDatabase;
        const char *without;
    } expected[] = {
        {"3.40.1", "0.8.6"},     // the amd64 package's, not the i386 one's
        {"2.74.6", "0.7400.6"},  // owned through the link
        {"0.188", "-"},          // no number after ".so."
        {"1.0.0", "1.0.0"},      // only its configuration files are left
        {"4.1", "4.1"},          // no package owns it
        {"-", "-"},
        {"-", "-"},
    };
    const std::vector<FoundVersion> with = VersionLookup(places, dpkg.folder).ReadFoundVersions(names);
    const std::vector<FoundVersion> without =
        VersionLookup(places, root.filePath("no-database")).ReadFoundVersions(names);
    QCOMPARE(with.size(), std::size(expected));
    QCOMPARE(without.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        QCOMPARE(with[i].found, QString::fromLatin1(expected[i].withDatabase));
        QCOMPARE(without[i].found, QString::fromLatin1(expected[i].without));
        QCOMPARE(with[i].hasVersion, with[i].found != QStringLiteral("-"));
    }
#endif
}

// Owners by path: a merged /usr has one file under two names, and a list
// may spell either; the real path's owner comes before the link's.
void tst_VersionCore::packageDatabaseOwners()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("info"));
    const FakeDpkg dpkg{dir.path()};
    QVERIFY(dpkg.list("zlib1g:amd64", {"/lib/x86_64-linux-gnu/libz.so.1.2.13", "/lib/x86_64-linux-gnu/libz.so.1"}));
    QVERIFY(dpkg.list("zlib1g-dev:amd64", {"/usr/lib/x86_64-linux-gnu/libz.so"}));
    QVERIFY(dpkg.list("libfoo-dev", {"/usr/lib/libfoo.so"}));
    QVERIFY(dpkg.list("libfoo1", {"/usr/lib/libfoo.so.1.5"}));
    QVERIFY(dpkg.list("tool", {"/bin/tool"}));
    QVERIFY(writeFile(dir.filePath("status"), paragraph("zlib1g", "amd64", "1:1.2.13.dfsg-1") +
                                                  paragraph("zlib1g-dev", "amd64", "1:1.2.11.dfsg-9") +
                                                  paragraph("libfoo-dev", "amd64", "7.0-1") +
                                                  paragraph("libfoo1", "amd64", "1.5-1") +
                                                  paragraph("tool", "amd64", "3.1-1")));
    const std::vector<QStringList> files{
        {"/usr/lib/x86_64-linux-gnu/libz.so.1.2.13", "/usr/lib/x86_64-linux-gnu/libz.so"},
        {"/usr/lib/libfoo.so.1.5", "/usr/lib/libfoo.so"},
        {"/usr/bin/tool"},
        {},
        {"/opt/unknown.so.1"},
    };
    const std::vector<std::optional<QString>> versions = packagedb::ownerVersions(dir.path(), files);
    QCOMPARE(versions.size(), files.size());
    QCOMPARE(versions[0].value_or("none"), QStringLiteral("1.2.13"));
    QCOMPARE(versions[1].value_or("none"), QStringLiteral("1.5"));
    QCOMPARE(versions[2].value_or("none"), QStringLiteral("3.1"));
    QVERIFY(!versions[3] && !versions[4]);
}

// A database that is absent, damaged or made of things that are no files
// gives no versions, and nothing waits on it.
void tst_VersionCore::hostilePackageDatabase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::vector<QStringList> files{{"/usr/lib/libfoo.so.1"}};
    const auto versionOf = [&](const QString &folder) {
        Watchdog watchdog("reading a hostile package database");
        return packagedb::ownerVersions(folder, files).front();
    };
    QVERIFY(!versionOf(dir.filePath("absent")));
    QVERIFY(!versionOf(QString()));

    QVERIFY(QDir(dir.path()).mkpath("db/info"));
    const FakeDpkg dpkg{dir.filePath("db")};
    QVERIFY(dpkg.list("libfoo1", {"/usr/lib/libfoo.so.1"}));
    const QString status = dpkg.folder + "/status";
    // No status file, then one without the owner, then one without a version.
    QVERIFY(!versionOf(dpkg.folder));
    QVERIFY(writeFile(status, paragraph("other", "amd64", "1.0-1")));
    QVERIFY(!versionOf(dpkg.folder));
    QVERIFY(writeFile(status, "Package: libfoo1\nStatus: install ok installed\n"));
    QVERIFY(!versionOf(dpkg.folder));
    // No line end at the very end, CR LF lines: still read.
    QVERIFY(writeFile(status, "Package: libfoo1\r\nStatus: install ok installed\r\nVersion: 2.0-1\r\n"));
    QCOMPARE(versionOf(dpkg.folder).value_or("none"), QStringLiteral("2.0"));

    // A status file that is no file, or too large to be one, is not read.
    QVERIFY(QFile::remove(status));
    QVERIFY(writeSparse(status, qint64(64) << 30));
    QVERIFY(!versionOf(dpkg.folder));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::remove(status));
    QVERIFY(makeFifo(status));
    QVERIFY(!versionOf(dpkg.folder));
    QVERIFY(QFile::remove(status));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), status));
    QVERIFY(!versionOf(dpkg.folder));
    QVERIFY(QFile::remove(status));
    QVERIFY(writeFile(status, paragraph("libfoo1", "amd64", "2.0-1") + paragraph("libbar1", "amd64", "3.0-1")));
    // List files that are no files: passed over, the others still read.
    QVERIFY(makeFifo(dpkg.folder + "/info/aaa-fifo.list"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dpkg.folder + "/info/aab-zero.list"));
    QVERIFY(writeSparse(dpkg.folder + "/info/aac-huge.list", qint64(64) << 30));
    QVERIFY(QDir().mkdir(dpkg.folder + "/info/aad-folder.list"));
    QCOMPARE(versionOf(dpkg.folder).value_or("none"), QStringLiteral("2.0"));
#endif
}

// The files.dat this platform's package ships lists only what is green on a
// sound installation: this machine, which runs the programs, is one (on
// Linux with its package database; under Wine with the DLLs the package
// holds on the search path).
void tst_VersionCore::shippedFilesDatIsGreen()
{
#ifdef Q_OS_WIN
    const QString folder = QStringLiteral(QUORLAN_DATA_DIR "/windows");
#else
    const QString folder = QStringLiteral(QUORLAN_DATA_DIR);
    if (!QFileInfo(packagedb::systemFolder() + QStringLiteral("/status")).isFile())
        QSKIP("no package database here: the files.dat versions are the packages' releases");
#endif
    const filesdat::Reading reading = filesdat::read(folder);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QVERIFY(!reading.entries.empty());
    QStringList names;
    for (const VersionEntry &e : reading.entries)
        names.append(e.name);
    VersionLookup lookup(librarysearch::currentPlaces(QCoreApplication::applicationDirPath()),
                         packagedb::systemFolder());
    const std::vector<FoundVersion> found = lookup.ReadFoundVersions(names);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const VersionEntry &e = reading.entries[i];
        QVERIFY2(found[i].hasVersion && VersionSatisfied(e.needed, found[i].found),
                 qPrintable(QStringLiteral("%1: found %2, needs %3").arg(e.name, found[i].found, e.needed)));
    }
}

// --- fractal ---

void tst_VersionCore::fractalMatchesReference_data()
{
    QTest::addColumn<fractal::Vectors>("vectors");
    const fractal::Vectors paths[] = {fractal::Vectors::Widest, fractal::Vectors::Avx512, fractal::Vectors::Avx2,
                                      fractal::Vectors::Baseline, fractal::Vectors::None};
    for (fractal::Vectors path : paths)
        QTest::newRow(fractal::name(path)) << path;
}

// Every path this processor has, against the plain loop, pixel for pixel. A
// path the processor lacks is skipped, and says so.
void tst_VersionCore::fractalMatchesReference()
{
    QFETCH(fractal::Vectors, vectors);
    if (!fractal::available(vectors))
        QSKIP(qPrintable(QStringLiteral("%1: not on this processor").arg(QLatin1String(fractal::name(vectors)))));
    const struct {
        int width, height, limit, threads;
        const char *what;
    } cases[] = {
        {363, 205, fractal::kMaxIterations, 0, "the dialog's size, every thread"},
        {37, 23, fractal::kMaxIterations, 3, "odd width: runs of pixels cross rows"},
        {1, 17, fractal::kMaxIterations, 4, "one column"},
        {16, 9, fractal::kMaxIterations, 1, "one thread"},
        {5, 2, fractal::kMaxIterations, 8, "more threads than runs of pixels"},
        {13, 11, 1, 2, "limit 1"},
        {13, 11, 2, 2, "limit 2"},
        {40, 30, 9, 2, "limit just past a check of the lanes"},
        {40, 30, 50, 5, "limit 50"},
        {1, 1, fractal::kMaxIterations, 0, "one pixel"},
        {0, 7, fractal::kMaxIterations, 0, "no columns"},
        {7, 0, fractal::kMaxIterations, 0, "no rows"},
    };
    for (const auto &c : cases) {
        const fractal::Picture reference = fractal::renderReference(c.width, c.height, c.limit);
        QCOMPARE(reference.steps.size(), size_t(c.width) * size_t(c.height));
        const fractal::Picture fast = fractal::render(c.width, c.height, c.limit, c.threads, vectors);
        QCOMPARE(fast.width, reference.width);
        QCOMPARE(fast.height, reference.height);
        QCOMPARE(fast.steps.size(), reference.steps.size());
        for (int i = 0; i < c.height; ++i)
            for (int j = 0; j < c.width; ++j)
                if (fast.at(j, i) != reference.at(j, i))
                    QFAIL(qPrintable(QStringLiteral("%1, pixel (%2, %3): %4 steps, the plain loop %5")
                                         .arg(QLatin1String(c.what)).arg(j).arg(i)
                                         .arg(fast.at(j, i)).arg(reference.at(j, i))));
    }
}

// The kept threads serve one picture after another, with any number of
// threads, and two pictures asked for at once from two threads.
void tst_VersionCore::fractalThreadsKept()
{
    const fractal::Picture reference = fractal::renderReference(97, 61);
    for (int threads : {8, 2, 0, 3, 16})
        QVERIFY2(fractal::render(97, 61, fractal::kMaxIterations, threads).steps == reference.steps,
                 qPrintable(QStringLiteral("%1 threads").arg(threads)));

    fractal::Picture other;
    std::thread second([&] { other = fractal::render(97, 61); });
    const fractal::Picture here = fractal::render(97, 61);
    second.join();
    QVERIFY(here.steps == reference.steps);
    QVERIFY(other.steps == reference.steps);
}

void tst_VersionCore::fractalAnchors()
{
    const fractal::Picture p = fractal::renderReference(40, 20);
    // Top left is c = -1.75 + 1.75i, outside the circle at once.
    QCOMPARE(int(p.at(0, 0)), 1);
    // The centre is c = 0, which never leaves.
    QCOMPARE(int(p.at(20, 10)), fractal::kMaxIterations);
    // c = -1.75 lies in the set's needle.
    QCOMPARE(int(p.at(0, 10)), fractal::kMaxIterations);
    // c = 0.7: z goes 0.7, 1.19, 2.1161, which is past 2 at the third step.
    QCOMPARE(int(p.at(28, 10)), 3);

    QCOMPARE(fractal::grey(fractal::kMaxIterations), 255);
    QCOMPARE(fractal::grey(1), 0);
    QCOMPARE(fractal::grey(1200), 127);
}

QTEST_GUILESS_MAIN(tst_VersionCore)
#include "tst_versioncore.moc"
