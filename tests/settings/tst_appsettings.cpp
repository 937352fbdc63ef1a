// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"
#include "settingsstore.h"

#include <QMap>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class MapStore : public SettingsStore {
public:
    QMap<QString, QString> values;
    QString read(const QString &s, const QString &k, const QString &d) const override
    {
        return values.value(s + QLatin1Char('/') + k, d);
    }
    void write(const QString &s, const QString &k, const QString &v) override
    {
        values[s + QLatin1Char('/') + k] = v;
    }
};

} // namespace

class tst_AppSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyStoreGivesDefaults()
    {
        MapStore store;
        const ModuleValues v = appsettings::readModuleValues(store, QStringLiteral("/opt/quorlan"));
        QVERIFY(v.AuthInfoName.isEmpty() && v.AuthInfoEmail.isEmpty() && v.AuthInfoWebsite.isEmpty());
        QCOMPARE(v.DefOpenDir, QStringLiteral("/opt/quorlan"));
        QCOMPARE(v.DefSaveDir, QStringLiteral("/opt/quorlan"));
        QCOMPARE(v.DefExtDir, QStringLiteral("/opt/quorlan"));
    }

    // The file dialogs start in the program's folder only where a file can be made in it.
    void defaultFolderIsWritable()
    {
        QTemporaryDir unpacked;
        const QString documents = QDir::toNativeSeparators(QDir::homePath());
        QCOMPARE(appsettings::defaultFolder(unpacked.path(), documents), unpacked.path());
        QCOMPARE(QDir(unpacked.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList()); // the probe leaves nothing behind
        QCOMPARE(appsettings::defaultFolder(unpacked.filePath(QStringLiteral("gone")), documents), documents);
        QCOMPARE(appsettings::defaultFolder(QString(), documents), documents);
#ifdef Q_OS_LINUX
        // A folder nobody can write, root included.
        QCOMPARE(appsettings::defaultFolder(QStringLiteral("/proc"), documents), documents);
#endif
        QVERIFY(QDir(appsettings::documentsFolder()).exists());
    }

    void valuesRoundTripUnderTheirKeys()
    {
        MapStore store;
        ModuleValues v;
        v.AuthInfoName = QStringLiteral("Kyle");
        v.AuthInfoEmail = QStringLiteral("kyle@example.org");
        v.AuthInfoWebsite = QStringLiteral("example.org");
        v.DefOpenDir = QStringLiteral("/a");
        v.DefSaveDir = QStringLiteral("/b");
        v.DefExtDir = QStringLiteral("/c");
        appsettings::writeModuleValues(store, v);
        QCOMPARE(store.values.value(QStringLiteral("AuthInfo/Name")), QStringLiteral("Kyle"));
        QCOMPARE(store.values.value(QStringLiteral("AuthInfo/Email")), QStringLiteral("kyle@example.org"));
        QCOMPARE(store.values.value(QStringLiteral("AuthInfo/Website")), QStringLiteral("example.org"));
        QCOMPARE(store.values.value(QStringLiteral("Defaults/DefOpenDir")), QStringLiteral("/a"));
        QCOMPARE(store.values.value(QStringLiteral("Defaults/DefSaveDir")), QStringLiteral("/b"));
        QCOMPARE(store.values.value(QStringLiteral("Defaults/DefExtDir")), QStringLiteral("/c"));
        QCOMPARE(appsettings::readModuleValues(store, QStringLiteral("/x")), v);
    }

    // Two programs on one settings file: one sets another author, the other (still with
    // the first author) changes only the website. The file holds one whole author.
    void authorIsWrittenWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorlan.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[AuthInfo]\r\nName=Alice\r\nEmail=alice@a.example\r\nWebsite=http://a.example\r\n");
        }
        IniSettingsStore a(path), b(path);
        ModuleValues inA = appsettings::readModuleValues(a, dir.path());
        ModuleValues inB = appsettings::readModuleValues(b, dir.path());
        inB.AuthInfoName = QStringLiteral("Bob");
        inB.AuthInfoEmail = QStringLiteral("bob@b.example");
        appsettings::writeModuleValues(b, inB);
        QVERIFY(b.sync());
        inA.AuthInfoWebsite = QStringLiteral("http://alice.example");
        appsettings::writeModuleValues(a, inA);
        QVERIFY(a.sync());
        const ModuleValues after = appsettings::readModuleValues(IniSettingsStore(path), dir.path());
        QCOMPARE(after.AuthInfoName, QStringLiteral("Alice"));
        QCOMPARE(after.AuthInfoEmail, QStringLiteral("alice@a.example"));
        QCOMPARE(after.AuthInfoWebsite, QStringLiteral("http://alice.example"));
    }

    void authorWarning_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("website");
        QTest::addColumn<bool>("missing");
        QTest::newRow("nothing") << "" << "" << "" << true;
        QTest::newRow("name only") << "Kyle" << "" << "site" << true;
        QTest::newRow("e-mail only") << "" << "k@x" << "" << true;
        QTest::newRow("no website") << "Kyle" << "k@x" << "" << false;
    }
    void authorWarning()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, website);
        QFETCH(bool, missing);
        ModuleValues v;
        v.AuthInfoName = name;
        v.AuthInfoEmail = email;
        v.AuthInfoWebsite = website;
        QCOMPARE(appsettings::authorInfoMissing(v), missing);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{"quorlan"} << "";
        QTest::newRow("one") << QStringList{"quorlan", "/c/rebel.qnf"} << "/c/rebel.qnf";
        QTest::newRow("blank in path") << QStringList{"quorlan", "/my", "classes/a.qnf"} << "/my classes/a.qnf";
        QTest::newRow("quotes kept") << QStringList{"quorlan", "\"/c/a.qnf\""} << "\"/c/a.qnf\"";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        QCOMPARE(appsettings::commandLineText(args), text);
    }
};

QTEST_APPLESS_MAIN(tst_AppSettings)
#include "tst_appsettings.moc"
