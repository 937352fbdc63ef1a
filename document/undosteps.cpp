// SPDX-License-Identifier: GPL-3.0-or-later
#include "undosteps.h"

#include "classdocument.h"

namespace undosteps {

namespace {
constexpr int kTypingId = 1;
} // namespace

QString typingText(FieldRef ref)
{
    return QStringLiteral("Typing in ") + fields::accessibleName(ref);
}

QString choiceText(FieldRef ref)
{
    return QStringLiteral("Choice of ") + fields::accessibleName(ref);
}

FieldStep::FieldStep(ClassDocument *doc, QList<FieldChange> changes, bool typing)
    : m_doc(doc), m_changes(std::move(changes)), m_typing(typing)
{
    const FieldRef first = m_changes.isEmpty() ? FieldRef{Field::txtClsName, 0} : m_changes.first().ref;
    setText(typing ? typingText(first) : choiceText(first));
}

void FieldStep::undo()
{
    m_doc->applyStep(m_changes, false);
}

void FieldStep::redo()
{
    if (std::exchange(m_first, false))
        return;
    m_doc->applyStep(m_changes, true);
}

int FieldStep::id() const
{
    return m_typing && !m_closed ? kTypingId : -1;
}

bool FieldStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const FieldStep *>(other);
    if (m_closed || !next->m_typing || m_changes.size() != 1 || next->m_changes.size() != 1
        || !(m_changes[0].ref == next->m_changes[0].ref))
        return false;
    m_changes[0].newText = next->m_changes[0].newText;
    // Typed and taken back again: nothing is left to undo.
    setObsolete(m_changes[0].newText == m_changes[0].oldText);
    return true;
}

ListStep::ListStep(ClassDocument *doc, WeaponList before, WeaponList after)
    : m_doc(doc), m_before(std::move(before)), m_after(std::move(after))
{
    setText(QStringLiteral("Reload of ") + m_after.name);
}

void ListStep::undo()
{
    m_doc->applyList(m_before);
}

void ListStep::redo()
{
    if (std::exchange(m_first, false))
        return;
    m_doc->applyList(m_after);
}

} // namespace undosteps
