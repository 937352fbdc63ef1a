// SPDX-License-Identifier: GPL-3.0-or-later
#include "perpreview.h"

#include "ansitext.h"
#include "classdocument.h"
#include "clock.h"
#include "frmdocument.h"
#include "perexport.h"
#include "plaintext.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kFieldRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

// The lines of `now` that are not in `before`, in a longest common run of lines: a line
// inserted or changed is marked, the lines after it are not.
QList<int> diffLines(const QStringList &before, const QStringList &now)
{
    const qsizetype n = before.size(), m = now.size();
    auto same = [&](qsizetype i, qsizetype j) { return before[i] == now[j]; };
    std::vector<int> table(size_t((n + 1) * (m + 1)), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int & { return table[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = same(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    QList<int> out;
    qsizetype i = 0, j = 0;
    while (j < m) {
        if (i < n && same(i, j)) {
            ++i, ++j;
        } else if (i < n && at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            out << int(j + 1);
            ++j;
        }
    }
    return out;
}

// The file's text in a fixed-width font, the box around it (scroll bars and all) in the
// program's own. It asks for the width of the file's longest comment lines, so that the
// dock first appears wide enough to read them; the user may make it narrower.
class PreviewText : public QPlainTextEdit {
public:
    explicit PreviewText(QWidget *parent) : QPlainTextEdit(parent) { useFixedFont(); }

    QSize sizeHint() const override
    {
        // "#    Created on: " with a date and time, and some room.
        const QFontMetrics fm(document()->defaultFont());
        const int text = fm.horizontalAdvance(QString(64, QLatin1Char('0')));
        return {text + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 8,
                QPlainTextEdit::sizeHint().height()};
    }

protected:
    void changeEvent(QEvent *e) override
    {
        QPlainTextEdit::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            useFixedFont(); // the box took the program's new font; the text keeps its own
    }

private:
    void useFixedFont()
    {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Fixed-pitch fonts that most systems have, should the system's own be missing (as
        // under Wine without Courier New, where its stand-in has proportional letters).
        fixed.setFamilies({fixed.family(), QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                           QStringLiteral("DejaVu Sans Mono")});
        fixed.setStyleHint(QFont::TypeWriter);
        fixed.setFixedPitch(true);
        fixed.setPointSizeF(std::max(font().pointSizeF(), 9.0));
        if (document()->defaultFont() != fixed)
            document()->setDefaultFont(fixed);
    }
};

// A line as the view shows it: a line of more characters than anyone reads in a line (a
// description of megabytes) is cut, and says how much is left out. Laying out and painting
// such a line takes seconds each time the view is painted; the export writes it whole.
constexpr qsizetype kShownLine = 4000;

QString shownLine(const QString &line)
{
    if (line.size() <= kShownLine)
        return line;
    return line.left(kShownLine) + QStringLiteral(" \u2026 (%1 more characters)").arg(line.size() - kShownLine);
}

// The lines of the export's bytes, each decoded on its own (the whole text is never
// decoded and then split again).
QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            break;
        lines << ansi::decode(QByteArrayView(bytes).sliced(start, end - start));
        start = end + 2;
    }
    if (start < bytes.size())
        lines << ansi::decode(QByteArrayView(bytes).sliced(start));
    return lines;
}

} // namespace

PersonalityPreview::PersonalityPreview(const Clock &clock, QWidget *parent)
    : QDockWidget(QStringLiteral("Personality Preview"), parent), m_clock(clock)
{
    setObjectName(QStringLiteral("dockPreview"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Many changes at once (opening a class sets every field) show once.
    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, &PersonalityPreview::refresh);
}

void PersonalityPreview::setVisible(bool visible)
{
    // The view is built when the preview is first shown (most sessions never show it),
    // before the dock takes its place, so that it is laid out at its full size from the start.
    if (visible && !txtPreview)
        build();
    QDockWidget::setVisible(visible);
}

void PersonalityPreview::build()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    txtPreview = new PreviewText(body);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setAccessibleName(QStringLiteral("Personality file as exported now"));
    txtPreview->setAccessibleDescription(QStringLiteral("No line changed since the last export"));
    txtPreview->setReadOnly(true);
    txtPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(txtPreview, 1);
    lblStops = new QLabel(body);
    lblStops->setObjectName(QStringLiteral("lblStops"));
    lblStops->setTextFormat(Qt::PlainText);
    lblStops->setText(QStringLiteral("The export stops on:"));
    lblStops->setToolTip(QStringLiteral("The preview leaves out the lines the export cannot write. "
                                        "Click a problem to go to its field."));
    layout->addWidget(lblStops);
    lstProblems = new QListWidget(body);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setAccessibleName(QStringLiteral("What would stop the export"));
    lstProblems->setMaximumHeight(110);
    lstProblems->setWordWrap(true);
    layout->addWidget(lstProblems);
    setWidget(body);
    connect(lstProblems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { problemClicked(lstProblems->row(item)); });
    connect(lstProblems, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { problemClicked(lstProblems->row(item)); });
    showProblems();
}

void PersonalityPreview::setDocument(frmDocument *doc)
{
    if (m_doc == doc)
        return;
    if (m_doc)
        disconnect(m_doc->document(), nullptr, this, nullptr);
    m_doc = doc;
    if (doc) {
        ClassDocument *document = doc->document();
        connect(document, &ClassDocument::changed, this, &PersonalityPreview::schedule);
        connect(document, &ClassDocument::stateChanged, this, &PersonalityPreview::schedule);
        connect(document, &ClassDocument::weaponEntryChanged, this, &PersonalityPreview::schedule);
        connect(document, &ClassDocument::exportProblemsChanged, this, &PersonalityPreview::schedule);
        connect(document, &QObject::destroyed, this, [this, document] { m_baselines.remove(document); });
        if (!m_baselines.contains(document))
            takeBaseline(doc);
    }
    m_shownLines.clear();
    refresh();
}

// The export's own text; at a fixed moment, it is the text that changes are marked on, so
// that the export's moment (line 14), which changes by itself, is never marked, wherever
// the line stands.
QByteArray PersonalityPreview::textAt(const ClassDocument *document, const QDateTime &moment)
{
    const ExportSource src{document->record(), document->state(), document->lists(), &document->typedChoices()};
    return perexport::fileText(src, moment);
}

void PersonalityPreview::takeBaseline(frmDocument *doc)
{
    if (!doc)
        return;
    const ClassDocument *document = doc->document();
    if (!m_baselines.contains(document))
        connect(document, &QObject::destroyed, this, [this, document] { m_baselines.remove(document); });
    m_baselines.insert(document, linesOf(textAt(document, QDateTime())));
    if (doc == m_doc) {
        m_shownLines.clear();
        refresh();
    }
}

void PersonalityPreview::schedule()
{
    if (isVisible())
        m_pending->start();
}

void PersonalityPreview::showEvent(QShowEvent *e)
{
    QDockWidget::showEvent(e);
    m_shownLines.clear();
    refresh();
}

void PersonalityPreview::refresh()
{
    m_pending->stop();
    if (!isVisible())
        return;
    if (!m_doc) {
        if (!m_shownLines.isEmpty() || !txtPreview->document()->isEmpty()) {
            txtPreview->clear();
            m_shownLines.clear();
            m_changed.clear();
        }
        showProblems();
        return;
    }
    const ClassDocument *document = m_doc->document();
    // One export, at the fixed moment that changes are marked on; the current moment goes
    // into its one line.
    const QStringList fixedLines = linesOf(textAt(document, QDateTime()));
    QStringList lines = fixedLines;
    m_momentLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String(perexport::kMomentLabel))) {
            m_momentLine = i;
            lines[i] = momentNow();
            break;
        }
    }
    if (lines != m_shownLines) {
        // Only the lines that differ are replaced, so the view keeps its place and a key
        // press costs one line's layout, not the whole text's.
        QTextDocument *text = txtPreview->document();
        const bool replaced = m_shownLines.isEmpty() || m_shownLines.size() != lines.size();
        if (replaced) {
            QScrollBar *bar = txtPreview->verticalScrollBar();
            const int at = bar->value();
            QStringList shown;
            shown.reserve(lines.size());
            for (const QString &l : std::as_const(lines))
                shown << shownLine(l);
            txtPreview->setPlainText(shown.join(QLatin1Char('\n')));
            bar->setValue(at);
        } else {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i] != m_shownLines[i])
                    replaceLine(i, lines[i]);
        }
        m_shownLines = lines;
        const QList<int> changed = diffLines(m_baselines.value(document), fixedLines);
        // A text set anew has lost the marks' places: they are set again.
        if (replaced || changed != m_changed || txtPreview->extraSelections().size() != changed.size()) {
            m_changed = changed;
            QList<QTextEdit::ExtraSelection> marks;
            for (int line : std::as_const(m_changed)) {
                QTextEdit::ExtraSelection mark;
                mark.format.setBackground(QColor(0xff, 0xec, 0x9e));
                mark.format.setProperty(QTextFormat::FullWidthSelection, true);
                mark.cursor = QTextCursor(text->findBlockByNumber(line - 1));
                marks << mark;
            }
            txtPreview->setExtraSelections(marks);
            // The marks are a colour; the same said in words for screen readers.
            QStringList numbers;
            for (int line : std::as_const(m_changed))
                numbers << QString::number(line);
            txtPreview->setAccessibleDescription(
                m_changed.isEmpty() ? QStringLiteral("No line changed since the last export")
                                    : QStringLiteral("Lines changed since the last export: ") + numbers.join(QStringLiteral(", ")));
        }
    }
    showProblems();
}

