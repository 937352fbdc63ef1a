// SPDX-License-Identifier: GPL-3.0-or-later
// quorlan-cli and the other programs as Windows programs: text in a console, the version
// information and manifest each .exe carries, long paths and device names on the command
// line. Built and run in the Windows build only.
#include "appinfo.h"
#include "classfile.h"
#include "clitool.h"
#include "consoleout.h"
#include "versioninfo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace {

const wchar_t *wide(const QString &s)
{
    return reinterpret_cast<const wchar_t *>(s.utf16());
}

// The characters of a console screen buffer's first line, blanks at the end left out.
QString firstLine(HANDLE buffer)
{
    wchar_t chars[200] = {};
    DWORD read = 0;
    if (!::ReadConsoleOutputCharacterW(buffer, chars, 200, COORD{0, 0}, &read))
        return QStringLiteral("(unreadable)");
    return QString::fromWCharArray(chars, int(read)).trimmed();
}

const QString kName = QStringLiteral("caf\u00e9-\u4e2d\u6587.qnf");

QString program(const char *path)
{
    return QString::fromUtf8(path);
}

} // namespace

class TestWindowsProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void consoleGetsCharacters();
    void cliWritesCharactersToItsConsole();
    void pipeGetsUtf8();
    void programsCarryVersionAndManifest_data();
    void programsCarryVersionAndManifest();
    void cliTakesLongPathsAndRefusesDevices();

private:
    QTemporaryDir m_dir;
};

void TestWindowsProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A console of the test's own, whether or not it was started with one.
    if (!::AllocConsole()) {
        const DWORD why = ::GetLastError();
        ::FreeConsole();
        QVERIFY2(::AllocConsole(), qPrintable(QStringLiteral("no console: %1, then %2").arg(why).arg(::GetLastError())));
    }
}

// UTF-8 written in pieces, one character cut in two, shows as its characters.
void TestWindowsProgram::consoleGetsCharacters()
{
    const HANDLE buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    QVERIFY(buffer != INVALID_HANDLE_VALUE);
    QVERIFY(console::isConsole(buffer));
    const auto device = console::consoleDevice(buffer);
    const QByteArray utf8 = kName.toUtf8();
    const qsizetype cut = utf8.indexOf('\xa9'); // the second byte of "é"
    QCOMPARE(device->write(utf8.left(cut)), cut);
    QCOMPARE(device->write(utf8.mid(cut)), utf8.size() - cut);
    QCOMPARE(firstLine(buffer), kName);
    ::CloseHandle(buffer);

    const QString path = m_dir.filePath(QStringLiteral("plain.txt"));
    const HANDLE file = ::CreateFileW(wide(QDir::toNativeSeparators(path)), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(file != INVALID_HANDLE_VALUE);
    QVERIFY(!console::isConsole(file));
    ::CloseHandle(file);
}

// The program itself, on a console of its own: the class file's name in its message shows
// as its characters whatever the console's code page.
void TestWindowsProgram::cliWritesCharactersToItsConsole()
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    QVERIFY(buffer != INVALID_HANDLE_VALUE);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = buffer;
    si.hStdError = buffer;
    QString command = QStringLiteral("\"%1\" check \"%2\"")
                          .arg(QDir::toNativeSeparators(program(QUORLAN_CLI_EXE)),
                               QDir::toNativeSeparators(m_dir.filePath(kName)));
    PROCESS_INFORMATION pi{};
    QVERIFY(::CreateProcessW(nullptr, reinterpret_cast<wchar_t *>(command.data()), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &si, &pi));
    QCOMPARE(::WaitForSingleObject(pi.hProcess, 60000), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    QCOMPARE(code, DWORD(cli::BadInput)); // there is no such file
    const QString shown = firstLine(buffer);
    ::CloseHandle(buffer);
    QVERIFY2(shown.contains(kName), qPrintable(shown));
}

// To a pipe the bytes stay UTF-8, the same on every system.
void TestWindowsProgram::pipeGetsUtf8()
{
    QProcess p;
    p.start(program(QUORLAN_CLI_EXE), {QStringLiteral("check"), m_dir.filePath(kName)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), int(cli::BadInput));
    const QByteArray said = p.readAllStandardError() + p.readAllStandardOutput();
    QVERIFY2(said.contains(kName.toUtf8()), said.constData());
}

void TestWindowsProgram::programsCarryVersionAndManifest_data()
{
    QTest::addColumn<QString>("exe");
    QTest::newRow("editor") << program(QUORLAN_EDITOR_EXE);
    QTest::newRow("cli") << program(QUORLAN_CLI_EXE);
    QTest::newRow("checker") << program(QUORLAN_CHECKER_EXE);
}

void TestWindowsProgram::programsCarryVersionAndManifest()
{
    QFETCH(QString, exe);
    const QString native = QDir::toNativeSeparators(exe);
    // Windows' own functions, as Explorer's Properties reads them.
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wide(native), &ignored);
    QVERIFY(size > 0);
    QByteArray block(qsizetype(size), '\0');
    QVERIFY(::GetFileVersionInfoW(wide(native), 0, size, block.data()));
    auto value = [&](const char *name) {
        void *at = nullptr;
        UINT length = 0;
        const QString path = QStringLiteral("\\StringFileInfo\\040904B0\\") + QLatin1String(name);
        if (!::VerQueryValueW(block.constData(), wide(path), &at, &length) || length == 0)
            return QString();
        return QString::fromWCharArray(static_cast<const wchar_t *>(at)).trimmed();
    };
    QCOMPARE(value("FileVersion"), QString::fromLatin1(appinfo::kVersionFull));
    QCOMPARE(value("ProductVersion"), QString::fromLatin1(appinfo::kVersionFull));
    QCOMPARE(value("ProductName"), QStringLiteral("Quorlan"));
    QCOMPARE(value("OriginalFilename"), QFileInfo(exe).fileName());
    QVERIFY(value("FileDescription").startsWith(QStringLiteral("Quorlan ")));
    QVERIFY(value("LegalCopyright").contains(QStringLiteral("GPL-3.0-or-later")));
    void *fixed = nullptr;
    UINT fixedSize = 0;
    QVERIFY(::VerQueryValueW(block.constData(), L"\\", &fixed, &fixedSize));
    const auto *ffi = static_cast<const VS_FIXEDFILEINFO *>(fixed);
    QCOMPARE(int(HIWORD(ffi->dwFileVersionMS)), appinfo::kVersionMajor);
    QCOMPARE(int(LOWORD(ffi->dwFileVersionMS)), appinfo::kVersionMinor);
    QCOMPARE(int(HIWORD(ffi->dwFileVersionLS)), appinfo::kVersionRevision);

    // The checker finds the same version in the tables it reads.
    const auto info = versioninfo::fileVersionInfo(exe, QFileInfo(exe).absolutePath());
    QVERIFY(info);
    QString found;
    for (const QString &path : versioninfo::fileVersionPaths(versioninfo::translation(*info))) {
        const versioninfo::Value v = versioninfo::queryValue(*info, path);
        if (v.status == versioninfo::Value::Found) {
            found = v.text;
            break;
        }
    }
    QCOMPARE(found, QString::fromLatin1(appinfo::kVersionFull));

    // The manifest.
    const HMODULE module = ::LoadLibraryExW(wide(native), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    const HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    QVERIFY(res);
    const HGLOBAL loaded = ::LoadResource(module, res);
    const QByteArray manifest(static_cast<const char *>(::LockResource(loaded)), qsizetype(::SizeofResource(module, res)));
    ::FreeLibrary(module);
    for (const char *want : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             ">PerMonitorV2, PerMonitor</dpiAwareness>", ">true</longPathAware>",
                             "level=\"asInvoker\""})
        QVERIFY2(manifest.simplified().contains(want), want);
}

