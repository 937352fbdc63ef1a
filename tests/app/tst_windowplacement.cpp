// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"
#include "windowplacement.h"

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

class tst_WindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyStoreGivesDefaults()
    {
        MapStore store;
        QCOMPARE(windowplacement::readPlacement(store), (Placement{1000, 1000, 6500, 6500}));
        QCOMPARE(windowplacement::toPixels(Placement{}), (PixelRect{67, 67, 433, 433}));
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
        QCOMPARE(windowplacement::readPlacement(store).left, read);
    }

    void placementWritesDecimalText()
    {
        MapStore store;
        windowplacement::writePlacement(store, Placement{1000, -15, 7500, 6495});
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainLeft")), QStringLiteral("1000"));
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainTop")), QStringLiteral("-15"));
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainWidth")), QStringLiteral("7500"));
        QCOMPARE(store.values.value(QStringLiteral("Settings/MainHeight")), QStringLiteral("6495"));
    }

    void unmovedWindowWritesBackWhatItRead()
    {
        // 1000 twips is 66.7 pixels: a window left where it was keeps 1000, not 1005.
        const Placement loaded{1000, 1000, 6500, 6500};
        QCOMPARE(windowplacement::toTwips(windowplacement::toPixels(loaded), loaded), loaded);
        // Moved and resized: the new pixels in twips.
        QCOMPARE(windowplacement::toTwips(PixelRect{100, 67, 500, 433}, loaded),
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
        QTest::newRow("no size: the default") << PixelRect{100, 80, 0, -5} << PixelRect{100, 80, 433, 433};
        QTest::newRow("tiny: grown") << PixelRect{100, 80, 20, 20} << PixelRect{100, 80, 160, 100};
        QTest::newRow("tiny at the right edge") << PixelRect{1270, 80, 5, 5} << PixelRect{1280, 80, 160, 100};
        // The window menu at the title bar's left end must show, and 100 pixels of the bar.
        QTest::newRow("window menu off the left") << PixelRect{-50, 80, 600, 500} << PixelRect{0, 80, 600, 500};
        QTest::newRow("less than 100 pixels of title bar")
            << PixelRect{2480, 80, 600, 500} << PixelRect{1960, 80, 600, 500};
        QTest::newRow("title bar across two screens: kept") << PixelRect{1230, 80, 600, 500} << PixelRect{1230, 80, 600, 500};
    }
    void absurdPlacementIsBroughtOnScreen()
    {
        QFETCH(PixelRect, outer);
        QFETCH(PixelRect, placed);
        const QList<QRect> screens{QRect(0, 0, 1280, 1000), QRect(1280, 0, 1280, 1000)};
        QCOMPARE(windowplacement::clampToScreens(outer, screens), placed);
        QCOMPARE(windowplacement::clampToScreens(outer, {}), outer);
    }

    void storedValuesBeyondAnyScreenStayNumbers()
    {
        // 1e30 twips does not overflow the pixel count.
        MapStore store;
        for (const char *key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
            store.values[QStringLiteral("Settings/") + QLatin1String(key)] = QStringLiteral("1e30");
        const PixelRect r = windowplacement::toPixels(windowplacement::readPlacement(store));
        QVERIFY(r.left > 1000000 && r.width > 1000000);
        QCOMPARE(windowplacement::clampToScreens(r, {QRect(0, 0, 1280, 1000)}), (PixelRect{0, 0, 1280, 1000}));
        // Far right and down, and a width of less than nothing: the default width, on screen.
        store.values[QStringLiteral("Settings/MainWidth")] = QStringLiteral("-5000");
        store.values[QStringLiteral("Settings/MainHeight")] = QStringLiteral("6000");
        const PixelRect far = windowplacement::toPixels(windowplacement::readPlacement(store));
        QCOMPARE(windowplacement::clampToScreens(far, {QRect(0, 0, 1280, 1000)}), (PixelRect{847, 600, 433, 400}));
        QCOMPARE(windowplacement::twipsToPixels(-1e30), -windowplacement::twipsToPixels(1e30));
    }
};

QTEST_APPLESS_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
