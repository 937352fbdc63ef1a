// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classdocument.h"

#include <QWidget>

#include <array>
#include <memory>

class ExportMarks;
class ListStore;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTabBar;

// What a class window needs from the window that holds it: the main caption, the status
// text, and the question before a changed class closes.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    virtual void setMainCaption(const QString &caption) = 0;
    virtual void setStatusText(const QString &text) = 0;
    // Asked when the class window's own close box is used; false keeps it open.
    virtual bool mayClose(class frmDocument *doc) = 0;
};

// The class editor window: a view of one ClassDocument on five tab pages. It shows the
// document's record, turns the user's edits into the document's setText/setChoice calls
// and follows the document's changes; it keeps no class state of its own.
class frmDocument : public QWidget {
    Q_OBJECT
public:
    // Builds the window over `document`, which it takes as its child, with the choice lists
    // showing the document's lists (through the models `store` shares, or models of the
    // window's own) and the first page on view.
    explicit frmDocument(ClassDocument *document, DocumentHost *host = nullptr,
                         ListStore *store = nullptr, QWidget *parent = nullptr);
    // The same over a new, empty document on `lists`; bMod is false.
    explicit frmDocument(const ClassLists &lists, DocumentHost *host = nullptr,
                         QWidget *parent = nullptr);
    ~frmDocument() override;

    ClassDocument *document() const;

    // The caption rule once the class has a file: "Name version V - [file.qnf]"; the main
    // caption follows it, as reading and writing the class file set both.
    void updateFileCaption();
    // Applies the activation rule (the main caption), as activation does.
    void applyActivation();
    // Whether the window has closed (its close rules have run); it is deleted soon.
    bool isClosed() const;

    // The marks on the fields that would stop the export.
    ExportMarks *marks() const;
    // The input control of a field.
    QWidget *fieldWidget(FieldRef field) const;
    // Brings the field's tab to the front and puts the focus in the field.
    void focusField(FieldRef field);

    // The selected tab, counted from 0.
    int currentTab() const;
    void selectTab(int index);

    // The controls, named as the fields (objectName too: "txtClsName", "cmbItem_3").
    QTabBar *tbsQN = nullptr;
    std::array<QWidget *, fields::kTabs> picQN{};
    QLabel *lblWeap = nullptr;
    QLineEdit *txtClsName = nullptr, *txtClsVers = nullptr, *txtParam00 = nullptr;
    std::array<QLineEdit *, 3> txtClsDesc{};
    QComboBox *cmbDefWeap = nullptr;
    std::array<QComboBox *, ClassRecord::kItems> cmbItem{};
    std::array<QLineEdit *, ClassRecord::kItems> txtNum{};
    QLineEdit *txtParam40 = nullptr, *txtParam41 = nullptr, *txtParam120 = nullptr;
    QLineEdit *txtParam22 = nullptr, *txtParam23 = nullptr, *txtParam24 = nullptr,
              *txtParam25 = nullptr, *txtParam26 = nullptr, *txtParam27 = nullptr,
              *txtParam28 = nullptr;
    QLineEdit *txtParam30 = nullptr, *txtParam31 = nullptr, *txtParam32 = nullptr,
              *txtParam33 = nullptr, *txtParam34 = nullptr;
    QComboBox *cmbParam38 = nullptr, *cmbParam39 = nullptr;
    std::array<QComboBox *, ClassRecord::kMaxValues> cmbInv{};
    std::array<QLineEdit *, ClassRecord::kMaxValues> txtMaxVal{};
    std::array<QComboBox *, ClassRecord::kForcePowers> cmbFPVal{};

    // Closes without asking the host (the Close command has asked already).
    void closeWithoutAsking();

    // The client area the pages are laid out for (7680 x 6495 twips).
    QSize sizeHint() const override;
    static QSize clientSize();

    // The page keys: +1 for Ctrl+Tab, -1 for Ctrl+Shift+Tab, 0 for any other key (Alt is
    // not looked at).
    static int pageStep(const QKeyEvent *key);

Q_SIGNALS:
    // The window closed: its class is no longer open.
    void closed();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
