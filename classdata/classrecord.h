// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// The values of one class, one member per field, named as the editor control that shows
// it. Text fields hold free strings (empty means not set); choice fields hold a position in
// their drop-down list, -1 when nothing is selected.
struct ClassRecord {
    static constexpr int kItems = 10;      // inventory number/count pairs
    static constexpr int kMaxValues = 5;   // inventory maximum values
    static constexpr int kForcePowers = 18;

    // General Info
    QString txtClsName;
    QString txtClsVers;
    std::array<QString, 3> txtClsDesc;
    QString txtParam00 = QStringLiteral("1"); // file number
    int cmbDefWeap = -1;

    // Inventory Number/Count Pairs
    std::array<int, kItems> cmbItem = filled<kItems>(-1);
    std::array<QString, kItems> txtNum;

    // Modifiers
    QString txtParam40, txtParam41, txtParam120;                      // character
    QString txtParam22, txtParam23, txtParam24, txtParam25, txtParam26, // damage
        txtParam27, txtParam28;
    QString txtParam30, txtParam31, txtParam32, txtParam33, txtParam34; // force effects
    int cmbParam38 = -1;
    int cmbParam39 = -1;

    // Inventory and Max Values
    std::array<int, kMaxValues> cmbInv = filled<kMaxValues>(-1);
    std::array<QString, kMaxValues> txtMaxVal;

    // Force Powers: rank 0 to 4, the list position being the rank
    std::array<int, kForcePowers> cmbFPVal = filled<kForcePowers>(-1);

    bool operator==(const ClassRecord &) const = default;

private:
    template <std::size_t N>
    static constexpr std::array<int, N> filled(int v)
    {
        std::array<int, N> a{};
        a.fill(v);
        return a;
    }
};

// The document state a class editor window keeps beside its record.
struct DocState {
    static inline const QString kBlank = QStringLiteral("blank"); // never saved

    QString strFile = kBlank;   // full native path, or "blank"
    QString strFileTitle;       // file name with extension; empty for a class never saved
    bool bMod = false;          // modified since loaded or last saved
    QString AppVer;             // version of the program that created the class
    QString AuthName, AuthEmail, AuthWebsite;
    QDateTime dtCreated;        // invalid = unset
    QString LastAuthName, LastAuthEmail, LastAuthWebsite;
    QDateTime dtMod;            // invalid = unset (never saved)
    // The text of a date line that could not be read as a date: the date reads as unset,
    // and the text is written back as it was.
    std::optional<QString> dtCreatedText, dtModText;

    bool neverSaved() const { return strFile == kBlank; }
    bool operator==(const DocState &) const = default;
};

// The user's own author information, stamped into the classes they create and save.
struct AuthorInfo {
    QString name, email, website;
};

// A new class: creator and last modifier are the user, created now, by this program.
DocState newClassState(const AuthorInfo &author, const QDateTime &now);

// The document state a save to `path` leaves behind: path and title, the user as last
// modifier, modified now.
DocState savedState(DocState doc, const QString &path, const QString &title,
                    const AuthorInfo &author, const QDateTime &now);

// "Sniper version 1 - [sniper.qnf]": the caption of a class window once it has a file.
QString fileCaption(const ClassRecord &rec, const DocState &doc);
// The main window's caption while a class window with this caption is active.
QString mainCaption(const QString &childCaption);