QString PersonalityPreview::momentNow() const
{
    return ansi::decode(ansi::encode(perexport::momentLine(m_clock.now())));
}

void PersonalityPreview::replaceLine(int line, const QString &text)
{
    const QTextBlock block = txtPreview->document()->findBlockByNumber(line);
    QTextCursor c(txtPreview->document());
    c.setPosition(block.position());
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(shownLine(text));
}

void PersonalityPreview::refreshClock()
{
    if (m_pending->isActive())
        return; // a whole refresh is on its way
    if (!isVisible() || !m_doc || m_momentLine < 0 || m_momentLine >= m_shownLines.size())
        return;
    const QString now = momentNow();
    if (now == m_shownLines[m_momentLine])
        return;
    replaceLine(m_momentLine, now);
    m_shownLines[m_momentLine] = now;
}

void PersonalityPreview::showProblems()
{
    QStringList texts;
    QList<FieldRef> refs;
    if (m_doc) {
        const ClassDocument *document = m_doc->document();
        for (const QString &m : perexport::authorProblems(document->state())) {
            texts << m;
            refs << FieldRef{Field::txtClsName, -1}; // no field of the window
        }
        for (const perexport::FieldProblem &p : document->exportProblems()) {
            texts << p.message();
            refs << p.field;
        }
    }
    bool same = lstProblems->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = lstProblems->item(i)->text() == texts[i];
    if (!same) {
        lstProblems->clear();
        for (int i = 0; i < texts.size(); ++i) {
            auto *item = new QListWidgetItem(texts[i], lstProblems);
            item->setData(kFieldRole, int(refs[i].field));
            item->setData(kIndexRole, refs[i].index);
            item->setToolTip(plaintext::toolTip(texts[i]));
        }
    }
    lblStops->setVisible(!texts.isEmpty());
    lstProblems->setVisible(!texts.isEmpty());
}

void PersonalityPreview::problemClicked(int row)
{
    QListWidgetItem *item = lstProblems->item(row);
    if (!item || !m_doc)
        return;
    const int index = item->data(kIndexRole).toInt();
    if (index < 0)
        return; // an author text: it has no field in the class window
    m_doc->focusField({Field(item->data(kFieldRole).toInt()), index});
}
