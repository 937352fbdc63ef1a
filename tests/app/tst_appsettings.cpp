// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"

#include <QMap>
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

Q_DECLARE_METATYPE(PixelRect)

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
        QCOMPARE(appsettings::readPlacement(store), (Placement{1000, 1000, 6500, 6500}));
        QCOMPARE(appsettings::toPixels(Placement{}), (PixelRect{67, 67, 433, 433}));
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

    void placementText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("read");
        QTest::newRow("whole") << "1500" << 1500.0;
        QTest::newRow("negative") << "-300" << -300.0;
        QTest::newRow("fraction") << "1234.5" << 1234.5;
        QTest::newRow("blanks") << " 900 " << 900.0;
        QTest::newRow("not a number") << "wide" << 1000.0;
        QTest::newRow("empty") << "" << 1000.0;
        QTest::newRow("nan") << "nan" << 1000.0;
        QTest::newRow("infinite") << "-inf" << 1000.0;
        QTest::newRow("beyond float") << "1e39" << 1000.0;
    }
    void placementText()
    {
        QFETCH(QString, stored);
        QFETCH(double, read);
        MapStore store;
        store.values[QStringLiteral("Settings/MainLeft")] = stored;
        QCOMPARE(appsettings::readPlacement(store).left, read);
    }

    void placementWritesDecimalText()
    {
        MapStore store;
        appsettings::writePlacement(store, Placement{1000, -15, 7500, 6495});
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainLeft")), QStringLiteral("1000"));
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainTop")), QStringLiteral("-15"));
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainWidth")), QStringLiteral("7500"));
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainHeight")), QStringLiteral("6495"));
    }

    void unmovedWindowWritesBackWhatItRead()
    {
        // 1000 twips is 66.7 pixels: a window left where it was keeps 1000, not 1005.
        const Placement loaded{1000, 1000, 6500, 6500};
        QCOMPARE(appsettings::toTwips(appsettings::toPixels(loaded), loaded), loaded);
        // Moved and resized: the new pixels in twips.
        QCOMPARE(appsettings::toTwips(PixelRect{100, 67, 500, 433}, loaded),
                 (Placement{1500, 1000, 7500, 6500}));
    }

    void absurdPlacementIsBroughtOnScreen_data()
    {
        QTest::addColumn<PixelRect>("outer");
        QTest::addColumn<PixelRect>("placed");
        // Two screens side by side, each less its panel at the bottom.
        QTest::newRow("on screen: kept") << PixelRect{100, 80, 600, 500} << PixelRect{100, 80, 600, 500};
        QTest::newRow("on the second screen") << PixelRect{1500, 10, 600, 500} << PixelRect{1500, 10, 600, 500};
        QTest::newRow("partly off the right: kept") << PixelRect{1200, 80, 600, 500} << PixelRect{1200, 80, 600, 500};
        QTest::newRow("huge size") << PixelRect{66, 66, 66666666, 66666666} << PixelRect{0, 0, 1280, 1000};
        QTest::newRow("huge size on the second") << PixelRect{1300, 0, 5000, 5000} << PixelRect{1280, 0, 1280, 1000};
        QTest::newRow("far up and left") << PixelRect{-6666666, -6666666, 600, 500} << PixelRect{0, 0, 600, 500};
        QTest::newRow("title bar above the screen") << PixelRect{100, -10, 600, 500} << PixelRect{100, 0, 600, 500};
        QTest::newRow("only a corner shows") << PixelRect{-580, 80, 600, 500} << PixelRect{0, 80, 600, 500};
        QTest::newRow("below the screens") << PixelRect{100, 990, 600, 500} << PixelRect{100, 500, 600, 500};
        QTest::newRow("far right") << PixelRect{9000, 80, 600, 500} << PixelRect{680, 80, 600, 500};
        QTest::newRow("no size") << PixelRect{100, 80, 0, -5} << PixelRect{100, 80, 1, 1};
    }
    void absurdPlacementIsBroughtOnScreen()
    {
        QFETCH(PixelRect, outer);
        QFETCH(PixelRect, placed);
        const QList<QRect> screens{QRect(0, 0, 1280, 1000), QRect(1280, 0, 1280, 1000)};
        QCOMPARE(appsettings::clampToScreens(outer, screens), placed);
        QCOMPARE(appsettings::clampToScreens(outer, {}), outer);
    }

    void storedValuesBeyondAnyScreenStayNumbers()
    {
        // 1e30 twips does not overflow the pixel count.
        MapStore store;
        for (const char *key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
            store.values[QStringLiteral("Settings/") + QLatin1String(key)] = QStringLiteral("1e30");
        const PixelRect r = appsettings::toPixels(appsettings::readPlacement(store));
        QVERIFY(r.left > 1000000 && r.width > 1000000);
        QCOMPARE(appsettings::clampToScreens(r, {QRect(0, 0, 1280, 1000)}), (PixelRect{0, 0, 1280, 1000}));
        QCOMPARE(appsettings::twipsToPixels(-1e30), -appsettings::twipsToPixels(1e30));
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