// A path of 300 characters and a device name, through the program itself.
void TestWindowsProgram::cliTakesLongPathsAndRefusesDevices()
{
    QString folder = m_dir.path();
    while (folder.size() < 250)
        folder += QStringLiteral("/long-folder-%1").arg(folder.size());
    QVERIFY(QDir().mkpath(folder));
    const QString cls = QDir::toNativeSeparators(folder + QLatin1Char('/') + QString(300 - folder.size() - 5, QLatin1Char('c'))
                                                 + QStringLiteral(".qnf"));
    QCOMPARE(cls.size(), 300);
    ClassRecord r;
    r.txtClsName = QStringLiteral("Long");
    QVERIFY(mdlSaveQNF::saveClassFile(cls, r, DocState()).ok());
    const QString per = QDir::toNativeSeparators(folder + QStringLiteral("/") + QString(300 - folder.size() - 5, QLatin1Char('p'))
                                                 + QStringLiteral(".per"));
    QProcess p;
    p.start(program(QUORLAN_CLI_EXE), {QStringLiteral("export"), cls, per});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, (p.readAllStandardError() + p.readAllStandardOutput()).constData());
    QVERIFY(QFileInfo(per).size() > 0);

    QProcess device;
    device.setWorkingDirectory(m_dir.path());
    device.start(program(QUORLAN_CLI_EXE), {QStringLiteral("export"), cls, QStringLiteral("LPT1")});
    QVERIFY(device.waitForFinished(60000));
    const QByteArray said = device.readAllStandardError() + device.readAllStandardOutput();
    QCOMPARE(device.exitCode(), int(cli::BadInput));
    QVERIFY2(said.contains("the name LPT1 is reserved by Windows for a device"), said.constData());
}

QTEST_GUILESS_MAIN(TestWindowsProgram)
#include "tst_windowsprogram.moc"
