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
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kFieldRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
const QColor kRemovedColour(0xd0, 0x30, 0x30);

// Two lines of the export the same: a line kept from one writing to the next is the same
// bytes, and is not compared again (a description of megabytes).
bool sameLine(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The lines of `now` that are not in `before`, in a longest common run of lines: a line
// inserted or changed is marked, the lines after it are not. Lines of `before` that are
// gone with nothing in their place are told by the line of `now` that follows them. A line
// of `before` found the same as one of `now` takes its bytes, so that the next look finds
// it at once.
PersonalityPreview::Marks diffLines(QList<QByteArray> &before, const QList<QByteArray> &now)
{
    const qsizetype n = before.size(), m = now.size();
    std::vector<char> sameAt(size_t(n * m));
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j < m; ++j)
            sameAt[size_t(i * m + j)] = sameLine(before[i], now[j]);
    auto same = [&](qsizetype i, qsizetype j) { return sameAt[size_t(i * m + j)] != 0; };
    std::vector<int> table(size_t((n + 1) * (m + 1)), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int & { return table[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = same(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    PersonalityPreview::Marks out;
    int gone = 0, come = 0; // in the run of differing lines so far
    auto endRun = [&](qsizetype j) {
        // Lines changed in place are marked as changed; only those beyond them are gone.
        if (gone > come)
            out.removed.append({int(j + 1), gone - come});
        gone = come = 0;
    };
    qsizetype i = 0, j = 0;
    while (j < m || i < n) {
        if (i < n && j < m && same(i, j)) {
            endRun(j);
            if (before[i].constData() != now[j].constData())
                before[i] = now[j];
            ++i, ++j;
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            ++gone;
            ++i;
        } else {
            out.changed << int(j + 1);
            ++come;
            ++j;
        }
    }
    endRun(j);
    return out;
}

// The file's text in a fixed-width font, the box around it (scroll bars and all) in the
// program's own. It asks for the width of the file's longest comment lines, so that the
// dock first appears wide enough to read them; the user may make it narrower.
class PreviewText : public QPlainTextEdit {
public:
    explicit PreviewText(QWidget *parent) : QPlainTextEdit(parent) { useFixedFont(); }

    // Where lines are gone: a rule above each of these lines, counted from 1 (one past the
    // last line: below the last line). The changed lines are marks of the text itself.
    void setRemovedAbove(const QList<int> &lines)
    {
        if (lines == m_removedAbove)
            return;
        m_removedAbove = lines;
        viewport()->update();
    }

    QSize sizeHint() const override
    {
        // "#    Created on: " with a date and time, and some room.
        const QFontMetrics fm(document()->defaultFont());
        const int text = fm.horizontalAdvance(QString(64, QLatin1Char('0')));
        return {text + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 8,
                QPlainTextEdit::sizeHint().height()};
    }

protected:
    // A line gone has no line of its own to colour, so its place is shown as a diff shows
    // it: a red rule between the lines it stood between.
    void paintEvent(QPaintEvent *e) override
    {
        QPlainTextEdit::paintEvent(e);
        if (m_removedAbove.isEmpty())
            return;
        QPainter p(viewport());
        const QPointF offset = contentOffset();
        const int blocks = document()->blockCount();
        for (int line : std::as_const(m_removedAbove)) {
            const bool below = line > blocks;
            const QTextBlock block = document()->findBlockByNumber(std::min(line, blocks) - 1);
            if (!block.isValid())
                continue;
            const QRectF box = blockBoundingGeometry(block).translated(offset);
            const int y = int(below ? box.bottom() : box.top());
            p.fillRect(QRect(0, std::max(0, y - 1), viewport()->width(), 3), kRemovedColour);
        }
    }

    void changeEvent(QEvent *e) override
    {
        QPlainTextEdit::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            useFixedFont(); // the box took the program's new font; the text keeps its own
    }

private:
    QList<int> m_removedAbove;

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

QString shownLine(const QByteArray &line)
{
    // One byte a character: the cut is where it is in the decoded text.
    if (line.size() <= kShownLine)
        return ansi::decode(line);
    return ansi::decode(QByteArrayView(line).first(kShownLine))
           + QStringLiteral(" \u2026 (%1 more characters)").arg(line.size() - kShownLine);
}

// The lines of the export's bytes, without their line ends.
QList<QByteArray> linesOf(QByteArray bytes, bool oneLine)
{
    if (oneLine) {
        // The bytes themselves: a line of megabytes is not copied.
        if (bytes.isEmpty())
            return {};
        bytes.chop(2);
        return {bytes};
    }
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            break;
        lines << bytes.sliced(start, end - start);
        start = end + 2;
    }
    if (start < bytes.size())
        lines << bytes.sliced(start);
    return lines;
}

ExportSource sourceOf(const ClassDocument *document)
{
    return {document->record(), document->state(), document->lists(), &document->typedChoices()};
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
    // The connections to the class followed go with it; those that forget a class's
    // baseline when it goes stay.
    delete m_follow;
    m_follow = nullptr;
    m_doc = doc;
    m_parts.clear(); // another class: the view is set anew
    if (doc) {
        ClassDocument *document = doc->document();
        m_follow = new QObject(this);
        connect(document, &ClassDocument::changed, m_follow, [this](FieldRef f) {
            staleField(f);
            schedule();
        });
        connect(document, &ClassDocument::stateChanged, m_follow, [this] {
            stale(perexport::readsState);
            schedule();
        });
        // A weapon renamed, or the weapon list replaced: the codes written may differ.
        connect(document, &ClassDocument::weaponEntryChanged, m_follow, [this] {
            stale(perexport::readsLists);
            schedule();
        });
        connect(document, &ClassDocument::weaponsChanged, m_follow, [this] {
            stale(perexport::readsLists);
            schedule();
        });
        connect(document, &ClassDocument::exportProblemsChanged, m_follow, [this] { schedule(); });
        if (!m_baselines.contains(document))
            takeBaseline(doc);
    }
    refresh();
}

void PersonalityPreview::stale(bool (*reads)(const perexport::FilePart &))
{
    const std::span<const perexport::FilePart> parts = perexport::parts();
    for (size_t i = 0; i < m_stale.size(); ++i)
        if (reads(parts[i]))
            m_stale[i] = 1;
}

void PersonalityPreview::staleField(FieldRef field)
{
    const std::span<const perexport::FilePart> parts = perexport::parts();
    for (size_t i = 0; i < m_stale.size(); ++i)
        if (perexport::readsField(parts[i], field))
            m_stale[i] = 1;
}

void PersonalityPreview::takeBaseline(frmDocument *doc)
{
    if (!doc)
        return;
    const ClassDocument *document = doc->document();
    if (!m_baselines.contains(document))
        connect(document, &QObject::destroyed, this, [this, document] { m_baselines.remove(document); });
    if (doc == m_doc && isVisible()) {
        // The lines on view, brought up to date, are the text now.
        refresh();
        m_baselines.insert(document, Baseline{m_lines, std::nullopt, {}, {}});
        updateMarks(false);
        return;
    }
    m_baselines.insert(document, Baseline{{}, document->record(), document->state(), document->lists()});
}

QList<QByteArray> &PersonalityPreview::baselineOf(const ClassDocument *document)
{
    const auto it = m_baselines.find(document);
    if (it == m_baselines.end()) {
        static QList<QByteArray> none; // every line is new (never changed: nothing to take)
        none.clear();
        return none;
    }
    Baseline &b = *it;
    if (b.rec) {
        // The export's own text at the fixed moment that changes are marked on, so that the
        // export's moment (line 14), which changes by itself, is never marked.
        b.lines = linesOf(perexport::fileText({*b.rec, b.state, b.lists}, QDateTime()), false);
        b.rec.reset();
        b.state = {};
        b.lists = {};
    }
    return b.lines;
}

void PersonalityPreview::schedule()
{
    if (isVisible())
        m_pending->start();
}

void PersonalityPreview::showEvent(QShowEvent *e)
{
    QDockWidget::showEvent(e);
    // Changes while hidden were not looked at: every part is written again, and the view
    // changed where it differs.
    std::fill(m_stale.begin(), m_stale.end(), 1);
    refresh();
}

void PersonalityPreview::refresh()
{
    m_pending->stop();
    if (!isVisible())
        return;
    if (!m_doc) {
        if (!m_parts.empty() || !txtPreview->document()->isEmpty()) {
            txtPreview->clear();
            m_parts.clear();
            m_lines.clear();
            m_marks = {};
            m_momentLine = -1;
        }
        showProblems();
        return;
    }
    const ClassDocument *document = m_doc->document();
    const ExportSource src = sourceOf(document);
    const std::span<const perexport::FilePart> parts = perexport::parts();
    const bool anew = m_parts.empty();
    if (anew) {
        m_parts.assign(parts.size(), {});
        m_stale.assign(parts.size(), 1);
    }
    // The parts a change read are written again, at the fixed moment that changes are
    // marked on; where their lines differ, only those lines of the view are replaced, so
    // that the view keeps its place and a key press costs its own lines, not the whole text.
    bool edited = false, moved = false;
    int line = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const perexport::FilePart &part = parts[i];
        if (m_stale[i]) {
            m_stale[i] = 0;
            QByteArray bytes;
            perexport::writePart(bytes, src, part, QDateTime());
            QList<QByteArray> now = linesOf(std::move(bytes), part.kind != perexport::FilePart::Kind::Param);
            QList<QByteArray> &before = m_parts[i];
            bool same = now.size() == before.size();
            for (qsizetype k = 0; same && k < now.size(); ++k)
                same = sameLine(now[k], before[k]);
            if (!same) {
                if (!anew)
                    replaceLines(line, int(before.size()), now);
                moved |= now.size() != before.size();
                before = std::move(now);
                edited = true;
            }
        }
        if (part.kind == perexport::FilePart::Kind::Moment)
            m_momentLine = m_parts[i].isEmpty() ? -1 : line;
        line += int(m_parts[i].size());
    }
    if (edited || anew) {
        m_lines.clear();
        m_lines.reserve(line);
        for (const QList<QByteArray> &p : m_parts)
            m_lines.append(p);
    }
    if (anew) {
        showAll();
    } else if (m_momentLine >= 0 && momentNow() != m_momentShown) {
        m_momentShown = momentNow();
        replaceLine(m_momentLine, m_momentShown);
    }
    if (edited || anew)
        updateMarks(anew || moved);
    showProblems();
}

void PersonalityPreview::showAll()
{
    QScrollBar *bar = txtPreview->verticalScrollBar();
    const int at = bar->value();
    m_momentShown = momentNow();
    QStringList shown;
    shown.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        shown << (i == m_momentLine ? m_momentShown : shownLine(m_lines[i]));
    txtPreview->setPlainText(shown.join(QLatin1Char('\n')));
    bar->setValue(at);
}

void PersonalityPreview::updateMarks(bool placesMoved)
{
    const ClassDocument *document = m_doc->document();
    Marks marks = diffLines(baselineOf(document), m_lines);
    // A text set anew, or lines come or gone, have moved the marks' places: they are set again.
    if (!placesMoved && marks == m_marks && txtPreview->extraSelections().size() == marks.changed.size())
        return;
    m_marks = std::move(marks);
    QTextDocument *text = txtPreview->document();
    QList<QTextEdit::ExtraSelection> selections;
    for (int line : std::as_const(m_marks.changed)) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(0xff, 0xec, 0x9e));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(text->findBlockByNumber(line - 1));
        selections << mark;
    }
    txtPreview->setExtraSelections(selections);
    QList<int> removedAbove;
    for (const Removed &r : std::as_const(m_marks.removed))
        removedAbove << r.before;
    static_cast<PreviewText *>(txtPreview)->setRemovedAbove(removedAbove);
    // The marks are a colour and a rule; the same said in words for screen readers.
    txtPreview->setAccessibleDescription(marksText(m_marks, int(m_lines.size())));
}

QString PersonalityPreview::marksText(const Marks &marks, int lineCount)
{
    QStringList changed, removed;
    for (int line : marks.changed)
        changed << QString::number(line);
    for (const Removed &r : marks.removed)
        removed << (r.before > lineCount ? QStringLiteral("%1 at the end").arg(r.count)
                                         : QStringLiteral("%1 before line %2").arg(r.count).arg(r.before));
    if (changed.isEmpty() && removed.isEmpty())
        return QStringLiteral("No line changed since the last export");
    if (changed.isEmpty())
        return QStringLiteral("Lines removed since the last export: ") + removed.join(QStringLiteral(", "));
    QString out = QStringLiteral("Lines changed since the last export: ") + changed.join(QStringLiteral(", "));
    if (!removed.isEmpty())
        out += QStringLiteral("; lines removed: ") + removed.join(QStringLiteral(", "));
    return out;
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
    c.insertText(text);
}

void PersonalityPreview::replaceLines(int first, int count, const QList<QByteArray> &lines)
{
    // (Never the moment's line: its part, written at the fixed moment, stays the same.)
    const auto shown = [&](int k) { return shownLine(lines[k]); };
    QTextDocument *text = txtPreview->document();
    if (count == lines.size()) {
        for (int k = 0; k < count; ++k)
            replaceLine(first + k, shown(k));
        return;
    }
    QStringList texts;
    for (int k = 0; k < int(lines.size()); ++k)
        texts << shown(k);
    QTextCursor c(text);
    const QTextBlock from = text->findBlockByNumber(first);
    if (count == 0) {
        // Lines that were not there: before the line that now follows them (the file's
        // last line is always there, an empty line ending the last block).
        c.setPosition(from.position());
        c.insertText(texts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return;
    }
    const QTextBlock last = text->findBlockByNumber(first + count - 1);
    c.setPosition(from.position());
    if (lines.isEmpty()) {
        // Lines gone: they and the line end after them.
        c.setPosition(last.next().isValid() ? last.next().position() : last.position() + last.length() - 1,
                      QTextCursor::KeepAnchor);
        c.removeSelectedText();
        return;
    }
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(texts.join(QLatin1Char('\n')));
}

void PersonalityPreview::refreshClock()
{
    if (m_pending->isActive())
        return; // a whole refresh is on its way
    if (!isVisible() || !m_doc || m_momentLine < 0 || m_momentLine >= m_lines.size())
        return;
    const QString now = momentNow();
    if (now == m_momentShown)
        return;
    replaceLine(m_momentLine, now);
    m_momentShown = now;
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
