// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields.h"

#include <QRect>

class QAbstractItemModel;
class QComboBox;
class QCompleter;

#include <vector>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QWidget;
class frmDocument;

// The layout of the class window: every page, frame, label and field at its place.
namespace docpages {

// The window is laid out in twips (twips.h).
QRect twips(int left, int top, int width, int height);

// Window client area, tab strip and pages.
inline constexpr int kClientWidth = 7680, kClientHeight = 6495;
inline constexpr int kPageLeft = 210, kPageOffLeft = -20000, kPageTop = 480;
inline constexpr int kPageWidth = 7215, kPageHeight = 5775;

// The lists the choice boxes show; boxes of one list share one model.
struct Models {
    QAbstractItemModel *weapons = nullptr;
    QAbstractItemModel *items = nullptr;
    QAbstractItemModel *maxValues = nullptr;
    QAbstractItemModel *ranks = nullptr;
};

// Each input control by field and index.
struct Controls {
    std::vector<std::vector<QWidget *>> byField; // indexed by Field, then by index
    std::vector<QWidget *> focusOrder;           // the Tab order over the whole window

    QWidget *widget(FieldRef ref) const { return byField[size_t(ref.field)][size_t(ref.index)]; }
    QLineEdit *edit(FieldRef ref) const;
    QComboBox *combo(FieldRef ref) const;
};

// The text shown in a choice box while nothing is selected.
QString prompt(Field f);

// Creates the tab strip, the pages with their frames, labels and fields, and the invisible
// weapon list label, sets the members of `w` and returns the controls by field.
Controls build(frmDocument &w, const Models &models);

// A choice box's edit box completes from the box's list, inline and in any case, as Qt's
// own editable box does; the completer is made when the box first takes the focus, since
// a window's 36 boxes would otherwise make 36 of them for every window opened. `completer`
// makes it at once (for code that looks at it before the user does).
QCompleter *completer(QComboBox *box);
// Gives a box another list, its completer following.
void setList(QComboBox *box, QAbstractItemModel *model);

// Picks the largest font (up to the window's default size) at which no caption of the
// window is cut off: labels, frame titles and tabs.
void fitFont(frmDocument &w);

} // namespace docpages
