// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QLabel;

// The help layer: asked for a help file by name with a command, as the menus ask for it.
class HelpLayer {
public:
    static constexpr int kContents = 3;       // the table of contents
    static constexpr int kPartialKey = 0x105; // the search field, with an empty keyword

    virtual ~HelpLayer() = default;
    // Shows the help; a failure's reason is what the user is told.
    virtual Status show(QWidget *owner, const QString &helpFile, int command) = 0;
};

// The program's own help document in its own window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    bool load(const QString &htmlFile, QString *error);
    void showContents();
    void showSearch();

    QTextBrowser *browser() const { return m_browser; }
    QLineEdit *searchField() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private Q_SLOTS:
    void findNext();

private:
    void followPalette();

    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_found = nullptr;
};

// Finds "QUORLAN.HLP" as help/quorlan.html in the program's folder and shows it.
class DocumentHelp : public HelpLayer {
public:
    explicit DocumentHelp(QString programDir);
    Status show(QWidget *owner, const QString &helpFile, int command) override;
    // The document that stands for a help file name.
    QString documentFor(const QString &helpFile) const;
    HelpWindow *window() const { return m_window; }

private:
    QString m_programDir;
    QPointer<HelpWindow> m_window;
};
